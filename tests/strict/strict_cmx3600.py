#!/usr/bin/env python3
"""A strict reader of CMX 3600 lists, independent of Pellago's own reader.

It accepts exactly the lines that the readers of editing pipelines take in a CMX 3600 list:
TITLE and FCM (DROP FRAME or NON-DROP FRAME) lines, event lines, AUD lines, comment lines that
begin with "*", note lines (M2, SPLIT ...) and empty lines. Used as a module, parse() returns the
event lines of a list; run as a program, it checks the lists it is given and prints each line it
refuses.
"""
import re
import sys

TIMECODE = r"\d\d:\d\d:\d\d[:;.]\d\d"
SOURCE_TIME = r"(?:" + TIMECODE + r"|\d+)"  # frame numbers in the source columns
CHANNEL_CODES = {"V", "A", "A2", "AA", "B", "AA/V", "A2/V", "NONE"}
# Every track numbered: "V12A1A5", "A3A16"; an "A" field of digits, "A12", "A10".
NUMBERED = re.compile(r"^(?:V[1-8]*)?(?:A\d{1,2})*$")
EDIT = r"(?:C|D|W\d{3}|K|K [BO]|KB|KO)"
EVENT = re.compile(
    r"^(?P<number>\d{3,})  (?P<reel>.*?) +(?P<channels>\S+) +(?P<edit>" + EDIT + r")"
    r"(?: +(?P<duration>\d{3,}))? +(?P<srcIn>" + SOURCE_TIME + r") +(?P<srcOut>"
    + SOURCE_TIME + r") +(?P<recIn>" + TIMECODE + r") +(?P<recOut>" + TIMECODE + r")$")
AUD = re.compile(r"^AUD(?: +[34]){1,2}$")
NOTE_KEYWORDS = ("M2", "SPLIT:", "GPI", "SWM", "M/S", "EFFECTS NAME IS", "FINAL CUT PRO REEL:")
FCM_LINES = ("FCM: DROP FRAME", "FCM: NON-DROP FRAME")


class Refused(Exception):
    pass


def channel_field(text):
    return text in CHANNEL_CODES or (text != "" and NUMBERED.match(text) is not None)


def parse(data):
    """The event lines of a list (its bytes) as dictionaries of their fields, in order; raises
    Refused with the line number and the line for the first line a strict reader refuses."""
    text = data.decode("latin-1")
    if text.endswith("\r\n"):
        text = text[:-2]
    lines = text.split("\r\n")
    events = []
    for number, line in enumerate(lines, 1):
        def refuse(why):
            raise Refused("%d: %s: %r" % (number, why, line))
        if "\r" in line or "\n" in line:
            refuse("a line end other than CR LF")
        if number == 1:
            if not (line == "TITLE:" or (line.startswith("TITLE: ") and line == line.rstrip()
                                         and len(line) > 7)):
                refuse("the first line is no TITLE line")
            continue
        if number == 2:
            if line not in FCM_LINES:
                refuse("the second line is no FCM line")
            continue
        if line == "" or line.startswith("*"):
            continue
        if line in FCM_LINES:
            continue
        if line.startswith("FCM") or line.startswith("TITLE"):
            refuse("a TITLE or FCM line of another form")
        if AUD.match(line):
            continue
        if line.startswith(NOTE_KEYWORDS):
            continue
        event = EVENT.match(line)
        if not event:
            refuse("no line of the format")
        fields = event.groupdict()
        if not channel_field(fields["channels"]):
            refuse("no channel field")
        events.append(fields)
    return events


def main(paths):
    refused = 0
    for path in paths:
        with open(path, "rb") as list_file:
            data = list_file.read()
        try:
            parse(data)
        except Refused as error:
            print("%s:%s" % (path, error))
            refused += 1
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
