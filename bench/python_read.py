"""Reads a CMX 3600 list from Python, for side-by-side timings of whole runs.

    python3 bench/python_read.py MODE FILE

MODE is one of
  events     every event into a pellago.Event, all kept in a list (pellago.read)
  iterate    every event read as an Event and dropped (memory stays flat)
  fields     as iterate, also taking every field of each event (times as Timecode objects)
  reference  a pure-Python reader of our own, line by line, every event into an object of its
             own kept in a list: the yardstick for the Python EDL readers in use (pycmx and
             the like), which read CMX 3600 this way
The package is found as Python finds it (PYTHONPATH for a build folder: BUILD/python, with
PELLAGO_LIBRARY=BUILD/libpellago.so.1). RATE (default 29.97) is the rate the list is opened at;
"auto" infers it. Prints the number of events and a checksum, so that the readers can be
compared.
"""

from __future__ import annotations

import os
import re
import sys
from dataclasses import dataclass, field
from typing import List, Optional


def with_pellago(mode: str, path: str) -> None:
    import pellago

    rate = os.environ.get("RATE", "29.97")
    count = checksum = 0
    if mode == "events":
        events = pellago.read(path, rate=rate)
        count = len(events)
        checksum = sum(e.record_in.frames for e in events[:: max(1, count // 1000)])
    elif mode == "iterate":
        with pellago.open(path, rate=rate) as edl:
            for _ in edl:
                count += 1
    else:
        with pellago.open(path, rate=rate) as edl:
            for event in edl:
                count += 1
                checksum += (
                    event.number + event.source_in.frames + event.source_out.frames
                    + event.record_in.frames + event.record_out.frames + len(event.reel)
                    + len(event.clip_name) + len(event.comment) + len(event.tracks)
                    + len(event.channels) + (event.transition.duration or 0)
                    + len(event.markers) + (event.speed is None) + len(event.name)
                )
    print(f"{count} events, checksum {checksum}")


# ---- The pure-Python yardstick ------------------------------------------------------------

EVENT_LINE = re.compile(r"^(\d+)\s+(\S+)\s+(\S+)\s+(C|D|W\d+|K\s*[BO]?)\s+(\d+\s+)?"
                        r"(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$")


def frames_of(label: str, fps: int) -> int:
    hours, minutes, seconds, frames = (int(part) for part in re.split("[:;.]", label))
    return ((hours * 60 + minutes) * 60 + seconds) * fps + frames


@dataclass(frozen=True)
class ReferenceTimecode:
    frames: int
    fps: int


@dataclass
class ReferenceEvent:
    number: int
    reel: str
    channels: str
    transition: str
    duration: Optional[int]
    source_in: ReferenceTimecode
    source_out: ReferenceTimecode
    record_in: ReferenceTimecode
    record_out: ReferenceTimecode
    clip_name: str = ""
    comments: List[str] = field(default_factory=list)


def reference(path: str) -> None:
    fps = 30
    events: List[ReferenceEvent] = []
    with open(path, encoding="latin-1", newline=None) as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line.strip():
                continue
            match = EVENT_LINE.match(line)
            if match:
                number, reel, channels, edit, duration, *times = match.groups()
                labels = [ReferenceTimecode(frames_of(t, fps), fps) for t in times]
                events.append(ReferenceEvent(int(number), reel, channels, edit.split()[0][0],
                                             int(duration) if duration else None, *labels))
            elif line.startswith(("TITLE:", "FCM:")):
                continue
            elif events:
                text = line.lstrip("*").strip()
                if text.startswith("FROM CLIP NAME:"):
                    target = events[-2] if len(events) > 1 and events[-1].transition != "C" and \
                        events[-2].number == events[-1].number else events[-1]
                    target.clip_name = text[15:].strip()
                elif text.startswith("TO CLIP NAME:"):
                    events[-1].clip_name = text[13:].strip()
                events[-1].comments.append(text)
    count = len(events)
    checksum = sum(e.record_in.frames for e in events[:: max(1, count // 1000)])
    print(f"{count} events, checksum {checksum}")


def main() -> int:
    if len(sys.argv) != 3 or sys.argv[1] not in ("events", "iterate", "fields", "reference"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    mode, path = sys.argv[1:]
    if mode == "reference":
        reference(path)
    else:
        with_pellago(mode, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
