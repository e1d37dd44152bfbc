"""What the tests share: the examples, the corpus and the pellago tool, each found through the
environment that ctest sets (PELLAGO_EXAMPLE_DIR, PELLAGO_CORPUS_DIR, PELLAGO_TOOL), else beside
the source tree; a test that needs one that is absent is skipped and says why."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path
from typing import List

import pytest

SOURCE = Path(__file__).resolve().parents[2]


def _folder(variable: str, default: Path) -> Path:
    given = os.environ.get(variable)
    return Path(given) if given else default


EXAMPLES = _folder("PELLAGO_EXAMPLE_DIR", SOURCE / "examples")
CORPUS = _folder("PELLAGO_CORPUS_DIR", SOURCE.parent / "shared" / "corpus")
FIXTURES = Path(__file__).resolve().parent / "fixtures"


def corpus_files() -> List[Path]:
    """Every list file of the corpus, sorted; empty where the corpus is absent."""
    if not CORPUS.is_dir():
        return []
    skipped = {"LICENSE", "SOURCE", "README.md"}
    return sorted(p for p in CORPUS.rglob("*") if p.is_file() and p.name not in skipped)


@pytest.fixture
def corpus() -> List[Path]:
    files = corpus_files()
    if not files:
        pytest.skip(f"the corpus is absent ({CORPUS}); set PELLAGO_CORPUS_DIR")
    return files


@pytest.fixture(scope="session")
def tool() -> str:
    given = os.environ.get("PELLAGO_TOOL")
    candidates = [Path(given)] if given else [SOURCE / "build" / "tools" / "pellago" / "pellago"]
    for candidate in candidates:
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return str(candidate)
    pytest.skip("the pellago tool was not found; set PELLAGO_TOOL")


def run_tool(tool: str, *arguments: str) -> subprocess.CompletedProcess:
    # Under the sanitizers the interpreter has their runtime preloaded; the tool carries its own.
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    return subprocess.run([tool, *arguments], capture_output=True, timeout=120, env=environment)


@pytest.fixture
def standard_edl() -> Path:
    return EXAMPLES / "standard.edl"
