"""The small records an event carries: its transition and the notes of its comment lines."""

from __future__ import annotations

from typing import NamedTuple, Optional, Tuple

from ._pellago import Timecode

Triple = Tuple[float, float, float]


class Transition(NamedTuple):
    """How an event begins: ``kind`` "C" (cut), "D" (dissolve), "W" (wipe) or "K" (key).

    ``duration`` is the frames of a dissolve, wipe or key (None for a cut), ``wipe`` the wipe's
    pattern code (None but for "W"), ``key`` the key's kind: "B" for "K B" (background), "O" for
    "KO", None for a plain key and for the other kinds.
    """

    kind: str = "C"
    duration: Optional[int] = None
    wipe: Optional[int] = None
    key: Optional[str] = None


class Marker(NamedTuple):
    """A marker: a "LOC:" comment line, or a Resolve marker line (``resolve``).

    ``time`` is its record time (a LOC line's own timecode; the event's record in for a Resolve
    line), ``color`` as written ("YELLOW", "ResolveColorBlue"), ``color_name`` plain and lower
    case ("yellow", "blue"; None when unknown), ``duration`` frames or None when not given,
    ``comment`` a Resolve marker's note (the text in front of its "|C:"; "" for a LOC line).
    """

    time: Timecode
    name: str
    color: str = ""
    color_name: Optional[str] = None
    duration: Optional[int] = None
    resolve: bool = False
    comment: str = ""


class CDL(NamedTuple):
    """The ASC CDL of an event's ASC_SOP and ASC_SAT lines (or a log's columns), red green blue.

    A part the lines do not give is None; ``valid`` is False when a line's numbers did not read
    (the comment keeps the line as it stood).
    """

    slope: Optional[Triple] = None
    offset: Optional[Triple] = None
    power: Optional[Triple] = None
    saturation: Optional[float] = None
    valid: bool = True


class Speed(NamedTuple):
    """A speed change (an M2 line): source frames a second as written (``fps``: 48.0, -25.0,
    0.0), their ratio to the list's rate (``ratio``: 2.0, -1.0, 0.0), the line's reel and entry
    time; ``reverse`` for a negative speed, ``freeze`` for a speed of 0."""

    fps: float
    ratio: float
    reel: str
    entry: Timecode
    reverse: bool = False
    freeze: bool = False


class Format(NamedTuple):
    """One format of the library's catalogue, as lists written with the dialect give it.

    ``extensions`` are the file extensions, preferred first ("*" any); ``track_style`` how event
    lines show tracks ("standard", "numbered", "log" ...); ``reads_as`` the code that reading a
    file written in the format gives back, None when it cannot be read back as a list with times;
    ``read_note`` qualifies it.
    """

    code: int
    name: str
    extensions: Tuple[str, ...]
    track_style: str
    reads_as: Optional[int]
    read_note: str


for _record in (Transition, Marker, CDL, Speed, Format):
    _record.__module__ = "pellago"  # as the package names them
