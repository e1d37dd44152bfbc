// The style and the script of a timeline page.
//
// Every place is a frame count in custom properties: --i the frame a box starts at, --d its
// frames, and on the scrolled area --t0 the frame at the left edge and --px the pixels a frame
// takes. Zooming changes --px alone. The script reads the page's data attributes and writes
// nothing into the page but text (never markup), so no text of a list can become markup.
#include "timeline_style.h"

namespace timeline {

namespace {
// Indexed by row number, top lane first, so the order here is the order that the row functions
// below count in: 0 is "r", 1 is "m", 2 to 17 are the key and video pairs from "k8", "v8" down to
// "k1", "v1", 18 to 33 are "a1" to "a16", and 34 is "n". The array is sized by ROW_COUNT: one name
// too many does not compile, but one too few leaves a null pointer at the end. The names are also
// part of the page: the script turns each name in data-rows into a custom property ("v1" gives
// --v1), and the style and script spell out "r" and "m" themselves, so renaming those two here
// alone would lose their heights and the ruler's place.
const char* const ROW_NAMES[ROW_COUNT] = {
    "r",  "m",  "k8", "v8",  "k7",  "v7",  "k6",  "v6",  "k5",  "v5",  "k4", "v4",
    "k3", "v3", "k2", "v2",  "k1",  "v1",  "a1",  "a2",  "a3",  "a4",  "a5", "a6",
    "a7", "a8", "a9", "a10", "a11", "a12", "a13", "a14", "a15", "a16", "n"};
} // namespace

// A number past the table gets the name of the lane of no track, the same word as the table's last
// entry, so the result is never null and can be written out unchecked. As row is unsigned, this
// one test also covers a number that wrapped below zero: 4294967295 gives "n". The pointer is to a
// string literal, so it stays valid for the whole run and nobody frees it.
const char* RowName(unsigned row) { return row < ROW_COUNT ? ROW_NAMES[row] : "n"; }
// Video tracks stack upwards, so the track is counted back from 7: V1 (track 0) gives 2 + 14 + 1 =
// 17 and V8 (track 7) gives 2 + 0 + 1 = 3. The leading 2 skips the ruler and the markers, the
// factor 2 leaves room for a key row over each track, and the last 1 steps below that key row. The
// track must be 0 to 7. The subtraction is unsigned, so track 8 would wrap round to row 1, the
// markers row, which RowName accepts as a valid row.
unsigned VideoRow(unsigned track) { return 2 + 2 * (7 - track) + 1; }
// The row just above the video row of the same track, hence the same sum without the last 1: V1
// has its keys on row 16 above row 17, V8 on row 2 above row 3. Key rows are therefore the even
// numbers from 2 to 16 and video rows the odd ones from 3 to 17. The two formulas and the table
// must change together. The track must be 0 to 7 here too: 8 would wrap to row 0, the ruler.
unsigned KeyRow(unsigned track) { return 2 + 2 * (7 - track); }
// Audio tracks run downwards, so the track is simply added after the 2 top rows and the 16 rows of
// the video pairs: A1 (track 0) is row 18 and A16 (track 15) is row 33. Track 16 would land on row
// 34, which is NO_TRACK_ROW, so a caller has to keep to 0 to 15.
unsigned AudioRow(unsigned track) { return 2 + 16 + track; }
// These pixels are repeated in the style (.ln.r 26px, .ln.m 24px, .ln and .bg 34px) and in the
// script's HEIGHTS with its default of 34. A change has to be made in all of them, or lane names,
// backgrounds and boxes drift apart once the script lays out the lanes. For the rows r, m, v1 and
// a1 the script puts the lanes at 0, 26, 50 and 84 and makes the timeline 118px high. A lane also
// has to hold what is drawn in it: a box takes 3 + 28 = 31 of the 34 pixels, a marker 2 + 20 = 22
// of the 24.
unsigned RowHeight(unsigned row) { return row == RULER_ROW ? 26 : row == MARKER_ROW ? 24 : 34; }

// A box is placed inside its group, and the group on the timeline. With --t0 100, --c0 110, --i
// 120 and --px 2 the group starts at 6em - 6px + 20px and the box 6px + 20px into it, so the box
// is at 6em + 40px: 20 frames from the edge, past the lane names. The 6px cancel out; they are
// there because content-visibility clips a group to its own edges, which would cut the focus
// outline of its first and last box. Groups of ticks are wider still, for the label after the last
// tick. The minimum widths keep short events visible when zoomed out.
const char* const PAGE_STYLE = R"css(
:root{--video:#1f4e8c;--video-edge:#0b2447;--audio:#1b6636;--audio-edge:#0b3519;
--key:#5b2c83;--key-edge:#2e1245;--none:#555;--gap:#c62828;--overlap:#e65100;
--focus:#ffb300;--lane:#fafafa;--lane-alt:#f0f0ee;color-scheme:light}
*{box-sizing:border-box}
body{margin:0;font:14px/1.4 system-ui,"Segoe UI",Roboto,"DejaVu Sans",Arial,sans-serif;
color:#1a1a1a;background:#e9e9e6}
header{display:flex;flex-wrap:wrap;align-items:center;gap:.3em 1.4em;padding:.6em 1em;
background:#fff;border-bottom:1px solid #c8c8c4}
h1{font-size:1.3em;margin:0;font-weight:650}
.facts{display:flex;flex-wrap:wrap;gap:.2em 1.2em;margin:0}
.facts div{display:flex;gap:.35em}
.facts dt{color:#555}
.facts dd{margin:0;font-weight:600}
.counts{margin:0;font-weight:600}
.zoom{display:flex;gap:.3em;margin-left:auto}
button{font:inherit;padding:.15em .7em;border:1px solid #767676;border-radius:4px;
background:#fff;color:#1a1a1a;cursor:pointer}
button:hover{background:#eef}
:focus-visible{outline:3px solid var(--focus);outline-offset:1px}
.scroll{--px:2;overflow-x:auto;background:#fff;border-bottom:1px solid #c8c8c4}
.tl{position:relative;height:var(--h)}
.tl+.tn{border-top:3px solid #c8c8c4}
.tn{margin:0;padding:.3em .6em 0;font-size:1em;position:sticky;left:0;display:inline-block}
.lanes{position:sticky;left:0;z-index:6;width:6em;height:100%}
.ln{position:absolute;left:0;width:6em;height:34px;display:flex;align-items:center;
padding:0 .5em;background:#e4e4e0;border-right:1px solid #aaa;border-bottom:1px solid #fff;
font-weight:650;font-size:.9em;white-space:nowrap}
.ln.r{height:26px}
.ln.m{height:24px}
.bg{position:absolute;z-index:-1;left:0;height:34px;background:var(--lane);border-bottom:1px solid #ddd;
width:calc(6em + 24px + (var(--t1) - var(--t0)) * var(--px) * 1px)}
.bg.alt{background:var(--lane-alt)}
.g{position:absolute;top:0;height:100%;content-visibility:auto;
left:calc(6em - 6px + (var(--c0) - var(--t0)) * var(--px) * 1px);
width:calc(12px + var(--cw) * var(--px) * 1px)}
.g.ticks{width:calc(130px + var(--cw) * var(--px) * 1px)}
.b,.mk,.gp,.tk{position:absolute;left:calc(6px + (var(--i) - var(--c0)) * var(--px) * 1px)}
.b{width:calc(var(--d) * var(--px) * 1px);min-width:3px;height:28px;margin-top:3px;z-index:1;
overflow:hidden;white-space:nowrap;text-overflow:ellipsis;padding:0 4px;line-height:26px;
font-size:12.5px;color:#fff;background:var(--video);border:1px solid var(--video-edge);
border-radius:3px;cursor:default}
.b.a{background:var(--audio);border-color:var(--audio-edge)}
.b.k{background:var(--key);border-color:var(--key-edge)}
.b.n{background:var(--none);border-color:#222}
.b.o{height:13px;line-height:11px;font-size:10px;z-index:2;border-style:dashed;
background:repeating-linear-gradient(135deg,rgba(255,255,255,.35) 0 3px,transparent 3px 7px),
var(--video)}
.b.a.o{background:repeating-linear-gradient(135deg,rgba(255,255,255,.35) 0 3px,
transparent 3px 7px),var(--audio)}
.b.in{padding-top:12px;line-height:13px}
.b.in .sg{line-height:12px;font-size:9.5px}
.b:focus,.b:hover{z-index:4}
.b:focus{outline:3px solid var(--focus);outline-offset:1px}
.sg{display:inline-block;margin-right:4px;padding:0 3px;border-radius:2px;font-size:10.5px;
line-height:16px;font-weight:700;color:#111;background:#fff;vertical-align:1px}
.sg.sp{background:#ffd54f}
.sg.cdl{background:#b3e5fc}
.mk{width:calc(var(--d) * var(--px) * 1px);min-width:12px;height:20px;margin-top:2px;
z-index:2;border-left:2px solid #222;
background:linear-gradient(var(--c),var(--c)) 0 0/11px 11px no-repeat,
linear-gradient(var(--c),var(--c)) 0 100%/100% 3px no-repeat}
.mk::before{content:"";display:block;width:11px;height:11px;border:1px solid #222;
border-left:0}
.mk:focus{outline:3px solid var(--focus);z-index:4}
.gp{width:calc(var(--d) * var(--px) * 1px);min-width:5px;height:28px;margin-top:3px;
z-index:3;border:2px solid var(--gap);
background:repeating-linear-gradient(45deg,var(--gap) 0 3px,#fff 3px 7px)}
.gp.ov{border-color:var(--overlap);background:repeating-linear-gradient(135deg,
rgba(230,81,0,.85) 0 3px,rgba(255,255,255,.5) 3px 7px)}
.gp:focus{outline:3px solid var(--focus);outline-offset:1px;z-index:4}
.tk{top:var(--r);height:24px;padding:2px 0 0 3px;border-left:1px solid #444;
font:11.5px/1 ui-monospace,"DejaVu Sans Mono",Consolas,monospace;color:#222;
white-space:nowrap;z-index:1}
.tk[hidden]{display:none}
.end{display:none}
#details{min-height:5.5em;margin:0;padding:.5em 1em;background:#fff;border-bottom:1px solid #c8c8c4}
#details dl{display:grid;grid-template-columns:max-content 1fr;gap:.1em .8em;margin:0}
#details dt{color:#555}
#details dd{margin:0;white-space:pre-wrap;overflow-wrap:anywhere}
#details .hint{margin:0;color:#555}
#summary{padding:.6em 1em 2em}
#summary h2{font-size:1.05em;margin:.8em 0 .3em}
#summary ol{margin:0;padding:0 0 0 3.2em;max-height:16em;overflow:auto;background:#fff;
border:1px solid #c8c8c4}
#summary a{color:#0b4fa8}
.legend{display:flex;flex-wrap:wrap;gap:.4em 1.4em;list-style:none;margin:0;padding:0}
.legend li{display:flex;align-items:center;gap:.4em}
.sw{display:inline-block;width:2.2em;height:1.1em;border:1px solid #222;border-radius:2px}
.sw-v{background:var(--video)}
.sw-a{background:var(--audio)}
.sw-k{background:var(--key)}
.sw-t{background:repeating-linear-gradient(135deg,rgba(255,255,255,.45) 0 3px,transparent 3px
7px),var(--video);border-style:dashed}
.sw-gap{background:repeating-linear-gradient(45deg,var(--gap) 0 3px,#fff 3px 7px);
border:2px solid var(--gap)}
.sw-ov{background:repeating-linear-gradient(135deg,rgba(230,81,0,.85) 0 3px,#fff 3px 7px);
border:2px solid var(--overlap)}
.sw-m{width:.9em;border-left-width:2px;background:#fdd835}
)css";

// Plain script, run once the page has been read: the zoom, the ruler's ticks for the zoom, the
// details of what is focused or under the pointer, and the summary's counts into the header.
const char* const PAGE_SCRIPT = R"js(
(function () {
  "use strict";
  var STEPS = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 21600];
  var MAX_WIDTH = 15000000; // pixels: browsers lay out no wider
  var FIELDS = [["change", "Change"], ["match", "Matched with"], ["event", "Event"],
    ["track", "Track"],
    ["tracks", "Tracks"], ["reel", "Reel"], ["clip", "Clip name"], ["src", "Source"],
    ["rec", "Record"], ["tr", "Transition"], ["speed", "Speed"], ["grade", "Grade"],
    ["file", "Source file"], ["fx", "Effect"], ["mark", "Marker"], ["color", "Colour"],
    ["find", "Finding"], ["at", "At"], ["note", "Comment"], ["line", "Line"]];
  var details = document.getElementById("details");

  // The box of a record that carries its details: the first of its boxes.
  function owner(el) {
    if (!el.classList.contains("b") || el.hasAttribute("data-rec")) return el;
    var line = el.getAttribute("data-line");
    for (var p = el.previousElementSibling; p; p = p.previousElementSibling)
      if (p.getAttribute("data-line") === line && p.hasAttribute("data-rec")) return p;
    return el;
  }
  function show(el) {
    if (!details) return;
    var from = owner(el);
    var list = document.createElement("dl");
    FIELDS.forEach(function (field) {
      var source = field[0] === "track" ? el : from;
      var value = source.getAttribute("data-" + field[0]);
      if (value === null || value === "") return;
      var dt = document.createElement("dt");
      dt.textContent = field[1];
      var dd = document.createElement("dd");
      dd.textContent = value;
      list.appendChild(dt);
      list.appendChild(dd);
    });
    details.replaceChildren(list);
  }
  var SHOWN = ".b, .mk, .gp";
  document.addEventListener("focusin", function (e) {
    var el = e.target.closest && e.target.closest(SHOWN);
    if (el) show(el);
  });
  document.addEventListener("mouseover", function (e) {
    var el = e.target.closest && e.target.closest(SHOWN);
    if (el) show(el);
  });

  // The lanes in use one under the other; without the script each has a place of its own.
  var HEIGHTS = { r: 26, m: 24 };
  document.querySelectorAll(".tl").forEach(function (tl) {
    var end = tl.querySelector(".end");
    if (!end) return;
    var y = 0;
    end.getAttribute("data-rows").split(" ").forEach(function (row) {
      if (!row) return;
      tl.style.setProperty("--" + row, y + "px");
      y += HEIGHTS[row] || 34;
    });
    tl.style.setProperty("--h", y + "px");
  });

  document.querySelectorAll(".scroll").forEach(function (scroll) {
    var ends = scroll.querySelectorAll(".end");
    var first = Infinity, last = -Infinity;
    ends.forEach(function (end) {
      first = Math.min(first, +end.getAttribute("data-first"));
      last = Math.max(last, +end.getAttribute("data-last"));
    });
    if (!isFinite(first)) return;
    var fps = +scroll.getAttribute("data-fps") || 30;
    scroll.style.setProperty("--t0", String(first));
    var ticks = scroll.querySelectorAll(".tk");
    var px = parseFloat(getComputedStyle(scroll).getPropertyValue("--px")) || 2;
    var most = MAX_WIDTH / Math.max(1, last - first);
    function fit() { return Math.max(1e-6, (scroll.clientWidth - 120) / Math.max(1, last - first)); }
    // Out to the whole list, however long.
    var least = Math.min(1 / 64, most, fit());
    function apply(value, anchorX) {
      value = Math.max(least, Math.min(64, most, value));
      var x = anchorX === undefined ? scroll.clientWidth / 2 : anchorX;
      var frame = (scroll.scrollLeft + x) / px;
      px = value;
      scroll.style.setProperty("--px", String(px));
      // Labels wide enough apart to be read; every tick a multiple of that step.
      var step = STEPS[STEPS.length - 1];
      for (var i = 0; i < STEPS.length; ++i)
        if (STEPS[i] * fps * px >= 110) { step = STEPS[i]; break; }
      ticks.forEach(function (tick) { tick.hidden = +tick.getAttribute("data-s") % step !== 0; });
      scroll.scrollLeft = frame * px - x;
    }
    // A short list fills the window; a long one starts at a size that shows its clips.
    apply(Math.max(px, Math.min(64, fit())), 0);
    function bind(name, action) {
      var button = document.querySelector("[data-zoom='" + name + "']");
      if (button) button.addEventListener("click", action);
    }
    bind("in", function () { apply(px * 2); });
    bind("out", function () { apply(px / 2); });
    bind("fit", function () { apply(fit(), 0); scroll.scrollLeft = 0; });
    scroll.addEventListener("wheel", function (e) {
      if (!e.ctrlKey) return;
      e.preventDefault();
      var rect = scroll.getBoundingClientRect();
      apply(px * (e.deltaY < 0 ? 1.25 : 0.8), e.clientX - rect.left);
    }, { passive: false });
    document.addEventListener("keydown", function (e) {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      if (e.key === "+" || e.key === "=") apply(px * 2);
      else if (e.key === "-") apply(px / 2);
      else if (e.key === "0") { apply(fit(), 0); scroll.scrollLeft = 0; }
    });
  });

  // A finding of the summary leads to its mark.
  document.addEventListener("click", function (e) {
    var link = e.target.closest && e.target.closest("a[data-mark]");
    if (!link) return;
    var target = document.getElementById(link.getAttribute("data-mark"));
    if (!target) return;
    e.preventDefault();
    target.focus();
    target.scrollIntoView({ block: "nearest", inline: "center" });
  });

  var counts = document.getElementById("counts");
  var slot = document.getElementById("counts-slot");
  if (counts && slot) slot.replaceWith(counts);
})();
)js";

// A page of changes: unchanged boxes in light colours, a changed one in bands of the colours of
// its changes (--b1 to --b4, set on the box), the change list in a column of its own beside the
// timelines: as tall as they and the details are (20em at least), however long it is, scrolling
// within itself.
const char* const CHANGES_STYLE = R"css(
:root{--video:#dde3ec;--video-edge:#7f8a99;--audio:#dce8da;--audio-edge:#7b9277;--key:#e6ddef;
--key-edge:#8b7a9e;--none:#e2e2e2;--moved:#ce93d8;--trimmed-head:#4dd0e1;--trimmed-tail:#7986cb;
--slipped:#fff176;--changed:#ffb74d;--added:#9ccc65;--removed:#e57373}
.tn{display:block}
.b{color:#1a1a1a}
.b.n{border-color:#7a7a7a}
.b.o{background:repeating-linear-gradient(135deg,rgba(0,0,0,.16) 0 3px,transparent 3px 7px),
var(--video)}
.b.a.o{background:repeating-linear-gradient(135deg,rgba(0,0,0,.16) 0 3px,transparent 3px 7px),
var(--audio)}
.sw-t{background:repeating-linear-gradient(135deg,rgba(0,0,0,.2) 0 3px,transparent 3px 7px),
var(--video)}
.tl .b.cb1{background:var(--b1)}
.tl .b.cb2{background:linear-gradient(var(--b1) 0 50%,var(--b2) 50%)}
.tl .b.cb3{background:linear-gradient(var(--b1) 0 33.3%,var(--b2) 33.3% 66.7%,var(--b3) 66.7%)}
.tl .b.cb4{background:linear-gradient(var(--b1) 0 25%,var(--b2) 25% 50%,var(--b3) 50% 75%,
var(--b4) 75%)}
.tl .b.cb1,.tl .b.cb2,.tl .b.cb3,.tl .b.cb4{border-color:#1a1a1a}
.tl .b.c-added,.tl .b.c-removed{border-width:2px;line-height:24px}
.sg.cs{background:rgba(255,255,255,.92);border:1px solid #444;line-height:14px}
.b.hl{box-shadow:0 0 0 2px #fff,0 0 0 4px #1a1a1a;z-index:4}
.sw.c-moved{background:var(--moved)}
.sw.c-trimmed-head{background:var(--trimmed-head)}
.sw.c-trimmed-tail{background:var(--trimmed-tail)}
.sw.c-slipped{background:var(--slipped)}
.sw.c-changed{background:var(--changed)}
.sw.c-added{background:var(--added)}
.sw.c-removed{background:var(--removed)}
main.beside{display:grid;grid-template-columns:minmax(0,1fr) minmax(16em,28em);
grid-template-rows:auto 1fr}
main.beside>.scroll,main.beside>#details{grid-column:1;min-width:0}
#changes{grid-column:2;grid-row:1/span 2;contain:size;min-height:20em;display:flex;
flex-direction:column;background:#fff;border-left:1px solid #c8c8c4;
border-bottom:1px solid #c8c8c4}
#changes h2{font-size:1.05em;margin:0;padding:.45em .8em;border-bottom:1px solid #c8c8c4}
#changes ol{flex:1 1 auto;min-height:0;overflow:auto;margin:0;padding:0;list-style:none}
#changes li{border-bottom:1px solid #ececea}
#changes .note{padding:.4em .8em;color:#555}
.ch{display:block;padding:.3em .8em;color:#1a1a1a;text-decoration:none;font-size:.92em;
overflow-wrap:anywhere}
.ch .sw{width:1.1em;height:1.1em;margin-right:.4em;vertical-align:-.15em}
.ch:hover,.ch.hl{background:#fff3c4}
@media (max-width:64em){main.beside{display:block}#changes{contain:none;min-height:0}
#changes ol{max-height:24em}}
)css";

// The shots of a change lit in both versions, with its entries in the change list: on focus
// or under the pointer; an entry of the list leads to its shot.
const char* const CHANGES_SCRIPT = R"js(
(function () {
  "use strict";
  var list = document.querySelector("#changes ol");
  var lit = [];
  function light(pair, from, reveal) {
    lit.forEach(function (el) { el.classList.remove("hl"); });
    lit = pair ? Array.prototype.slice.call(
      document.querySelectorAll("[data-pair='" + pair + "']")) : [];
    lit.forEach(function (el) { el.classList.add("hl"); });
    // The list shows the shot's first change, scrolling itself alone.
    if (!reveal || !pair || !list || list.contains(from)) return;
    var entry = list.querySelector(".ch[data-pair='" + pair + "']");
    if (!entry) return;
    var at = entry.getBoundingClientRect(), box = list.getBoundingClientRect();
    if (at.top < box.top || at.bottom > box.bottom)
      list.scrollTop += at.top - box.top - box.height / 3;
  }
  function paired(target) { return target.closest ? target.closest("[data-pair]") : null; }
  document.addEventListener("focusin", function (e) {
    var el = paired(e.target);
    light(el && el.getAttribute("data-pair"), el, true);
  });
  document.addEventListener("mouseover", function (e) {
    var el = paired(e.target);
    if (el) light(el.getAttribute("data-pair"), el, false);
  });
  document.addEventListener("click", function (e) {
    var entry = e.target.closest && e.target.closest("a.ch");
    if (!entry) return;
    var target = document.getElementById(entry.getAttribute("href").slice(1));
    if (!target) return;
    e.preventDefault();
    target.focus({ preventScroll: true });
    target.scrollIntoView({ block: "nearest", inline: "center" });
    light(entry.getAttribute("data-pair"), entry, false);
  });
})();
)js";

} // namespace timeline
