#!/usr/bin/env python3
"""What `pellago events` prints, read by Python's own json and csv modules: the whole reel, clip
name and comment of a list whose texts are longer than the library's records, with commas,
quotes and line ends in them, come out the same in both forms and as the list wrote them.

Usage: tool_output.py TOOL WORK_DIR.
"""
import csv
import io
import json
import os
import subprocess
import sys

REEL = "A502_C014_0327NX_001_graded_conform_master_with_handles_and_a_very_long_name_" * 2
CLIP = "clip, \"quoted\" " + "c" * 300
LINES = ["x" * 800, "second, with \"quotes\"", "last"]

LIST = ("TITLE: Long texts\r\nFCM: NON-DROP FRAME\r\n"
        "001  %s V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n"
        "* FROM CLIP NAME: %s\r\n" % (REEL, CLIP)
        + "".join("* %s\r\n" % line for line in LINES)
        + "002  AX       V     C        01:00:01:00 01:00:02:00 00:00:01:00 00:00:02:00\r\n")


def main(tool, work):
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, "long_texts.edl")
    with open(path, "wb") as out:
        out.write(LIST.encode("ascii"))
    runs = {form: subprocess.run([tool, "events", path, form], capture_output=True)
            for form in ("--json", "--csv")}
    for form, run in runs.items():
        if run.returncode != 0:
            print("events %s failed: %s" % (form, run.stderr.decode()))
            return 1
    events = json.loads(runs["--json"].stdout.decode("utf-8"))["events"]
    rows = list(csv.DictReader(io.StringIO(runs["--csv"].stdout.decode("utf-8"), newline="")))
    comment = "\n".join(["FROM CLIP NAME: " + CLIP] + LINES)
    expected = [(REEL, CLIP, comment), ("AX", "", "")]
    failures = 0
    for index, (reel, clip, text) in enumerate(expected):
        from_json = (events[index]["reel"], events[index]["clipName"], events[index]["comment"])
        row = rows[index]
        from_csv = (row["reel"], row["clip_name"], row["comment"])
        for name, got in (("json", from_json), ("csv", from_csv)):
            if got != (reel, clip, text):
                print("event %d, %s: %r" % (index + 1, name, got))
                failures += 1
    if len(events) != 2 or len(rows) != 2:
        print("%d events in JSON, %d rows in CSV" % (len(events), len(rows)))
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
