"""The library's format catalogue, and formats by name as the pellago tool takes them."""

from __future__ import annotations

import functools
import os
from typing import Dict, List, Optional, Tuple, Union

from . import _pellago
from ._records import Format

LIST_STANDARD_CMX = 0x10
FORMAT_KVX_CLIP = 2
FORMAT_CMX3600 = 7
FORMAT_CSV = 46
FORMAT_GENERIC_250 = 250
FORMAT_TITLED = 251
FORMAT_UNKNOWN = 256

_TRACK_STYLES: Dict[int, str] = {
    1: "numbered",
    2: "slash",
    3: "letter",
    4: "digit",
    5: "fixed-width",
    6: "none",
    7: "short numbered",
    8: "not used",
    9: "standard",
    10: "log",
}


def _entry(raw: Tuple[int, int, int, str, str, str, str]) -> Format:
    code, reads_as, style, name, extension, second, note = raw
    extensions = (extension, second) if second else (extension,)
    return Format(
        code, name, extensions, _TRACK_STYLES.get(style, "short numbered"), reads_as or None, note
    )


@functools.lru_cache(maxsize=None)
def catalogue(flags: int) -> Tuple[Format, ...]:
    """Every format the library writes, as lists written with the list flags give them."""
    formats = []
    index = 0
    while True:
        raw = _pellago.format_entry_at(index, flags)
        if raw is None:
            return tuple(formats)
        formats.append(_entry(raw))
        index += 1


def listed(flags: int) -> List[Format]:
    """The formats a list can be written in: the catalogue less its entry for a format not
    determined, as the tool's `formats` lists them."""
    return [f for f in catalogue(flags) if f.code != FORMAT_UNKNOWN and f.name]


def format_name(code: int, flags: int) -> str:
    """The plain name of a format code, as the tool names it."""
    if FORMAT_CSV < code < FORMAT_GENERIC_250:
        return f"CSV ({code})"
    raw = _pellago.format_entry(code, flags)
    if raw is not None and raw[3]:
        return raw[3]
    return f"format {code}"


def _key(text: str) -> str:
    # Letters and digits only, lower case: "CMX 3600", "cmx3600" and "Cmx-3600" are one name.
    return "".join(c for c in text.lower() if c.isalnum())


def _only(matches: List[Format]) -> Optional[int]:
    return matches[0].code if len(matches) == 1 else None


def _edit_distance(a: str, b: str) -> int:
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            above = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = above
    return row[len(b)]


def closest(text: str, flags: int, limit: int = 3) -> List[str]:
    """The names a mistyped format comes closest to, best first."""
    key = _key(text)
    if not key:
        return []
    ranked = []
    for f in listed(flags):
        name = _key(f.name)
        if key in name or key in (_key(e) for e in f.extensions):
            ranked.append((0 if name.startswith(key) else 1, f.name))
    if not ranked:
        allowed = max(2, len(key) // 3)
        for f in listed(flags):
            distance = _edit_distance(key, _key(f.name))
            if distance <= allowed:
                ranked.append((distance, f.name))
    ranked.sort(key=lambda pair: pair[0])
    return [name for _, name in ranked[:limit]]


def format_code(value: Union[int, str, Format], flags: int) -> int:
    """A format as the tool's --to takes it: a code (1 to 251), a name (letters and digits
    compared, case ignored), an extension only one format has, or the start of only one name.
    ValueError naming the closest formats for anything else."""
    if isinstance(value, Format):
        return value.code
    if isinstance(value, bool):
        raise TypeError("format is a code, a name or a Format, not bool")
    if isinstance(value, int):
        if 1 <= value <= FORMAT_TITLED:
            return value
        raise ValueError(f"format code {value} out of range (1 to {FORMAT_TITLED})")
    if not isinstance(value, str):
        raise TypeError(f"format is a code, a name or a Format, not {type(value).__name__}")
    text = value.strip()
    if text.isdigit() and len(text) <= 9:
        return format_code(int(text), flags)
    key = _key(text)
    formats = listed(flags)
    if key:
        for f in formats:
            if _key(f.name) == key:
                return f.code
        found = _only([f for f in formats if key in (_key(e) for e in f.extensions)])
        if found is None:
            found = _only([f for f in formats if _key(f.name).startswith(key)])
        if found is not None:
            return found
    names = closest(text, flags)
    hint = f"; closest: {', '.join(repr(n) for n in names)}" if names else ""
    raise ValueError(f"unknown format {value!r}{hint} (see pellago.formats())")


def format_from_extension(path: str, flags: int) -> int:
    """The format a file name's extension says: ".edl" CMX 3600, else the one format whose
    extension it is. ValueError where the extension says none or several."""
    extension = os.path.splitext(path)[1].lower().lstrip(".")
    if extension == "edl":
        return FORMAT_CMX3600
    if extension:
        matches = [f for f in listed(flags) if extension in (e.lower() for e in f.extensions)]
        if len(matches) == 1:
            return matches[0].code
        if matches:
            names = ", ".join(f"{f.code} {f.name}" for f in matches[:4])
            more = " and more" if len(matches) > 4 else ""
            raise ValueError(
                f"{path}: the extension .{extension} is that of several formats ({names}{more}): "
                "give format="
            )
    raise ValueError(f"{path}: no format has the extension .{extension}: give format=")
