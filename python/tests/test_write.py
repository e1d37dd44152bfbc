"""Writing and converting: the bytes written, round trips through the formats, what other
readers make of the output, the rate rules, and outputs that are replaced only once complete."""

from __future__ import annotations

import csv
import io
import json
import os
import re
import stat
import sys

import pytest

import pellago
from conftest import run_tool
from pellago import Event, Transition
from support import LONG_REEL, WHOLE_TEXTS_WRITTEN, cmx_line, write_list

POSIX = pytest.mark.skipif(sys.platform == "win32", reason="file modes and devices are POSIX")


def hand_events(rate="24"):
    return [
        Event(number=1, reel="AX", tracks="V1", source_in="01:00:00:00",
              source_out="01:00:02:00", record_in="00:00:00:00", record_out="00:00:02:00",
              clip_name="shot_010.mov", comment="check the flare", rate=rate),
        Event(number=2, reel="BX", tracks="V1 A1 A2", transition=Transition("D", 12),
              source_in="02:00:00:00", source_out="02:00:01:00", record_in="00:00:02:00",
              record_out="00:00:03:00", rate=rate),
    ]  # fmt: skip


def without_places(events):
    # The line and the event line's text (the record's file name) change with the layout.
    return [e.replace(line=None, file_name="") for e in events]


def test_the_bytes_of_a_cmx_3600_list(tmp_path):
    path = tmp_path / "hand.edl"
    assert pellago.write(path, hand_events(), title="Hand") == 2
    written = path.read_bytes()
    # The header block is the library's own; the events follow it.
    header, events = written[: written.index(b"001  ")], written[written.index(b"001  "):]
    assert b"TITLE: Hand\r\n" in header and b"FCM: " in header
    assert events == (
        b"001  AX       V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\r\n"
        b"* FROM CLIP NAME: shot_010.mov\r\n"
        b"* check the flare\r\n"
        b"\r\n"
        b"002  BX       AA/V  D    012 02:00:00:00 02:00:01:00 00:00:02:00 00:00:03:00\r\n"
        b"\r\n"
    )


def test_the_bytes_of_a_comma_separated_log(tmp_path):
    path = tmp_path / "hand.csv"
    pellago.write(path, hand_events(), format="csv")
    assert path.read_bytes() == (
        b"Name,Tracks,Source In,Source Out,Reel,Comment,FPS,Duration,Clip Name,Log#,"
        b"Auxiliary TC1\r\n"
        b"shot_010.mov,V,01:00:00:00,01:00:02:00,AX,check the flare,24,00:00:02:00,"
        b"shot_010.mov,,\r\n"
        b",VA1A2,02:00:00:00,02:00:01:00,BX,,24,00:00:01:00,,,\r\n"
    )


# A CMX 3600 event line as strict readers take it: number, reel, channel code, edit, four
# timecodes, blanks between.
EVENT_LINE = re.compile(
    r"^\d{3,} +\S+ +(V|A|A2|AA|B|A/V|AA/V|A2/V|NONE|V\d*(A\d+)*|A\d+) +"
    r"(C|D +\d{3}|W\d{3} +\d{3}|K( [BO])?|KO)( +\d{3})? +"
    r"(\d\d:\d\d:\d\d[:;]\d\d ){3}\d\d:\d\d:\d\d[:;]\d\d$"
)


def test_what_other_readers_make_of_the_output(tmp_path, standard_edl):
    events = pellago.read(standard_edl, rate="29.97")
    edl = tmp_path / "out.edl"
    pellago.write(edl, events)
    lines = edl.read_bytes().decode("ascii").split("\r\n")
    event_lines = [line for line in lines if line[:1].isdigit()]
    assert len(event_lines) == len(events)
    for line in event_lines:
        assert EVENT_LINE.match(line), line
    assert all(line == "" or re.match(r"^(TITLE:|REM|FCM:|AUD|M2|\*)( |$)", line) or line in
               event_lines for line in lines)
    # Python's csv module takes the log: a header and one row an event, fields in place.
    log = tmp_path / "out.csv"
    pellago.write(log, events, format="csv")
    rows = list(csv.DictReader(io.StringIO(log.read_text("utf-8"), newline="")))
    assert [row["Reel"] for row in rows] == [e.reel for e in events]
    assert [row["Source In"] for row in rows] == [str(e.source_in) for e in events]
    assert [row["Comment"] for row in rows] == [e.comment for e in events]
    # A tab log: a Heading block, a Column row of titles and one Data row an event.
    ale = tmp_path / "out.ale"
    pellago.write(ale, events, format="ale")
    text = ale.read_text("utf-8").replace("\r\n", "\n")
    heading, columns, data = text.split("\n\n")[:3]
    assert heading.startswith("Heading\n") and "FPS\t29.97" in heading
    titles = columns.split("\n")[1].split("\t")
    rows = [dict(zip(titles, row.split("\t"))) for row in data.split("\n")[1:] if row]
    assert [row["Tape"] for row in rows] == [e.reel for e in events]
    assert [row["Name"] for row in rows] == [e.clip_name or e.name for e in events]


@pytest.mark.parametrize("format", ["cmx3600", "ale", "csv", "ds", "titled CMX"])
def test_round_trips(tmp_path, standard_edl, format):
    events = pellago.read(standard_edl, rate="29.97")
    extension = {"ale": "ale", "csv": "csv"}.get(format, "edl")
    path = tmp_path / f"round.{extension}"
    assert pellago.write(path, events, format=format, title="Harbour Walk") == len(events)
    back = pellago.read(path, rate="29.97")
    assert len(back) == len(events)
    if format in ("cmx3600", "titled CMX"):
        assert without_places(back) == without_places(events)
        return
    # The logs keep reels, tracks, source times and clip names; a DS list the times and clip
    # names (its sources are named by clip).
    for a, b in zip(events, back):
        if format == "ds":
            kept = ["source_in", "source_out", "record_in", "record_out"]
        else:
            kept = ["reel", "tracks", "source_in", "source_out", "clip_name"]
        assert [getattr(b, k) for k in kept] == [getattr(a, k) for k in kept]


def test_formats_by_name_code_extension_or_record(tmp_path, standard_edl):
    events = pellago.read(standard_edl)
    written = {}
    for format in ["cmx3600", "CMX 3600", "cmx-3600", 7, "7", pellago.formats()[6]]:
        path = tmp_path / f"{len(written)}.edl"
        pellago.write(path, events, format=format)
        written[str(format)] = path.read_bytes()
    assert len(set(written.values())) == 1
    codes = {f.name: f.code for f in pellago.formats()}
    assert codes["CMX 3600"] == 7 and codes["CSV"] == 46 and codes["DS list"] == 45
    with pytest.raises(ValueError, match="unknown format 'cmx3601'; closest: 'CMX 3600'"):
        pellago.write(tmp_path / "x.edl", events, format="cmx3601")
    with pytest.raises(ValueError, match="out of range"):
        pellago.write(tmp_path / "x.edl", events, format=300)
    assert not (tmp_path / "x.edl").exists()


def test_every_format_listed_is_one_write_takes(tmp_path, tool):
    listed = json.loads(run_tool(tool, "formats", "--json").stdout)
    for standard in (True, False):
        formats = pellago.formats(standard=standard)
        # The tool's catalogue, less the timelines that only the tool writes.
        assert [f.code for f in formats] == [f["code"] for f in listed if f["code"] != 1000]
        for f in formats:
            assert pellago.write(tmp_path / f"{f.code}.out", hand_events(), format=f,
                                 standard=standard, force=True) == 2


def test_the_rate_of_the_events_and_of_the_list(tmp_path):
    path = tmp_path / "rate.edl"
    pellago.write(path, hand_events("25"))  # rate=None: the first event's
    assert "FCM: FILM" not in path.read_text() and pellago.read(path, rate="25") and all(
        e.record_out.rate == 25 for e in pellago.read(path, rate="25"))
    with pytest.raises(ValueError, match="source_in is at 24 and the list is written at 25"):
        pellago.write(path, hand_events("24"), rate="25")
    # Drop and non-drop frame of one rate: the labels stay.
    pellago.write(path, hand_events("29.97"), rate="29.97df")
    back = pellago.read(path, rate="29.97df")
    assert [str(e.source_in) for e in back] == ["01:00:00;00", "02:00:00;00"]
    assert back[0].source_in.frames == 107892


def test_a_generator_is_written_as_it_comes(tmp_path, standard_edl):
    with pellago.open(standard_edl) as edl:
        count = pellago.write(tmp_path / "renamed.edl",
                              (e.replace(reel=e.reel.lower()) for e in edl))
    assert count == 7
    assert [e.reel for e in pellago.read(tmp_path / "renamed.edl")][:2] == ["hbr01", "hbr02"]


def test_refused_events_leave_no_file(tmp_path, standard_edl):
    path = tmp_path / "out.edl"
    path.write_bytes(b"the old list")
    events = pellago.read(standard_edl)
    for bad, error in [([events[0], "not an event"], TypeError),
                       ([events[0], events[1].replace(reel="A\x00B")], ValueError),
                       ([Event(reel="caf\xe9")], ValueError)]:
        with pytest.raises(error):
            pellago.write(path, bad, encoding="ascii" if error is ValueError and
                          bad[0].reel == "caf\xe9" else "utf-8")
        assert path.read_bytes() == b"the old list"
    assert os.listdir(tmp_path) == ["out.edl"]


def test_latin_1_output(tmp_path):
    path = tmp_path / "latin.edl"
    events = [Event(reel="R1", clip_name="déjà_vu.mov", record_out=30)]
    pellago.write(path, events, encoding="latin-1", title="Café Noir")
    assert b"TITLE: Caf\xe9 Noir" in path.read_bytes() and b"d\xe9j\xe0_vu.mov" in path.read_bytes()
    assert pellago.read(path)[0].clip_name == "déjà_vu.mov"
    with pytest.raises(ValueError, match="cannot be written in Latin-1"):
        pellago.write(path, [Event(reel="\u20ac")], encoding="latin-1")


@POSIX
def test_a_replaced_file_keeps_its_mode_and_a_read_only_one_needs_force(tmp_path, standard_edl):
    events = pellago.read(standard_edl)
    path = tmp_path / "out.edl"
    path.write_bytes(b"old")
    os.chmod(path, 0o640)
    pellago.write(path, events)
    assert stat.S_IMODE(os.stat(path).st_mode) == 0o640 and path.read_bytes() != b"old"
    os.chmod(path, 0o444)
    with pytest.raises(pellago.PellagoPermissionError, match="read-only; not replacing it"):
        pellago.write(path, events)
    pellago.write(path, events, force=True)
    assert stat.S_IMODE(os.stat(path).st_mode) == 0o444
    # A symbolic link stays one; the file it names gets the list.
    link = tmp_path / "link.edl"
    link.symlink_to("target.edl")
    pellago.write(link, events)
    assert link.is_symlink() and (tmp_path / "target.edl").stat().st_size > 0


@POSIX
@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="needs /dev/full")
def test_a_refused_write_is_an_os_error_with_the_library_code():
    with pytest.raises(pellago.PellagoOSError) as caught:
        pellago.write("/dev/full", hand_events())
    assert caught.value.code == pellago.ERR_WRITE_FAILED and caught.value.errno == 28
    assert str(caught.value) == "/dev/full: write failed (No space left on device)"
    with pytest.raises(pellago.PellagoOSError):
        pellago.convert(os.path.join(os.path.dirname(__file__), "..", "..", "examples",
                                     "standard.edl"), "/dev/full", format="ds")


@pytest.mark.xfail(not WHOLE_TEXTS_WRITTEN, strict=True,
                   reason="the writers write texts cut to the record until they take "
                          "edlSetEventText's texts")
def test_texts_longer_than_the_record_are_written_whole(tmp_path):
    path = tmp_path / "long.edl"
    pellago.write(path, [Event(reel=LONG_REEL, tracks="V1", record_out=30)])
    assert pellago.read(path)[0].reel == LONG_REEL


# ---- convert ------------------------------------------------------------------------------


@pytest.mark.parametrize("arguments,extension,keywords", [
    (["--to", "7"], "edl", {}),
    (["--to", "ale"], "ale", {}),
    (["--to", "csv"], "csv", {}),
    (["--to", "ds"], "edl", {"format": "ds"}),
    (["--to", "7", "--title", "Reel 2"], "edl", {"title": "Reel 2"}),
    (["--to", "7", "--rate", "25"], "edl", {"rate": "25"}),
    (["--to", "7", "--to-rate", "df"], "edl", {"to_rate": "29.97df"}),
])  # fmt: skip
def test_convert_writes_what_the_tool_writes(tmp_path, tool, standard_edl, arguments, extension,
                                             keywords):
    by_tool = tmp_path / f"tool.{extension}"
    by_python = tmp_path / f"python.{extension}"
    result = run_tool(tool, "convert", str(standard_edl), str(by_tool), *arguments)
    assert result.returncode == 0, result.stderr
    keywords.setdefault("rate", "29.97")
    assert pellago.convert(standard_edl, by_python, **keywords) == 7
    assert by_python.read_bytes() == by_tool.read_bytes()


def test_convert_keeps_the_labels_of_events_after_an_fcm_line(tmp_path, tool):
    source = write_list(tmp_path, "switch.edl", "TITLE: Switch\nFCM: DROP FRAME\n\n"
                        + cmx_line(1, "A", "V", "C", "01:00:00;00", "01:00:01;00",
                                   "01:00:00;00", "01:00:01;00")
                        + "FCM: NON-DROP FRAME\n"
                        + cmx_line(2, "B", "V", "C", "01:00:00:00", "01:00:01:00",
                                   "01:00:01:00", "01:00:02:00"))
    pellago.convert(source, tmp_path / "python.edl", rate="29.97")
    assert run_tool(tool, "convert", str(source), str(tmp_path / "tool.edl"), "--to",
                    "7").returncode == 0
    assert (tmp_path / "python.edl").read_bytes() == (tmp_path / "tool.edl").read_bytes()
    assert b"01:00:01:00 01:00:02:00" in (tmp_path / "python.edl").read_bytes()


def test_write_keeps_the_times_of_events_after_an_fcm_line(tmp_path):
    # The list counts non-drop frame; the FCM line switches the second event to drop frame.
    source = write_list(tmp_path, "switch.edl", "TITLE: Switch\nFCM: NON-DROP FRAME\n\n"
                        + cmx_line(1, "A", "V", "C", "01:00:00:00", "01:00:01:00",
                                   "01:00:00:00", "01:00:01:00")
                        + "FCM: DROP FRAME\n"
                        + cmx_line(2, "B", "V", "C", "01:32:29;22", "01:32:31;23",
                                   "01:00:01;00", "01:00:03;00"))
    events = pellago.read(source, rate="29.97")
    assert [e.source_in.rate_name for e in events] == ["29.97", "29.97df"]
    for standard in (True, False):
        out = tmp_path / ("standard.edl" if standard else "default.edl")
        pellago.write(out, events, standard=standard)
        back = pellago.read(out, rate="29.97", standard=standard)
        # Every label as the source wrote it; the standard dialect keeps the counting too.
        assert [[str(getattr(e, f)).replace(";", ":") for f in
                 ("source_in", "source_out", "record_in", "record_out")] for e in back] == [
            ["01:00:00:00", "01:00:01:00", "01:00:00:00", "01:00:01:00"],
            ["01:32:29:22", "01:32:31:23", "01:00:01:00", "01:00:03:00"]]
        if standard:
            assert back == [e.replace(line=b.line, file_name=b.file_name)
                            for e, b in zip(events, back)]
    assert b"FCM: DROP FRAME\r\n002  B" in (tmp_path / "standard.edl").read_bytes()


def test_convert_refusals(tmp_path, standard_edl):
    with pytest.raises(ValueError, match="is the input"):
        pellago.convert(standard_edl, standard_edl, format=7)
    with pytest.raises(ValueError, match="extension .edx"):
        pellago.convert(standard_edl, tmp_path / "out.edx")
    with pytest.raises(ValueError, match="several formats"):
        pellago.convert(standard_edl, tmp_path / "out.txt")
    with pytest.raises(ValueError, match="only drop and non-drop frame of one rate"):
        pellago.convert(standard_edl, tmp_path / "out.edl", rate="29.97", to_rate="25")
    with pytest.raises(pellago.PellagoFileNotFoundError, match="missing.edl: cannot open"):
        pellago.convert(tmp_path / "missing.edl", tmp_path / "out.edl")
    assert os.listdir(tmp_path) == []
    assert pellago.convert(standard_edl, tmp_path / "out.flx", format="FLEx") == 7


def test_timecodes_written_are_those_read(tmp_path, standard_edl):
    events = pellago.read(standard_edl, rate="29.97df")
    pellago.write(tmp_path / "df.edl", events)
    assert [e.record_in for e in pellago.read(tmp_path / "df.edl", rate="29.97df")] == [
        e.record_in for e in events]
