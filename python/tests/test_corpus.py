"""Every list of the corpus reads in Python with the events that `pellago events --json` gives
for it, in both dialects; and a list the tool cannot read is a PellagoError here."""

from __future__ import annotations

import json
import pytest

import pellago
from conftest import corpus_files, run_tool

# The names `pellago events --json` gives the bits of an event's field mask.
FIELD_BITS = {
    "SRC_IN": 0x1, "SRC_OUT": 0x2, "REC_IN": 0x4, "REC_OUT": 0x8, "AUX_TC1": 0x10,
    "DURATION": 0x20, "CLIP_ENTRY": 0x100, "TYPE": 0x1000, "TYPE_NUMBER": 0x2000,
    "WIPE_NUMBERS": 0x4000, "KEY_TEXT": 0x8000, "TRACKS": 0x20000, "REEL": 0x40000,
    "TAPE": 0x80000, "CLIP": 0x100000, "NAME": 0x200000, "FRAMEGRAB": 0x1000000,
    "METADATA_FILE": 0x2000000, "CSV_FILE": 0x8000000, "COMMENT": 0x10000000,
    "EVENT": 0x20000000,
}  # fmt: skip


def field_mask(names):
    mask = 0
    for name in names:
        mask |= FIELD_BITS[name] if name in FIELD_BITS else int(name, 16)
    return mask


def transition_text(transition: pellago.Transition) -> str:
    """The transition as the tool writes it: C, D 030, W001 015, K B."""
    kind, duration, wipe, key = transition
    if kind == "C":
        return "C"
    if kind == "D":
        return f"D {max(duration or 0, 0):03d}"
    if kind == "W":
        return f"W{max(wipe or 0, 0):03d} {max(duration or 0, 0):03d}"
    if kind == "K":
        text = "K" + (f" {key[:32]}" if key else "")
        return text + (f" {duration:03d}" if duration else "")
    return kind


def channels_text(event: pellago.Event) -> str:
    """The tool's channels: the channel code, then the AUD line's channels."""
    code, aud_bits = pellago._pellago.channel_code(
        sum(1 << (int(t[1:]) - 1) for t in event.tracks if t[0] == "V"),
        sum(1 << (int(t[1:]) - 1) for t in event.tracks if t[0] == "A"),
    )
    assert code == event.channels
    parts = [n for bit, n in ((4, "3"), (8, "4")) if aud_bits & bit]
    return code + (" AUD " + " ".join(parts) if parts else "")


def same_text(python: str, tool: str, whole: bool) -> bool:
    """A whole text agrees with the record's text the tool shows: equal, or (when the record
    could not hold all of it) the record's is its start; for a comment, whose lines the record
    keeps while they fit, the record's lines are lines of the whole one, in order. The record
    shows a control character of the file as "!", the whole text as it stands."""
    if python == tool:
        return True
    if not whole:
        return False
    python = "".join("!" if (ord(c) < 32 and c not in "\n\t") or c == "\xff" else c
                     for c in python)
    if python.startswith(tool):
        return True
    lines = iter(python.split("\n"))
    return all(line in lines for line in tool.split("\n"))


def check_notes(event: pellago.Event, expected: dict, where: str) -> None:
    """The notes beside those of the tool's JSON, where the tool gives them."""
    if "markers" in expected:
        assert [(m.time.frames, str(m.time), m.color, m.color_name or "", m.name, m.duration,
                 m.comment) for m in event.markers] == [
            (m["frames"], m["timecode"], m["color"], m.get("colorName", ""), m["name"],
             m["duration"], m.get("comment", "")) for m in expected["markers"] or []], where
    if "cdl" in expected:
        cdl = expected["cdl"]
        if cdl is None:
            assert event.cdl is None or not event.cdl.valid, where
        else:
            assert event.cdl is not None, where
            for part in ("slope", "offset", "power"):
                given = getattr(event.cdl, part)
                assert (list(given) if given else None) == cdl.get(part), where
            assert event.cdl.saturation == cdl.get("saturation"), where
    if "speed" in expected:
        speed = expected["speed"]
        assert (event.speed is None) == (speed is None), where
        if speed:
            assert (event.speed.fps, event.speed.reverse, event.speed.freeze) == (
                speed["fps"], speed["reverse"], speed["freeze"]), where
            assert event.speed.ratio == pytest.approx(speed["ratio"]), where
    if "sourceFile" in expected:
        assert event.source_file == expected["sourceFile"], where


def check_event(event: pellago.Event, expected: dict, where: str) -> None:
    assert event.number == expected["number"], where
    assert same_text(event.reel, expected["reel"], True), where
    assert list(event.tracks) == expected["tracks"], where
    assert channels_text(event) == expected["channels"], where
    assert transition_text(event.transition) == expected["transition"], where
    assert same_text(event.clip_name, expected["clipName"], True), where
    assert same_text(event.comment, expected["comment"], True), where
    assert event.name == expected["name"], where
    assert event.file_name == expected["fileName"], where
    assert event.field_mask == field_mask(expected["fields"]), where
    times = [event.source_in, event.source_out, event.record_in, event.record_out]
    keys = ["sourceIn", "sourceOut", "recordIn", "recordOut"]
    for time, key in zip(times, keys):
        label, frames = expected[key], expected[key + "Frames"]
        start = event.source_in if key == "sourceOut" else event.record_in
        if key in ("sourceOut", "recordOut") and time.frames < start.frames:
            # The standard dialect keeps an out in front of its in as written (reverse motion,
            # a record across midnight); the tool may show it so, or as the out of a length.
            assert frames in (time.frames, start.frames + time.frames), where
            continue
        assert (str(time), time.frames) == (label, frames), f"{where} {key}"


@pytest.mark.parametrize("standard", [True, False], ids=["standard", "default-dialect"])
def test_every_corpus_list_reads_as_the_tool_reads_it(corpus, tool, standard):
    compared = 0
    for path in corpus:
        arguments = ["events", "--json", "--rate", "29.97", str(path)]
        if not standard:
            arguments.insert(0, "--no-standard")
        result = run_tool(tool, *arguments)
        if result.returncode != 0:
            with pytest.raises(pellago.PellagoError):
                pellago.read(path, rate="29.97", standard=standard)
            continue
        document = json.loads(result.stdout)
        with pellago.open(path, rate="29.97", standard=standard) as edl:
            events = list(edl)
            header = document["list"]
            assert edl.format == header["format"]["code"], path
            assert edl.format_name == header["format"]["name"], path
            assert same_text(edl.title, header["title"], False), path
            assert edl.timecode_mode == header["timecodeMode"]["code"], path
            assert edl.drop_frame == header["timecodeMode"]["dropFrame"], path
        assert len(events) == len(document["events"]) == header["eventCount"], path
        for index, (event, expected) in enumerate(zip(events, document["events"])):
            check_event(event, expected, f"{path} event {index}")
            check_notes(event, expected, f"{path} event {index}")
            assert event.line is not None and event.line >= 1
        compared += 1
    assert compared > 100  # the corpus holds some 150 lists


def test_lines_are_where_the_events_stand(standard_edl):
    events = pellago.read(standard_edl, rate="29.97")
    assert [e.line for e in events] == [4, 8, 13, 14, 18, 20, 22]


@pytest.mark.skipif(not corpus_files(), reason="the corpus is absent; set PELLAGO_CORPUS_DIR")
def test_corpus_lists_read_with_the_rate_inferred(corpus):
    # rate="auto" opens every list the tool reads; where the list's record times say nothing
    # it is read at 29.97 non-drop frame, as with no rate.
    for path in corpus:
        try:
            with pellago.open(path) as edl:
                count = sum(1 for _ in edl)
                assert count == edl.events_read
                assert edl.rate_name in {"23.976", "24", "25", "29.97", "29.97df", "30", "50",
                                         "59.94", "59.94df", "60", "23.976df", "100ths"}
        except pellago.PellagoError:
            with pytest.raises(pellago.PellagoError):
                pellago.read(path, rate="29.97")
