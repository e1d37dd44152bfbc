"""Errors: each failure is a PellagoError that names the file, with the library's code; those
whose cause is the system's are also the OSError that Python gives that errno. Nothing fails
silently empty."""

from __future__ import annotations

import errno
import os
import pickle
import sys

import pytest

import pellago
from support import write_list


def missing(folder):
    return folder / "missing.edl"


def folder_itself(folder):
    return folder


def not_a_list(folder):
    return write_list(folder, "notes.txt", "shopping: bread, tea\n")


def empty(folder):
    return write_list(folder, "empty.edl", "")


def csv_without_titles(folder):
    return write_list(folder, "cut.csv", "a,b,c\n1,2,3\n")


def long_path(folder):
    return folder / ("x" * 120) / ("y" * 120) / "cut.edl"


# how the file is made, the open() keywords, the class, errno, code, message after the path
READ_FAILURES = [
    (missing, {}, pellago.PellagoFileNotFoundError, errno.ENOENT, None,
     "cannot open (No such file or directory)"),
    (folder_itself, {}, pellago.PellagoIsADirectoryError, errno.EISDIR, None,
     "cannot open (Is a directory)"),
    (not_a_list, {}, pellago.PellagoError, None, None, "format not recognised"),
    (empty, {}, pellago.PellagoError, None, None, "format not recognised"),
    (csv_without_titles, {"standard": False}, pellago.PellagoError, None,
     pellago.ERR_NULL_HANDLE,
     "events cannot be read: a comma-separated list needs the title row of an XFile3 export"),
]  # fmt: skip


@pytest.mark.parametrize("make,keywords,cls,error_number,code,message", READ_FAILURES,
                         ids=lambda v: getattr(v, "__name__", None))
def test_read_failures(tmp_path, make, keywords, cls, error_number, code, message):
    path = make(tmp_path)
    with pytest.raises(pellago.PellagoError) as caught:
        pellago.read(path, **keywords)
    error = caught.value
    assert type(error) is cls
    assert str(error) == f"{path}: {message}" and error.path == str(path)
    assert error.code == code
    assert isinstance(error, OSError) == (error_number is not None)
    if error_number is not None:
        assert error.errno == error_number and error.strerror == os.strerror(error_number)
    # The exception travels between processes as it is.
    again = pickle.loads(pickle.dumps(error))
    assert (type(again), str(again), again.code, again.path) == (cls, str(error), code, str(path))


def test_the_builtin_classes_catch_them(tmp_path):
    with pytest.raises(FileNotFoundError):
        pellago.open(tmp_path / "missing.edl")
    with pytest.raises(IsADirectoryError):
        pellago.open(tmp_path)
    with pytest.raises(OSError):
        pellago.write(tmp_path / "no" / "such" / "folder.edl", [pellago.Event()])
    with pytest.raises(IsADirectoryError):
        pellago.write(tmp_path, [pellago.Event()])


@pytest.mark.skipif(sys.platform == "win32" or os.geteuid() == 0,
                    reason="file modes are POSIX, and root reads every file")
def test_an_unreadable_file_is_a_permission_error(tmp_path):
    path = write_list(tmp_path, "secret.edl", "TITLE: x\n")
    os.chmod(path, 0)
    with pytest.raises(pellago.PellagoPermissionError, match="cannot open .Permission denied"):
        pellago.read(path)


def test_paths_the_library_cannot_take(tmp_path, monkeypatch):
    path = long_path(tmp_path)
    path.parent.mkdir(parents=True)
    write_list(path.parent, path.name, "TITLE: x\n\n001  R1 V C 01:00:00:00 01:00:01:00 "
               "00:00:00:00 00:00:01:00\n")
    assert len(str(path).encode()) >= pellago._pellago.MAX_PATH
    # A long path is given to the library relative to the working folder where that is short.
    monkeypatch.chdir(tmp_path)
    assert len(pellago.read(path)) == 1
    monkeypatch.chdir(path.anchor)
    with pytest.raises(pellago.PellagoError, match="path too long .the library takes at most 259"):
        pellago.read(path)


def test_arguments_that_are_not_taken(tmp_path, standard_edl):
    with pytest.raises(ValueError, match="unknown rate"):
        pellago.open(standard_edl, rate="fast")
    with pytest.raises(TypeError):
        pellago.open(standard_edl, rate=[24])
    with pytest.raises(ValueError, match="unknown encoding"):
        pellago.write(tmp_path / "x.edl", [], encoding="ebcdic")
    with pytest.raises(TypeError, match="pellago.Event objects, not dict"):
        pellago.write(tmp_path / "x.edl", [{"reel": "A"}])
    with pytest.raises(TypeError):
        pellago.write(tmp_path / "x.edl", 5)
    assert not (tmp_path / "x.edl").exists()
