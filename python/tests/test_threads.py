"""Threads: lists open in several threads at once read as in one; a list shared by threads gives
each event to exactly one of them; writes and conversions in parallel do not mix."""

from __future__ import annotations

import threading
from concurrent.futures import ThreadPoolExecutor

import pytest

import pellago
from pellago import Event, Timecode

EVENTS = 20000
THREADS = 8


@pytest.fixture(scope="module")
def big_list(tmp_path_factory):
    path = tmp_path_factory.mktemp("threads") / "big.edl"
    second = Timecode(25, "25")

    def events():
        for i in range(EVENTS):
            start = Timecode(90000 + 25 * i, "25")
            yield Event(number=i % 999 + 1, reel=f"R{i % 700:04d}", tracks="V1 A1",
                        source_in=start, source_out=start + 25, record_in=second + 25 * i,
                        record_out=second + 25 * (i + 1), clip_name=f"clip{i:06d}.mov",
                        comment=f"take {i}")

    assert pellago.write(path, events(), rate="25", title="Threads") == EVENTS
    return path


def read_all(path):
    with pellago.open(path, rate="25") as edl:
        return list(edl)


def test_lists_read_in_several_threads_at_once(big_list):
    alone = read_all(big_list)
    assert len(alone) == EVENTS and alone[-1].clip_name == f"clip{EVENTS - 1:06d}.mov"
    start = threading.Barrier(THREADS)

    def together():
        start.wait()
        return read_all(big_list)

    with ThreadPoolExecutor(THREADS) as pool:
        results = [f.result() for f in [pool.submit(together) for _ in range(THREADS)]]
    assert all(result == alone for result in results)


def test_one_list_shared_by_threads_gives_each_event_once(big_list):
    taken = [[] for _ in range(THREADS)]
    start = threading.Barrier(THREADS)
    with pellago.open(big_list, rate="25") as edl:

        def take(mine):
            start.wait()
            for event in edl:
                mine.append(event.line)

        threads = [threading.Thread(target=take, args=(t,)) for t in taken]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert edl.events_read == EVENTS
    lines = sorted(line for mine in taken for line in mine)
    assert lines == sorted(e.line for e in read_all(big_list))


def test_writes_and_conversions_in_parallel(tmp_path, big_list):
    events = read_all(big_list)
    formats = ["cmx3600", "ale", "csv", "ds"] * 2

    def both(index):
        format = formats[index]
        written = tmp_path / f"written{index}.{format}"
        converted = tmp_path / f"converted{index}.{format}"
        pellago.write(written, events, format=format, title="Threads")
        pellago.convert(big_list, converted, format=format, rate="25")
        return format, written.read_bytes(), converted.read_bytes()

    alone = {result[0]: result[1:] for result in map(both, range(4))}
    with ThreadPoolExecutor(THREADS) as pool:
        results = list(pool.map(both, range(len(formats))))
    for format, written, converted in results:
        assert (written, converted) == alone[format]
        assert len(written) > EVENTS * 20
