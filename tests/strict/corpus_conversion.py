#!/usr/bin/env python3
"""Every CMX list of the corpus, converted by the tool with `pellago convert IN OUT --to 7`,
passes the strict reader and keeps the reel and every time of every event line as the input
wrote them. The input's event lines are taken apart here, from the right: four times (the
source ones may be frame numbers), the numbers and the edit type in front of them, the channel
field, and the reel between it and the event number.

The lists that OpenTimelineIO wrote (OTIO_DIR/written-by-otio, when it is there) are taken the
same way: what another tool wrote reads and converts as written too.

Usage: corpus_conversion.py TOOL CORPUS_DIR WORK_DIR [OTIO_DIR]. Exit 0 when every list passes,
77 when the corpus is not there (a skip), 1 otherwise.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import strict_cmx3600  # noqa: E402

SKIP = 77
TOKEN = re.compile(r"[^ \t]+")
TIMECODE = re.compile(r"^\d[\d:;.\-+,=]*$")
SEPARATOR = re.compile(r"[:;.\-+,=]")
EDIT = re.compile(r"^(?:[CDK]|W\d*|K[BO])$", re.IGNORECASE)
NOTES = {"LICENSE", "SOURCE", "README.md"}


def is_timecode(token):
    return TIMECODE.match(token) is not None and SEPARATOR.search(token) is not None


def input_events(data):
    """(reel, [source in, source out, record in, record out]) of each event line of a list."""
    events = []
    for line in re.split(r"\r\n|\r|\n", data.decode("latin-1")):
        tokens = [(m.group(), m.start(), m.end()) for m in TOKEN.finditer(line)]
        words = [token[0] for token in tokens]
        if len(words) < 5 or not words[0].isdigit():
            continue
        if not (is_timecode(words[-1]) and is_timecode(words[-2])):
            continue
        if not ((is_timecode(words[-3]) and is_timecode(words[-4])) or
                (words[-3].isdigit() and words[-4].isdigit())):
            continue
        at = len(words) - 5
        if at >= 0 and is_timecode(words[at]):
            at -= 1  # a transition's duration written as a timecode
        while at >= 0 and words[at].isdigit():
            at -= 1  # a wipe code, a duration
        if at >= 1 and words[at].upper() in ("B", "O") and words[at - 1].upper() == "K":
            at -= 1
        if at >= 1 and EDIT.match(words[at]):
            channels = at - 1
        elif at >= 1:
            channels = at  # no edit type: the channels stand in front of the numbers
        else:
            continue
        if channels < 1:
            continue
        reel = line[tokens[0][2]:tokens[channels][1]].strip(" \t") if channels > 1 else ""
        events.append((reel, words[-4:]))
    return events


def corpus_lists(corpus):
    for folder, _, names in sorted(os.walk(corpus)):
        for name in sorted(names):
            if name not in NOTES and not name.lower().endswith(".ale"):
                yield os.path.join(folder, name)


def main(tool, corpus, work, otio=None):
    if not os.path.isdir(corpus):
        print("corpus not found at %s: skipped" % corpus)
        return SKIP
    os.makedirs(work, exist_ok=True)
    failures = 0
    checked = 0
    lists = [(path, os.path.relpath(path, corpus)) for path in corpus_lists(corpus)]
    written = os.path.join(otio, "written-by-otio") if otio else None
    if written and os.path.isdir(written):
        lists += [(path, "otio_" + os.path.relpath(path, written))
                  for path in corpus_lists(written)]
    for path, relative in lists:
        out = os.path.join(work, relative.replace(os.sep, "_").replace(" ", "_") + ".edl")
        run = subprocess.run([tool, "convert", path, out, "--to", "7", "--force"],
                             capture_output=True, text=True)
        if run.returncode == 2:
            continue  # not a list the library reads
        if run.returncode != 0:
            print("%s: convert failed: %s" % (relative, run.stderr.strip()))
            failures += 1
            continue
        with open(path, "rb") as source, open(out, "rb") as converted:
            written = converted.read()
            expected = input_events(source.read())
        try:
            got = [(e["reel"], [e["srcIn"], e["srcOut"], e["recIn"], e["recOut"]])
                   for e in strict_cmx3600.parse(written)]
        except strict_cmx3600.Refused as error:
            print("%s: the converted list is refused: %s" % (relative, error))
            failures += 1
            continue
        checked += 1
        if got != expected:
            failures += 1
            print("%s: %d event lines in, %d out" % (relative, len(expected), len(got)))
            for before, after in zip(expected, got):
                if before != after:
                    print("  in:  %r\n  out: %r" % (before, after))
                    break
    print("%d lists converted and checked, %d failures" % (checked, failures))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
