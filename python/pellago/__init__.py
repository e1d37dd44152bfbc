"""Read, write and convert edit decision lists and clip logs with the Pellago library.

    import pellago

    with pellago.open("cut.edl") as edl:          # the rate inferred, the CMX 3600 dialect
        print(edl.title, edl.format_name, edl.rate)
        for ev in edl:                            # one event at a time, flat memory
            print(ev.number, ev.reel, ev.tracks, ev.source_in, ev.record_in, ev.clip_name)

    events = pellago.read("cut.edl", rate="24")   # a list of Event
    pellago.write("out.edl", events, format="cmx3600", title="Reel 2", rate="24")
    pellago.convert("in.edl", "out.ale")          # as `pellago convert`, format from ".ale"

The package is a thin layer over the library's C interface, loaded at import from the path in
PELLAGO_LIBRARY, else from beside the package, else through the system's loader.
"""

from __future__ import annotations

import fractions as _fractions
import itertools as _itertools
import os as _os
import weakref as _weakref
from typing import Iterable, Iterator, List, Optional, Union

from . import _pellago
from ._library import load as _load

_load()

from . import _catalogue, _files  # noqa: E402
from ._errors import (  # noqa: E402
    PellagoError,
    PellagoFileNotFoundError,
    PellagoIsADirectoryError,
    PellagoNotADirectoryError,
    PellagoOSError,
    PellagoPermissionError,
    make_error as _make_error,
)
from ._pellago import Event, Timecode  # noqa: E402
from ._records import CDL, Format, Marker, Speed, Transition  # noqa: E402

_pellago._setup(_make_error, Transition, Marker, CDL, Speed, _fractions.Fraction)

__all__ = [
    "CDL",
    "EditList",
    "Event",
    "Format",
    "Marker",
    "PellagoError",
    "PellagoFileNotFoundError",
    "PellagoIsADirectoryError",
    "PellagoNotADirectoryError",
    "PellagoOSError",
    "PellagoPermissionError",
    "Speed",
    "Timecode",
    "Transition",
    "convert",
    "formats",
    "library_path",
    "library_version",
    "open",
    "read",
    "write",
]

__version__ = "1.0.0"

# ---- The library's codes ------------------------------------------------------------------

ERR_END_OF_FILE = 32768
ERR_WRONG_DIRECTION = 32769
ERR_CLOSE_NULL = 32771
ERR_NO_HANDLE = 32773
ERR_NO_MORE_LINES = 32774
ERR_WRITE_FAILED = 32775
ERR_READ_FAILED = 32776
ERR_CLOSE_FAILED = 32777
ERR_RECORD_SIZE = 32778
ERR_UNKNOWN_FIELD = 32779
ERR_NULL_HANDLE = 0xFFFFFFFF

# Event.flags
EVENT_CLIP_ENTRY = 0x00000100
EVENT_SOURCE_FRAMES = 0x00000200
EVENT_NAME_UNQUOTED = 0x01000000
EVENT_DROP_FRAME = 0x40000000

# List flags (open(list_flags=...), EditList.list_flags)
LIST_STANDARD_CMX = 0x00000010
LIST_INFER_RATE = 0x00000020
LIST_RATE_INFERRED = 0x00000040

Path = Union[str, bytes, "_os.PathLike[str]", "_os.PathLike[bytes]"]
Rate = Union[str, int, float, _fractions.Fraction, Timecode]

# A list whose rate is inferred starts at the tool's default rate, 29.97 non-drop frame.
_DEFAULT_RATE = (2, 2997)


def library_path() -> Optional[str]:
    """The path (or, for the system's loader, the name) the library was loaded by."""
    return _pellago.library_path()


def library_version() -> str:
    """The version of the loaded library, "1.0.0"."""
    number = _pellago.version()
    return f"{number // 10000}.{number // 100 % 100}.{number % 100}"


def _flags(standard: bool, list_flags: int) -> int:
    return (LIST_STANDARD_CMX if standard else 0) | int(list_flags)


def _rate(rate: Optional[Rate]) -> "tuple[int, int, int]":
    """(mode, frame rate, extra list flags) of a rate argument; "auto" infers it."""
    if rate is None or (isinstance(rate, str) and rate.lower() == "auto"):
        return _DEFAULT_RATE + (LIST_INFER_RATE,)
    mode, frame_rate = _pellago.parse_rate(rate)
    return mode, frame_rate, 0


class EditList(_pellago._Reader):
    """A list open for reading (pellago.open): iterate it for its Event objects.

    Attributes tell what opening learnt: ``title``, ``format`` (the library's code) and
    ``format_name``, ``rate`` (a Fraction), ``rate_name``, ``drop_frame``, ``rate_inferred``,
    ``path``; ``position`` the bytes read so far. It is a context manager; ``close()`` closes
    it. One EditList may be shared by threads: each event goes to one of them.
    """

    @property
    def format_name(self) -> str:
        """The plain name of the detected format, such as "CMX 3600" or "titled CMX"."""
        return _catalogue.format_name(self.format, self.list_flags)

    @property
    def standard(self) -> bool:
        """True when the list is read in the CMX 3600 dialect of editing systems."""
        return bool(self.list_flags & LIST_STANDARD_CMX)

    def read(self) -> List[Event]:
        """Every event not read yet, as a list."""
        return list(self)

    def __repr__(self) -> str:
        state = "closed" if self.closed else f"{self.events_read} events read"
        return (
            f"<pellago.EditList {self.path!r} format={self.format} ({self.format_name}) "
            f"rate={self.rate_name!r} {state}>"
        )


def open(  # noqa: A001 - the package's entry point, as io.open is the io module's
    path: Path,
    rate: Optional[Rate] = "auto",
    standard: bool = True,
    encoding: str = "auto",
    list_flags: int = 0,
) -> EditList:
    """Opens a list (EDL or log) for reading; its format is detected.

    rate: "auto" takes the rate from the list's record times (a list that says nothing is read
    at 29.97 non-drop frame); otherwise a rate such as "24", "25", "29.97df", "23.976", "59.94df"
    or a number (24, 23.976: non-drop frame). A list's FCM lines switch drop and non-drop frame
    within the rate.
    standard: True reads the CMX 3600 dialect of editing systems (the library's list flag
    EDL_LIST_STANDARD_CMX, as the pellago tool reads); False the library's default dialect.
    encoding: "auto" takes each text as UTF-8 and, where it is not UTF-8, as Latin-1;
    "utf-8" refuses other bytes; "latin-1" takes every byte as one character.
    list_flags: further list flags of the library (LIST_* constants) to open with.

    Raises PellagoError: its OSError subclasses for a file that is missing, a folder or not
    readable (with errno); PellagoError itself for a format that is not recognised.
    """
    shown = _files.as_text(path)
    source = _files.Input(shown)
    try:
        mode, frame_rate, extra = _rate(rate)
        edl = EditList(
            source.encoded, shown, mode, frame_rate, _flags(standard, list_flags) | extra, encoding
        )
    except BaseException:
        source.remove()
        raise
    if source.copy:
        _weakref.finalize(edl, source.remove)
    return edl


def read(
    path: Path,
    rate: Optional[Rate] = "auto",
    standard: bool = True,
    encoding: str = "auto",
    list_flags: int = 0,
) -> List[Event]:
    """Every event of a list as a list of Event; the arguments are those of open()."""
    with open(path, rate=rate, standard=standard, encoding=encoding, list_flags=list_flags) as edl:
        return list(edl)


def formats(standard: bool = True) -> List[Format]:
    """The library's catalogue: every format it writes (codes 47 to 249 are written like 46),
    as lists written with the dialect give them."""
    return _catalogue.listed(_flags(standard, 0))


def write(
    path: Path,
    events: Iterable[Event],
    format: Union[int, str, Format] = "cmx3600",  # noqa: A002 - the tool's word for it
    title: str = "",
    rate: Optional[Rate] = None,
    standard: bool = True,
    encoding: str = "utf-8",
    force: bool = False,
) -> int:
    """Writes events to a list file; returns how many were written.

    format: a code, a name as the pellago tool's --to takes it ("cmx3600", "CMX 3600", "ale",
    "csv", "ds" ...) or a Format. rate: the list's rate; None takes that of the first event's
    record in. An event's times at the other counting of the list's rate (drop or non-drop frame)
    keep their labels (and, for an event read where an FCM line switched the counting, that
    counting, behind an FCM line of its own in the standard dialect); a time at another rate is
    refused (ValueError), since it would need the event retimed. events may be any iterable (a
    generator streams them).
    The file is written under a temporary name beside it and takes its name once complete: a
    failed write leaves no partial file and an existing one as it was. A replaced file keeps its
    permissions; a read-only one is replaced only with force=True.

    Raises PellagoError (with the library's code) when the file cannot be written, TypeError
    for an item that is no Event, ValueError for a text the encoding cannot write.
    """
    shown = _files.as_text(path)
    flags = _flags(standard, 0)
    code = _catalogue.format_code(format, flags)
    iterator: Iterator[Event] = iter(events)
    if rate is None:
        first = next(iterator, None)
        if first is not None:
            iterator = _itertools.chain([first], iterator)
            rate = first.record_in if isinstance(first, Event) else None
    mode, frame_rate = _pellago.parse_rate(rate) if rate is not None else _DEFAULT_RATE
    return _files.write_output(
        shown,
        force,
        lambda target: _pellago.write(
            target, shown, iterator, code, title, mode, frame_rate, flags, encoding
        ),
    )


def convert(
    input: Path,  # noqa: A002
    output: Path,
    format: Union[int, str, Format, None] = None,  # noqa: A002
    title: Optional[str] = None,
    rate: Optional[Rate] = "auto",
    to_rate: Optional[Rate] = None,
    standard: bool = True,
    force: bool = False,
) -> int:
    """Reads every event of input and writes it to output, as `pellago convert` does; returns
    how many events were written.

    format: as write() takes it; None takes it from output's extension (".edl" CMX 3600, ".ale"
    the tab log, ".csv" the comma-separated log, ...). title: None keeps the input's. rate: the
    rate input is read at, as open() takes it. Every label stays as input has it (an event that
    an FCM line switched to the other counting keeps its labels too); to_rate asks for the other
    counting of the same rate instead (drop or non-drop frame: the same frames under new labels),
    and any other rate is refused (ValueError). The output is written as write() writes it
    (force=True replaces a read-only one). The texts are passed as the library reads them, byte
    for byte.
    """
    shown_input = _files.as_text(input)
    shown_output = _files.as_text(output)
    flags = _flags(standard, 0)
    code = (
        _catalogue.format_from_extension(shown_output, flags)
        if format is None
        else _catalogue.format_code(format, flags)
    )
    mode, frame_rate, extra = _rate(rate)
    to_mode, to_frame_rate = _pellago.parse_rate(to_rate) if to_rate is not None else (0, 0)
    if _files.same_file(shown_input, shown_output):
        raise ValueError(f"{shown_output}: is the input; not overwriting it")
    source = _files.Input(shown_input)
    encoded_title = title.encode("utf-8") if title is not None else None
    try:
        events, _ = _files.write_output(
            shown_output,
            force,
            lambda target: _pellago.convert(
                source.encoded,
                target,
                shown_input,
                shown_output,
                code,
                encoded_title,
                mode,
                frame_rate,
                flags | extra,
                to_mode,
                to_frame_rate,
            ),
        )
    finally:
        source.remove()
    return events
