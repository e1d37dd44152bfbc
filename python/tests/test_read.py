"""Reading: what open() learns, each field of an event, the notes, whole texts, inferred rates,
encodings, inputs that are no regular file, and events made by hand."""

from __future__ import annotations

import copy
import os
import pickle
import sys
import threading
from fractions import Fraction

import pytest

import pellago
from pellago import CDL, Event, Marker, Speed, Timecode, Transition
from support import (FAST_LIST, LONG_REEL, LONG_TEXTS_LIST, NOTES_LIST, NOTES_READ,
                     RATE_INFERRED, WHOLE_TEXTS_READ, cmx_line, write_list)

# number, reel, tracks, channels, transition, source in, source out, record in, record out,
# clip name
STANDARD_EVENTS = [
    (1, "HBR01", ("V1",), "V", ("C", None, None, None), "01:00:10:00", "01:00:14:00",
     "00:00:00:00", "00:00:04:00", "harbour_wide.mov"),
    (2, "HBR02", ("V1", "A1", "A2", "A3", "A4"), "AA/V", ("C", None, None, None), "02:00:05:00",
     "02:00:07:00", "00:00:04:00", "00:00:06:00", "gulls_close.mov"),
    (3, "HBR02", ("V1",), "V", ("C", None, None, None), "02:00:07:00", "02:00:07:00",
     "00:00:06:00", "00:00:06:00", "gulls_close.mov"),
    (3, "HBR03", ("V1",), "V", ("D", 30, None, None), "03:00:00:00", "03:00:03:00",
     "00:00:06:00", "00:00:09:00", "pier_pan.mov"),
    (4, "HBR04", ("V1", "A1"), "B", ("W", 15, 1, None), "04:00:12:10", "04:00:15:10",
     "00:00:09:00", "00:00:12:00", ""),
    (5, "BL", (), "NONE", ("K", None, None, "B"), "00:00:00:00", "00:00:01:00", "00:00:12:00",
     "00:00:13:00", ""),
    (1000, "15.01", ("A2",), "A2", ("C", None, None, None), "05:00:00:00", "05:00:02:00",
     "00:00:13:00", "00:00:15:00", ""),
]  # fmt: skip


def test_the_list_and_every_field_of_its_events(standard_edl):
    with pellago.open(standard_edl) as edl:
        assert (edl.title, edl.format, edl.format_name) == ("Harbour Walk", 251, "titled CMX")
        assert (edl.rate, edl.rate_name, edl.drop_frame) == (Fraction(30000, 1001), "29.97", False)
        assert edl.standard and edl.path == str(standard_edl) and not edl.closed
        events = list(edl)
        assert edl.events_read == 7 and 800 < edl.position <= os.path.getsize(standard_edl)
    assert edl.closed
    for event, expected in zip(events, STANDARD_EVENTS):
        number, reel, tracks, channels, transition, *times, clip_name = expected
        assert (event.number, event.reel, event.tracks, event.channels) == (
            number, reel, tracks, channels)
        assert event.transition == Transition(*transition)
        assert [str(t) for t in (event.source_in, event.source_out, event.record_in,
                                 event.record_out)] == times
        assert event.clip_name == clip_name
        assert all(t.rate == Fraction(30000, 1001) for t in (event.source_in, event.record_out))
    assert events[0].comment == "FROM CLIP NAME: harbour_wide.mov\nopening wide, sea calm"
    assert events[0].name == "harbour_wi"
    assert events[3].comment == "TO CLIP NAME: pier_pan.mov"
    assert len(events) == len(STANDARD_EVENTS)


def test_reading_streams_and_ends(standard_edl):
    edl = pellago.open(standard_edl, rate="25")
    first = next(edl)
    assert first.source_in == Timecode.parse("01:00:10:00", "25")
    assert edl.events_read == 1 and 0 < edl.position < os.path.getsize(standard_edl)
    assert len(edl.read()) == 6
    assert list(edl) == [] and next(edl, None) is None  # ended, and stays so
    edl.close()
    edl.close()
    with pytest.raises(ValueError, match="closed"):
        next(edl)
    with pytest.raises(ValueError, match="closed"):
        edl.position
    with pytest.raises(ValueError, match="closed"):
        with edl:
            pass


def test_both_dialects(standard_edl):
    standard = pellago.read(standard_edl, rate="29.97")
    default = pellago.read(standard_edl, rate="29.97", standard=False)
    assert [e.reel for e in standard][-1] == "15.01"
    assert len(default) > 0 and default != standard
    with pellago.open(standard_edl, standard=False) as edl:
        assert not edl.standard and edl.list_flags & pellago.LIST_STANDARD_CMX == 0


def test_fcm_lines_switch_the_counting_of_the_events_after_them(tmp_path):
    path = write_list(tmp_path, "switch.edl", "TITLE: Switch\nFCM: DROP FRAME\n\n"
                      + cmx_line(1, "A", "V", "C", "01:00:00;00", "01:00:01;00", "01:00:00;00",
                                 "01:00:01;00")
                      + "FCM: NON-DROP FRAME\n"
                      + cmx_line(2, "B", "V", "C", "01:00:00:00", "01:00:01:00", "01:00:01:00",
                                 "01:00:02:00"))
    first, second = pellago.read(path, rate="29.97")
    assert first.record_in.drop_frame and str(first.record_in) == "01:00:00;00"
    assert not second.record_in.drop_frame and str(second.record_in) == "01:00:01:00"
    assert first.record_in.frames == 107892 and second.record_in.frames == 108030


def test_encodings(tmp_path):
    latin = write_list(tmp_path, "latin.edl", "TITLE: Caf\xe9\n\n"
                       + cmx_line(1, "R1", "V", "C", "01:00:00:00", "01:00:01:00", "00:00:00:00",
                                  "00:00:01:00")
                       + "* FROM CLIP NAME: d\xe9j\xe0_vu.mov\n")
    utf8 = write_list(tmp_path, "utf8.edl", latin.read_bytes().decode("latin-1").replace(
        "\r\n", "\n"), encoding="utf-8")
    for path in (latin, utf8):
        with pellago.open(path) as edl:  # "auto": UTF-8, else Latin-1
            assert edl.title == "Café" and next(edl).clip_name == "déjà_vu.mov"
    assert pellago.read(utf8, encoding="latin-1")[0].clip_name == "dÃ©jÃ\xa0_vu.mov"
    with pytest.raises(UnicodeDecodeError):
        pellago.read(latin, encoding="utf-8")
    with pytest.raises(ValueError, match="unknown encoding"):
        pellago.open(latin, encoding="cp1252")


@pytest.mark.skipif(sys.platform == "win32", reason="named pipes are POSIX")
def test_a_pipe_is_read_through_a_copy(tmp_path, standard_edl):
    fifo = tmp_path / "list.fifo"
    os.mkfifo(fifo)
    feeder = threading.Thread(target=lambda: fifo.write_bytes(standard_edl.read_bytes()))
    feeder.start()
    events = pellago.read(fifo, rate="29.97")
    feeder.join()
    assert events == pellago.read(standard_edl, rate="29.97")
    assert sorted(os.listdir(tmp_path)) == ["list.fifo"]


@pytest.mark.xfail(not NOTES_READ, strict=True,
                   reason="edlGetEventNotes answers 'no notes' until the notes reader lands")
def test_the_notes_of_comment_lines(tmp_path):
    event = pellago.read(write_list(tmp_path, "notes.edl", NOTES_LIST), rate="29.97")[0]
    rate = "29.97"
    assert event.markers == (Marker(Timecode.parse("00:00:01:00", rate), "check the flare",
                                    "YELLOW", "yellow", None, False),)
    assert event.cdl == CDL((1.1, 1.0, 0.9), (0.01, 0.0, -0.01), (1.0, 1.0, 1.0), 0.85, True)
    assert event.speed == Speed(48.0, pytest.approx(1.6, abs=0.002), "A001C003",
                                Timecode.parse("01:00:00:00", rate), False, False)
    assert event.source_file == "A001C003_220101.mov"
    assert "ASC_SOP" in event.comment and "LOC:" in event.comment  # kept for writing


def test_events_without_notes(standard_edl):
    for event in pellago.read(standard_edl):
        assert event.markers == () and event.cdl is None and event.source_file is None
        assert event.effect is None
    assert pellago.read(standard_edl)[0].speed is None


@pytest.mark.xfail(not WHOLE_TEXTS_READ, strict=True,
                   reason="edlGetEventText answers empty texts until the whole texts land")
def test_texts_longer_than_the_record_come_whole(tmp_path):
    event = pellago.read(write_list(tmp_path, "long.edl", LONG_TEXTS_LIST), rate="29.97")[0]
    assert event.reel == LONG_REEL
    assert event.clip_name == "clip_" * 60 + "end.mov"


@pytest.mark.xfail(not RATE_INFERRED, strict=True,
                   reason="EDL_LIST_INFER_RATE is ignored until the lists reader lands")
def test_the_rate_inferred_from_the_record_times(tmp_path):
    path = write_list(tmp_path, "fast.edl", FAST_LIST)
    with pellago.open(path) as edl:
        assert edl.rate_inferred and edl.rate_name == "59.94"
        assert str(next(edl).record_in) == "00:00:00:45"
    with pellago.open(path, rate="29.97") as edl:
        assert not edl.rate_inferred and edl.rate_name == "29.97"


def test_a_named_rate_is_not_inferred(standard_edl):
    with pellago.open(standard_edl, rate="24") as edl:
        assert not edl.rate_inferred and edl.rate == 24
        assert edl.list_flags & pellago.LIST_INFER_RATE == 0
    with pellago.open(standard_edl) as edl:
        assert edl.list_flags & pellago.LIST_INFER_RATE


# ---- Events made by hand -------------------------------------------------------------------


def test_an_event_made_by_hand_has_defaults_for_the_rest():
    event = Event(reel="AX", tracks=("V1", "a2"), source_in="01:00:00:00", record_out=48,
                  rate="24", clip_name="shot.mov")
    assert event.tracks == ("V1", "A2") and event.channels == "A2/V"
    assert event.transition == Transition("C") and event.number == 0 and event.line is None
    assert event.source_in == Timecode(86400, "24") and event.record_out == Timecode(48, "24")
    assert event.source_out == Timecode(0, "24") and event.comment == ""
    assert event.markers == () and event.cdl is None and event.speed is None
    assert Event(tracks="V1 A1 A2").channels == "AA/V"
    assert Event(transition="D").transition == Transition("D")
    assert Event(source_in=Timecode(5, "25")).source_in.rate == 25


@pytest.mark.parametrize("fields,error,message", [
    ({"tracks": ("V9",)}, ValueError, "unknown track 'V9'"),
    ({"tracks": ("V",)}, ValueError, "unknown track"),
    ({"tracks": ("A17",)}, ValueError, "unknown track"),
    ({"tracks": (1,)}, TypeError, "a track is a name"),
    ({"transition": "dissolve"}, ValueError, "one capital letter"),
    ({"transition": Transition("D", "30")}, TypeError, "duration"),
    ({"transition": ("D", 30, None, None)}, TypeError, "pellago.Transition"),
    ({"source_in": "01:00:00:30"}, ValueError, "source_in"),
    ({"record_in": 1.5}, TypeError, "record_in"),
    ({"record_out": -1}, ValueError, "record_out"),
    ({"reel": 5}, TypeError, "reel is a str"),
    ({"number": -1}, ValueError, "number"),
    ({"markers": ["LOC"]}, TypeError, "pellago.Marker"),
    ({"cdl": (1, 1, 1)}, TypeError, "cdl"),
    ({"rate": "31"}, ValueError, "unknown rate"),
])  # fmt: skip
def test_an_event_refuses_fields_it_cannot_hold(fields, error, message):
    with pytest.raises(error, match=message):
        Event(**fields)


def test_events_are_values(standard_edl):
    events = pellago.read(standard_edl)
    event = events[1]
    with pytest.raises(AttributeError):
        event.reel = "X"
    assert event == copy.copy(event) and hash(event) == hash(copy.deepcopy(event))
    assert pickle.loads(pickle.dumps(events)) == events
    assert len(set(events + events)) == len(events)
    changed = event.replace(reel="HBR99", record_in="00:00:05:00")
    assert changed.reel == "HBR99" and str(changed.record_in) == "00:00:05:00"
    assert changed.source_in == event.source_in and event.reel == "HBR02"
    assert changed != event
    assert Event(**event.as_dict()) == event
    namespace = {"Event": Event, "Timecode": Timecode, "Transition": Transition, "Speed": Speed,
                 "Marker": Marker, "CDL": CDL}
    assert eval(repr(event), namespace) == event
    assert repr(event).startswith("Event(number=2, reel='HBR02', tracks=('V1', 'A1', 'A2', 'A3',")
