"""The examples of the README's Python section run as written: each is a doctest, run in a
folder that holds the lists they name."""

from __future__ import annotations

import doctest
import os
import shutil
import sys

import pytest

import pellago  # noqa: F401 - loaded before the test changes folder
from conftest import EXAMPLES, SOURCE


def python_section() -> str:
    text = (SOURCE / "README.md").read_text("utf-8")
    start = text.index("\n## Python\n")
    return text[start : text.index("\n## ", start + 1)]


@pytest.mark.skipif(sys.platform == "win32", reason="the examples write to /dev/full")
def test_the_readme_examples(tmp_path, monkeypatch):
    shutil.copy(EXAMPLES / "standard.edl", tmp_path / "cut.edl")
    shutil.copy(EXAMPLES / "standard.edl", tmp_path / "in.edl")
    monkeypatch.chdir(tmp_path)
    parser = doctest.DocTestParser()
    test = parser.get_doctest(python_section(), {}, "README.md (Python)", "README.md", 0)
    assert len(test.examples) >= 15
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    report = []
    result = runner.run(test, out=report.append)
    assert result.failed == 0, "".join(report)
    assert sorted(os.listdir(tmp_path)) == ["cut.edl", "in.edl", "out.ale", "out.edl"]
