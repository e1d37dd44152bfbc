"""Small lists the tests write, and the probes that tell which parts of the library have come."""

from __future__ import annotations

import tempfile
from pathlib import Path

import pellago


def write_list(folder: Path, name: str, text: str, encoding: str = "latin-1") -> Path:
    """A list file of CRLF lines, as editing systems write them."""
    path = folder / name
    path.write_bytes(text.replace("\n", "\r\n").encode(encoding))
    return path


def cmx_line(number: int, reel: str, channels: str, edit: str, *times: str) -> str:
    return f"{number:03d}  {reel:<8} {channels:<5} {edit:<8} {' '.join(times)}\n"


NOTES_LIST = (
    "TITLE: Notes\n"
    "FCM: NON-DROP FRAME\n\n"
    + cmx_line(1, "A001C003", "V", "C", "01:00:00:00", "01:00:02:00", "00:00:00:00",
               "00:00:02:00")
    + "M2   A001C003      048.0                01:00:00:00\n"
    "* FROM CLIP NAME: shot_010.mov\n"
    "* LOC: 00:00:01:00 YELLOW  check the flare\n"
    "*ASC_SOP (1.1000 1.0000 0.9000)(0.0100 0.0000 -0.0100)(1.0000 1.0000 1.0000)\n"
    "*ASC_SAT 0.8500\n"
    "* SOURCE FILE: A001C003_220101.mov\n"
)

LONG_REEL = "REEL_" + "X" * 115  # 120 characters: more than a record holds
LONG_TEXTS_LIST = (
    "TITLE: Long\n"
    "FCM: NON-DROP FRAME\n\n"
    + cmx_line(1, LONG_REEL, "V", "C", "01:00:00:00", "01:00:02:00", "00:00:00:00",
               "00:00:02:00")
    + "* FROM CLIP NAME: " + "clip_" * 60 + "end.mov\n"
)

# Record frames up to 45: labels that only a 60-frame rate has.
FAST_LIST = "TITLE: Fast\n\n" + "".join(
    cmx_line(i + 1, "R1", "V", "C", "01:00:00:00", "01:00:01:00", f"00:00:0{i}:{45 - i:02d}",
             f"00:00:0{i + 1}:00")
    for i in range(4)
)


def _probe(text: str, test) -> bool:
    with tempfile.TemporaryDirectory() as folder:
        path = write_list(Path(folder), "probe.edl", text)
        with pellago.open(path, rate="29.97") as edl:
            return bool(test(edl, next(iter(edl))))


# The readers of notes, whole texts and inferred rates, and the writers of whole texts, are
# written by others; until they come, the library answers "no notes", empty whole texts and the
# rate it was opened with, and writes texts cut to the record.
NOTES_READ = _probe(NOTES_LIST, lambda edl, event: event.speed is not None)
WHOLE_TEXTS_READ = _probe(LONG_TEXTS_LIST, lambda edl, event: event.reel == LONG_REEL)
with tempfile.TemporaryDirectory() as _folder:
    with pellago.open(write_list(Path(_folder), "fast.edl", FAST_LIST)) as _edl:
        RATE_INFERRED = _edl.rate_inferred
    pellago.write(Path(_folder) / "long.edl", [pellago.Event(reel=LONG_REEL, record_out=30)])
    WHOLE_TEXTS_WRITTEN = pellago.read(Path(_folder) / "long.edl")[0].reel == LONG_REEL
del _folder, _edl
