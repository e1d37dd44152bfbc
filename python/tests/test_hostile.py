"""Lists that no editing system wrote: corpus lists cut short, with bytes changed, with NUL
bytes, very long lines and lone carriage returns. Each reads to its end or raises PellagoError;
the sanitizer build runs this over the extension as over the library."""

from __future__ import annotations

import random

import pytest

import pellago
from conftest import corpus_files


def mutations(data: bytes, rng: random.Random):
    yield data[: len(data) // 2]
    yield data[: rng.randrange(1, max(2, len(data)))]
    changed = bytearray(data)
    for _ in range(max(1, len(data) // 50)):
        changed[rng.randrange(len(changed))] = rng.randrange(256)
    yield bytes(changed)
    yield data.replace(b"\r\n", b"\r")
    yield data.replace(b" ", b"\x00", 3)
    cut = rng.randrange(len(data))
    yield data[:cut] + b"* " + b"x" * 200000 + b"\r\n" + data[cut:]
    yield data[:cut] + b"001  " + b"R" * 70000 + b" V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n"
    yield b"\xff\xfe" + data


@pytest.mark.skipif(not corpus_files(), reason="the corpus is absent; set PELLAGO_CORPUS_DIR")
def test_hostile_lists_read_to_their_end_or_fail_cleanly(tmp_path):
    rng = random.Random(22)
    files = corpus_files()
    read = failed = 0
    for path in rng.sample(files, min(25, len(files))):
        data = path.read_bytes()
        if not data:
            continue
        for number, mutated in enumerate(mutations(data, rng)):
            target = tmp_path / f"{number}{path.suffix}"
            target.write_bytes(mutated)
            for standard in (True, False):
                try:
                    with pellago.open(target, rate="29.97", standard=standard) as edl:
                        for event in edl:
                            repr(event)
                            event.as_dict()
                    read += 1
                except pellago.PellagoError:
                    failed += 1
    assert read > 0
