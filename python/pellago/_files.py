"""Files as the pellago tool handles them: inputs checked for the system's reason before the
library opens them, inputs that are no regular file copied first, and outputs written under a
temporary name beside them that takes the output's place only once complete."""

from __future__ import annotations

import errno
import os
import secrets
import shutil
import stat
import sys
import tempfile
from typing import Callable, Optional, TypeVar

from . import _pellago
from ._errors import make_error

T = TypeVar("T")
MAX_PATH = _pellago.MAX_PATH


def as_text(path: "os.PathLike[str] | str | bytes") -> str:
    """A path as a str, bytes decoded as the file system does."""
    value = os.fspath(path)
    return os.fsdecode(value) if isinstance(value, bytes) else value


def library_path(path: str, shown: str) -> bytes:
    """The bytes the library opens: UTF-8 on Windows, the file system's encoding elsewhere. The
    library takes paths shorter than MAX_PATH bytes; a longer one is given relative to the
    working folder where that is short enough."""
    def encode(text: str) -> bytes:
        return text.encode("utf-8") if sys.platform == "win32" else os.fsencode(text)

    encoded = encode(path)
    if len(encoded) < MAX_PATH:
        return encoded
    try:
        relative = encode(os.path.relpath(path))
    except ValueError:  # another drive
        relative = encoded
    if len(relative) < MAX_PATH:
        return relative
    raise make_error(f"path too long (the library takes at most {MAX_PATH - 1} bytes)", path=shown)


def check_input(path: str) -> os.stat_result:
    """The status of an input that can be read; a PellagoError with the system's reason when
    it cannot."""
    try:
        status = os.stat(path)
    except OSError as error:
        raise make_error("cannot open", error_number=error.errno or errno.EIO, path=path) from None
    if stat.S_ISDIR(status.st_mode):
        raise make_error("cannot open", error_number=errno.EISDIR, path=path)
    if stat.S_ISREG(status.st_mode):
        try:
            with open(path, "rb"):
                pass
        except OSError as error:
            raise make_error("cannot open", error_number=error.errno or errno.EIO, path=path) from None
    return status


class Input:
    """An input ready for the library: a regular file as it is; anything else (a pipe, a
    device) copied to a temporary file first, since the library opens lists by name and steps
    back in them. remove() takes the copy away."""

    def __init__(self, path: str):
        self.shown = path
        status = check_input(path)
        self.copy: Optional[str] = None
        self.path = path
        if not stat.S_ISREG(status.st_mode):
            descriptor, self.copy = tempfile.mkstemp(prefix="pellago-", suffix=".list")
            try:
                with open(path, "rb") as source, os.fdopen(descriptor, "wb") as target:
                    shutil.copyfileobj(source, target)
            except OSError as error:
                self.remove()
                raise make_error(
                    "cannot read", error_number=error.errno or errno.EIO, path=path
                ) from None
            self.path = self.copy
        self.encoded = library_path(self.path, self.shown)

    def remove(self) -> None:
        if self.copy:
            try:
                os.unlink(self.copy)
            except OSError:
                pass
            self.copy = None


def _follow_links(path: str) -> str:
    # A symbolic link stays; the file it names gets the list. The name stays relative where the
    # link's was, so that it stays short.
    current = path
    for _ in range(40):
        try:
            if not os.path.islink(current):
                return current
            target = os.readlink(current)
        except OSError:
            return current
        folder = os.path.dirname(current)
        current = target if os.path.isabs(target) or not folder else os.path.join(folder, target)
    raise make_error("cannot write", error_number=errno.ELOOP, path=path)


def _read_only(path: str) -> bool:
    try:
        status = os.stat(path)
    except OSError:
        return False
    if not stat.S_ISREG(status.st_mode):
        return False
    writable = stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH
    return not (status.st_mode & writable) or not os.access(path, os.W_OK)


def _create_beside(folder: str) -> str:
    # Created with the permissions that new files get (the process's umask applies), under a
    # name no other file has.
    for _ in range(100):
        name = os.path.join(folder, f".pellago-{secrets.token_hex(6)}.tmp")
        try:
            os.close(os.open(name, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o666))
            return name
        except FileExistsError:
            continue
    raise FileExistsError(errno.EEXIST, "no free temporary name", folder)


def write_output(path: str, force: bool, write: Callable[[bytes], T]) -> T:
    """Calls write with the path the library writes to, and puts the result in place.

    A regular output (or a new one) is written under a temporary name beside it, renamed once
    write returns, removed if it raises: a failed write leaves no partial file and keeps an
    existing one. A replaced file keeps its permissions; a read-only one is refused unless
    force. A device or a pipe is written directly."""
    try:
        status: Optional[os.stat_result] = os.stat(path)
    except FileNotFoundError:
        status = None
    except OSError as error:
        raise make_error("cannot write", error_number=error.errno or errno.EIO, path=path) from None
    if status is not None and stat.S_ISDIR(status.st_mode):
        raise make_error("cannot write", error_number=errno.EISDIR, path=path)
    if status is not None and not stat.S_ISREG(status.st_mode):
        return write(library_path(path, path))
    target = _follow_links(path)
    if not force and _read_only(target):
        raise make_error(
            "is read-only; not replacing it (force=True replaces it)",
            error_number=errno.EACCES,
            path=path,
        )
    folder = os.path.dirname(target) or "."
    try:
        temporary = _create_beside(folder)
    except OSError as error:
        raise make_error("cannot write", error_number=error.errno or errno.EIO, path=path) from None
    try:
        result = write(library_path(temporary, path))
        if status is not None:
            os.chmod(temporary, stat.S_IMODE(status.st_mode))
            if hasattr(os, "chown"):
                try:
                    os.chown(temporary, status.st_uid, status.st_gid)
                except OSError:
                    pass  # keeping the owner is what the system allows
        os.replace(temporary, target)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise
    return result


def same_file(a: str, b: str) -> bool:
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False
