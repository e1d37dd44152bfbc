"""The package's errors: PellagoError, and for causes of the system's its OSError subclasses."""

from __future__ import annotations

import errno as _errno
import os
from typing import Dict, Optional, Type


class PellagoError(Exception):
    """A list that cannot be read or written.

    ``code`` is the library's result code (the ``ERR_*`` constants), or None where the library
    gives none (a file it cannot open, a format it does not recognise); ``path`` the file
    concerned. The message names the file and, where the system gave one, its reason.
    """

    def __init__(self, message: str, code: Optional[int] = None, path: Optional[str] = None):
        super().__init__(message)
        self.message = message
        self.code = code
        self.path = path

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):  # type: ignore[override]
        return (type(self), (self.message, self.code, self.path))


class PellagoOSError(PellagoError, OSError):
    """A PellagoError whose cause is the system's: also an OSError with ``errno`` and
    ``strerror`` (and the matching subclass, such as FileNotFoundError)."""

    def __init__(
        self,
        message: str,
        code: Optional[int] = None,
        path: Optional[str] = None,
        error_number: int = _errno.EIO,
    ):
        OSError.__init__(self, error_number, os.strerror(error_number), path)
        self.message = message
        self.code = code
        self.path = path

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):  # type: ignore[override]
        return (type(self), (self.message, self.code, self.path, self.errno))


class PellagoFileNotFoundError(PellagoOSError, FileNotFoundError):
    """The file is not there."""


class PellagoPermissionError(PellagoOSError, PermissionError):
    """The system refused the file (permissions, a read-only file not to be replaced)."""


class PellagoIsADirectoryError(PellagoOSError, IsADirectoryError):
    """A folder where a list file was to be."""


class PellagoNotADirectoryError(PellagoOSError, NotADirectoryError):
    """A file where a folder of the path was to be."""


# The OSError subclass that Python gives each errno, joined with PellagoOSError.
_CLASS_BY_ERRNO: Dict[int, Type[PellagoOSError]] = {
    _errno.ENOENT: PellagoFileNotFoundError,
    _errno.EACCES: PellagoPermissionError,
    _errno.EPERM: PellagoPermissionError,
    _errno.EISDIR: PellagoIsADirectoryError,
    _errno.ENOTDIR: PellagoNotADirectoryError,
}


for _class in (PellagoError, PellagoOSError, PellagoFileNotFoundError, PellagoPermissionError,
               PellagoIsADirectoryError, PellagoNotADirectoryError):
    _class.__module__ = "pellago"  # as the package names them


def make_error(
    message: str,
    code: Optional[int] = None,
    error_number: Optional[int] = None,
    path: Optional[str] = None,
) -> PellagoError:
    """The error for a failure: "PATH: message (system's reason)"."""
    text = f"{path}: {message}" if path else message
    if error_number:
        return _CLASS_BY_ERRNO.get(error_number, PellagoOSError)(
            f"{text} ({os.strerror(error_number)})", code, path, error_number
        )
    return PellagoError(text, code, path)
