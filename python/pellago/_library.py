"""Finding the shared library: PELLAGO_LIBRARY, else beside the package, else the system's loader."""

from __future__ import annotations

import os
import sys
from typing import List

from . import _pellago

if sys.platform == "win32":
    LIBRARY_NAME = "pellago.dll"
elif sys.platform == "darwin":
    LIBRARY_NAME = "libpellago.1.dylib"
else:
    LIBRARY_NAME = "libpellago.so.1"


def candidates() -> List[str]:
    """The paths (or the bare name, for the system's loader) to try, in order."""
    given = os.environ.get("PELLAGO_LIBRARY")
    if given:
        # A library the user names is the only one taken: another found instead would hide
        # the mistake.
        return [given]
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    return ([beside] if os.path.exists(beside) else []) + [LIBRARY_NAME]


def load() -> None:
    """Loads the library once; ImportError naming every place tried and why it failed."""
    reasons = []
    for candidate in candidates():
        try:
            _pellago.load(candidate)
            return
        except OSError as error:
            reasons.append(str(error))
    raise ImportError(
        "pellago: the Pellago library was not found; set PELLAGO_LIBRARY to the path of "
        f"{LIBRARY_NAME}, or install it where the system's loader finds it. Tried: "
        + "; ".join(reasons)
    )
