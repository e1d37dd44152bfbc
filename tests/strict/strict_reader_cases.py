#!/usr/bin/env python3
"""The strict reader takes exactly the lines it should: the lines of a CMX 3600 list that the
readers of editing pipelines take, and none of the header lines they raise on."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import strict_cmx3600  # noqa: E402

HEADER = ["TITLE: Cut", "FCM: NON-DROP FRAME"]
EVENT = "001  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00"

TAKEN = [
    "",
    EVENT,
    "002  Head Leader V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "003  A036C010_191203_R1 AA/V  D    030 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "004  BL       NONE  W001 015 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "005  BL       V     K B      00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00",
    "006  AX       V     C        1009        1064        00:00:00:00 00:00:02:07",
    "007  AX       V1A1A2A3A4A5A6A7A8A9A10A11 C        01:00:00:00 01:00:01:00 00:00:00:00 "
    "00:00:01:00",
    "008  AX       A12A12 C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "009  AX       V     C        01:00:00;00 01:00:01;00 00:00:00;00 00:00:01;00",
    "AUD  3",
    "AUD       4",
    "AUD  3    4",
    "* FROM CLIP NAME: a.mov",
    "*ASC_SOP (1 1 1)(0 0 0)(1 1 1)",
    "M2   AX       048.0                01:00:00:00",
    "SPLIT:    AUDIO DELAY=  00:00:00:10",
    "EFFECTS NAME IS CROSS DISSOLVE",
    "FCM: DROP FRAME",
]

REFUSED = [
    "REM  Format: CMX 3400A / 3600",
    "FCM: NON-DROP FRAME ",
    "FCM: PAL",
    "FCM: NTSC 60",
    "TITLE: Again",
    " |C:ResolveColorBlue |M:Chapter 1 |D:976",
    "; a comment of another marker",
    "stray words",
    "001  AX       V     C        01:00:00:00 01:00:01:00",
    "001  AX       V     X        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "001  AX       Q     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "1  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
    "AUD  5",
]

BAD_HEADERS = [
    ["", "TITLE: Cut", "FCM: NON-DROP FRAME"],
    ["TITLE: Cut ", "FCM: NON-DROP FRAME"],
    ["TITLE: Cut", "REM  Format: CMX 3400A / 3600", "FCM: NON-DROP FRAME"],
    ["TITLE: Cut", "FCM: FILM"],
    ["FCM: NON-DROP FRAME", "TITLE: Cut"],
]


def parses(lines):
    try:
        return strict_cmx3600.parse(("\r\n".join(lines) + "\r\n").encode("latin-1"))
    except strict_cmx3600.Refused:
        return None


def main():
    failures = []
    for line in TAKEN:
        if parses(HEADER + [line]) is None:
            failures.append("refused: %r" % line)
    for line in REFUSED:
        if parses(HEADER + [line]) is not None:
            failures.append("taken: %r" % line)
    for header in BAD_HEADERS:
        if parses(header + [EVENT]) is not None:
            failures.append("taken header: %r" % header)
    events = parses(HEADER + ["", TAKEN[2], TAKEN[6]])
    if events is None or [e["reel"] for e in events] != ["Head Leader", "AX"] or \
            events[1]["srcIn"] != "1009":
        failures.append("fields: %r" % events)
    if parses(["TITLE:", "FCM: DROP FRAME", EVENT]) is None:
        failures.append("refused an empty title")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
