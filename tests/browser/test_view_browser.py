"""The pages of pellago view and pellago diff --html as a browser and XML readers see them.

Run by ctest: test_view_browser.py PELLAGO CORPUS_DIR [CUT_VERSION_PAIR]. Each page is checked
for well-formedness as XML first; then, where headless Chromium starts, opened in it: one box
per record and track, lint's gaps marked, no script errors, a screenshot that is not blank, the
details on keyboard focus, a 10,000-event list ready within a generous 2 seconds; and the diff
page of a version pair that CUT_VERSION_PAIR (the generator of cut versions) writes, each
change of diff --json shown once on its shots and once in the change list. Exits 77 (skipped)
with its reason when Chromium cannot start.
"""

import base64
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIPPED = 77
PELLAGO = CORPUS = WORK = PAIR_MAKER = None

# A corpus list with gaps on its tracks, several tracks and a dissolve.
CORPUS_LIST = "EDL_tools/TOA_Reel_01_ONLINE_V1.edl"
CORPUS_LISTS = [CORPUS_LIST, "otio-cmx3600/dissolve_test_4.edl",
                "otio-cmx3600/multi_audio.edl", "ruby-edl/KEY_TRANSITION.EDL"]


def run(*args):
    done = subprocess.run([PELLAGO, *args], capture_output=True)
    if done.returncode not in (0, 1):
        raise AssertionError("pellago %s: exit %d: %s" % (" ".join(args), done.returncode,
                                                           done.stderr.decode()))
    return done.stdout


def view(list_path, name, *options):
    page = os.path.join(WORK, name + ".html")
    run("view", list_path, "-o", page, *options)
    return page


def generated_list(count, name):
    """count events at 25 frames a second on V, A1 and A2, a gap now and then."""
    def tc(frames):
        return "%02d:%02d:%02d:%02d" % (frames // 90000, frames // 1500 % 60, frames // 25 % 60,
                                        frames % 25)
    lines = ["TITLE: generated", "FCM: NON-DROP FRAME"]
    record = 90000
    for i in range(1, count + 1):
        length = 20 + i * 37 % 100
        source = 180000 + i * 200
        if i % 50 == 0:
            record += 12
        lines.append("%06d  R%05d  AA/V  C        %s %s %s %s" % (
            i, i % 977, tc(source), tc(source + length), tc(record), tc(record + length)))
        lines.append("* FROM CLIP NAME: shot_%05d.mov" % i)
        record += length
    path = os.path.join(WORK, name + ".edl")
    pathlib.Path(path).write_text("\n".join(lines) + "\n")
    return path


def version_pair(name):
    """A and B of the generator's synthetic cut (25 fps): a ripple trim, a slip, a reel swap, a
    removal and an insertion."""
    if not PAIR_MAKER:
        raise unittest.SkipTest("no generator of cut versions given")
    a, b = os.path.join(WORK, name + "_a.edl"), os.path.join(WORK, name + "_b.edl")
    subprocess.run([PAIR_MAKER, a, b], check=True)
    return a, b


def diff_page(a, b, name, *options):
    page = os.path.join(WORK, name + ".html")
    run("diff", a, b, "--html", page, *options)
    return page


# The word of CSS of each kind of change, as the page's classes carry it.
KIND_WORDS = {"moved": "moved", "trimmed head": "trimmed-head", "trimmed tail": "trimmed-tail",
              "slipped": "slipped", "changed": "changed", "added": "added",
              "removed": "removed"}


def png_pixels(data):
    """The RGB(A) rows of a PNG of 8-bit channels, as Python reads it with zlib alone."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, [], None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour = header[8], header[9]
    assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA screenshot"
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


class WellFormed(unittest.TestCase):
    """Every page reads as XML, so an HTML parser reads it the same way: no tag left open, no
    text that markup would take for its own."""

    def test_pages_read_as_xml(self):
        lists = [generated_list(200, "small")]
        if CORPUS:
            lists += [os.path.join(CORPUS, name) for name in CORPUS_LISTS]
        else:
            print("corpus not found: only generated lists are checked", file=sys.stderr)
        hostile = os.path.join(WORK, "hostile.edl")
        pathlib.Path(hostile).write_bytes(
            b"TITLE: ]]> </script> <b>&amp;\n"
            b"001  R\xe9el1   V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
            b"* FROM CLIP NAME: </script><script>alert(1)</script> \x01 ]]>\n")
        lists.append(hostile)
        for i, path in enumerate(lists):
            with self.subTest(path=path):
                self.check(view(path, "xml%d" % i))

    def test_diff_pages_read_as_xml(self):
        a, b = version_pair("xml_pair")
        hostile_a = os.path.join(WORK, "hostile_a.edl")
        hostile_b = os.path.join(WORK, "hostile_b.edl")
        event = b"001  R\xe9el1   V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
        pathlib.Path(hostile_a).write_bytes(
            b"TITLE: ]]> </script> <b>&amp;\n" + event +
            b"* FROM CLIP NAME: </script><script>alert(1)</script> \x01 ]]>\n")
        pathlib.Path(hostile_b).write_bytes(
            b"TITLE: <i>v2\n" + event + b"* FROM CLIP NAME: ]]><!-- -- \"'&\n")
        for name, pair, options in (("xml_diff", (a, b), ("--rate", "25")),
                                    ("xml_hostile_diff", (hostile_a, hostile_b), ())):
            with self.subTest(page=name):
                root = self.check(diff_page(*pair, name, *options))
                lists = [e for e in root.iter() if e.get("id") == "changes"]
                self.assertEqual(len(lists), 1, "one change list")

    def check(self, page):
        root = ElementTree.parse(page).getroot()
        self.assertEqual(root.tag, "html")
        ids = [e.get("id") for e in root.iter() if e.get("id")]
        self.assertEqual(len(ids), len(set(ids)), "ids are unique")
        scripts = [e for e in root.iter("script")]
        self.assertEqual(len(scripts), 1, "the page's own script only")
        return root


class InTheBrowser(unittest.TestCase):
    browser = None

    @classmethod
    def setUpClass(cls):
        cls.browser = cdp.Browser()
        for domain in ("Page", "Runtime", "Log"):
            cls.browser.call(domain + ".enable")
        cls.browser.call("Emulation.setFocusEmulationEnabled", {"enabled": True})

    @classmethod
    def tearDownClass(cls):
        if cls.browser:
            cls.browser.close()

    def open(self, page):
        b = self.browser
        b.events.clear()
        b.call("Page.navigate", {"url": pathlib.Path(page).resolve().as_uri()})
        b.wait_for("Page.loadEventFired", timeout=120)
        # Two frames: the page's script has run and the timeline has been laid out.
        b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def problems(self):
        found = []
        for event in self.browser.events:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append(params["exceptionDetails"].get("text", "exception"))
            elif method == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning",
                                                                               "assert"):
                found.append(json.dumps(params["args"]))
            elif method == "Log.entryAdded" and params["entry"]["level"] in ("error",
                                                                             "warning"):
                found.append(params["entry"]["text"])
        return found

    def test_corpus_lists_boxes_and_gaps(self):
        if not CORPUS:
            self.skipTest("corpus not found")
        for i, name in enumerate(CORPUS_LISTS):
            with self.subTest(list=name):
                path = os.path.join(CORPUS, name)
                self.open(view(path, "corpus%d" % i))
                self.assertEqual(self.problems(), [])
                # One box per record and track (a record without tracks has one, in no lane).
                events = json.loads(run("events", "--json", path))["events"]
                expected = sum(max(1, len(e["tracks"])) for e in events)
                boxes = self.browser.evaluate(
                    "document.querySelectorAll('.b[data-event]').length")
                self.assertEqual(boxes, expected)
                # Each gap that lint reports is a marked element on each of its tracks.
                findings = json.loads(run("lint", "--json", path))
                marked = self.browser.evaluate(
                    "[...document.querySelectorAll('.gp[data-kind=gap]')].map(e => "
                    "[e.getAttribute('data-line'), e.getAttribute('data-track')])")
                wanted = []
                for gap in (f for f in findings if f["kind"] == "gap"):
                    tracks = re.search(r" on ([A-Z0-9 ]+) after ", gap["message"]).group(1)
                    wanted += [[str(gap["line"]), track] for track in tracks.split()]
                self.assertEqual(sorted(marked), sorted(wanted))

    def test_corpus_list_drawn_and_reached_by_keyboard(self):
        if not CORPUS:
            self.skipTest("corpus not found")
        self.open(view(os.path.join(CORPUS, CORPUS_LIST), "corpus"))
        self.assertEqual(self.problems(), [])
        self.assertGreater(
            self.browser.evaluate("document.querySelectorAll('.gp[data-kind=gap]').length"), 0,
            "the list has a gap")
        visible = self.browser.evaluate(
            "(() => { const r = document.querySelector('.gp').getBoundingClientRect(); "
            "return r.width > 0 && r.height > 0; })()")
        self.assertTrue(visible, "a gap is drawn")

        # A screenshot with the boxes' colours in it, not a blank page.
        shot = base64.b64decode(self.browser.call("Page.captureScreenshot",
                                                  {"format": "png"})["data"])
        width, height, step, rows = png_pixels(shot)
        colours, video = set(), 0
        for row in rows[::4]:
            for x in range(0, width * step, step * 4):
                pixel = row[x:x + 3]
                colours.add(pixel)
                video += pixel == bytes((0x1F, 0x4E, 0x8C))
        self.assertGreater(len(colours), 20)
        self.assertGreater(video, 50, "video boxes are drawn")

        # Tab reaches the boxes, and focus shows the event.
        b = self.browser
        for _ in range(12):
            b.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Tab", "code": "Tab",
                                              "windowsVirtualKeyCode": 9})
            b.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Tab", "code": "Tab",
                                              "windowsVirtualKeyCode": 9})
            if b.evaluate("document.activeElement.classList.contains('b')"):
                break
        focused = b.evaluate("document.activeElement.getAttribute('data-event')")
        self.assertIsNotNone(focused, "a box takes the focus")
        details = b.evaluate("document.getElementById('details').innerText")
        self.assertIn("Event\t%s" % focused, details.replace("\n", "\t"))
        self.assertIn("Record", details)

        # The zoom buttons double and halve the pixels of a frame.
        px = "parseFloat(document.querySelector('.scroll').style.getPropertyValue('--px'))"
        before = b.evaluate(px)
        b.evaluate("document.querySelector('[data-zoom=in]').click()")
        self.assertAlmostEqual(b.evaluate(px), before * 2)
        b.evaluate("document.querySelector('[data-zoom=out]').click()")
        self.assertAlmostEqual(b.evaluate(px), before)
        self.assertEqual(self.problems(), [])

    def test_list_text_stays_text(self):
        hostile = os.path.join(WORK, "hostile_browser.edl")
        pathlib.Path(hostile).write_bytes(
            b"TITLE: <img src=x onerror=alert(1)>\n"
            b"001  AX       V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
            b"* FROM CLIP NAME: <img src=y onerror=alert(2)>\n")
        self.open(view(hostile, "hostile_browser"))
        self.assertEqual(self.problems(), [])
        self.assertEqual(self.browser.evaluate("document.images.length"), 0)
        self.assertEqual(self.browser.evaluate("document.querySelector('.b').textContent"),
                         "<img src=y onerror=alert(2)>")

    def test_diff_shows_each_change_once(self):
        a, b = version_pair("pair")
        changes = json.loads(run("diff", a, b, "--json", "--rate", "25"))
        made = {c["change"] for c in changes}
        self.assertTrue({"moved", "trimmed tail", "slipped", "changed", "added",
                         "removed"} <= made, made)
        self.open(diff_page(a, b, "pair", "--rate", "25"))
        self.assertEqual(self.problems(), [])
        browser = self.browser

        # The change list: one entry a change, in diff's order, naming its events' lines.
        def line(event):
            return str(event["line"]) if event else ""
        entries = browser.evaluate("[...document.querySelectorAll('#changes .ch')].map(e => "
                              "[e.dataset.kind, e.dataset.a, e.dataset.b])")
        self.assertEqual(entries, [[c["change"], line(c["a"]), line(c["b"])] for c in changes])

        # On the shots: in each version, the first box of each record carries each of its
        # changes once, as a class; no other record carries one.
        for index, side in enumerate(("a", "b")):
            with self.subTest(version=side):
                shown = browser.evaluate(
                    "[...document.querySelectorAll('.tl')[%d].querySelectorAll('.b[data-rec]')]"
                    ".flatMap(e => [...e.classList].filter(c => c.startsWith('c-'))"
                    ".map(c => [c.slice(2), e.dataset.line]))" % index)
                wanted = [[KIND_WORDS[c["change"]], str(c[side]["line"])]
                          for c in changes if c[side]]
                self.assertEqual(sorted(shown), sorted(wanted))

        # Each entry leads to a drawn box of its shot that carries its kind.
        broken = browser.evaluate(
            "[...document.querySelectorAll('#changes a.ch')].filter(e => { "
            "const box = document.getElementById(e.getAttribute('href').slice(1)); "
            "return !box || !box.classList.contains('c-' + e.className.split(' c-')[1]) || "
            "box.getBoundingClientRect().height === 0; }).length")
        self.assertEqual(broken, 0)

        # Drawn in the colours of the legend: the removed shot in red.
        colour = browser.evaluate("getComputedStyle(document.querySelector('.b.c-removed'))"
                             ".backgroundColor")
        self.assertEqual(colour, "rgb(229, 115, 115)")
        shot = base64.b64decode(browser.call("Page.captureScreenshot", {"format": "png"})["data"])
        width, height, step, rows = png_pixels(shot)
        colours, moved = set(), 0
        for row in rows[::4]:
            for x in range(0, width * step, step * 4):
                pixel = row[x:x + 3]
                colours.add(pixel)
                moved += pixel == bytes((0xCE, 0x93, 0xD8))
        self.assertGreater(len(colours), 20)
        self.assertGreater(moved, 50, "moved shots are drawn")
        self.assertEqual(self.problems(), [])

    def test_diff_entry_leads_to_its_shots_in_both_versions(self):
        a, b = version_pair("lead")
        self.open(diff_page(a, b, "lead", "--rate", "25"))
        browser = self.browser
        # The slip: a matched pair, drawn in both versions.
        browser.evaluate("document.querySelector('#changes a.ch[data-kind=slipped]').click()")
        focused = browser.evaluate("[document.activeElement.id, "
                              "document.activeElement.closest('.tl') === "
                              "document.querySelectorAll('.tl')[1]]")
        self.assertRegex(focused[0], r"^s\d+b$")
        self.assertTrue(focused[1], "the shot of B takes the focus")
        pair = focused[0][:-1]
        lit = browser.evaluate("[...document.querySelectorAll('.hl')].map(e => e.id || "
                          "e.dataset.kind || '')")
        self.assertIn(pair + "a", lit, "A's shot is lit")
        self.assertIn(pair + "b", lit)
        self.assertIn("slipped", lit, "its entry is lit")
        details = browser.evaluate("document.getElementById('details').innerText")
        self.assertIn("slipped +5", details)
        self.assertEqual(self.problems(), [])

    def test_ten_thousand_events_ready_within_two_seconds(self):
        page = view(generated_list(10000, "large"), "large", "--rate", "25")
        self.open(page)
        timing = self.browser.evaluate(
            "performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd")
        self.assertLess(timing, 2000, "DOM ready after %.0f ms" % timing)
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('.b').length"),
                         30000)
        self.assertEqual(self.problems(), [])


def main():
    global PELLAGO, CORPUS, WORK, PAIR_MAKER
    if len(sys.argv) >= 2 and sys.argv[1] == "--skip":
        print("skipped: " + " ".join(sys.argv[2:]))
        return SKIPPED
    PELLAGO, corpus = sys.argv[1], sys.argv[2]
    CORPUS = corpus if os.path.isdir(corpus) else None
    PAIR_MAKER = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory(prefix="pellago-view-") as WORK:
        suite = unittest.TestSuite()
        loader = unittest.TestLoader()
        suite.addTests(loader.loadTestsFromTestCase(WellFormed))
        try:
            probe = cdp.Browser()
            probe.close()
            browser = True
        except cdp.BrowserUnavailable as reason:
            print("skipped in the browser: %s" % reason)
            browser = False
        if browser:
            suite.addTests(loader.loadTestsFromTestCase(InTheBrowser))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        if not result.wasSuccessful():
            return 1
        return 0 if browser else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
