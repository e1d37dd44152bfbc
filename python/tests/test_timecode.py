"""Timecode: labels to frames and back at every rate, the labels a rate does not have, and the
value's arithmetic, order, hashing and pickling."""

from __future__ import annotations

import pickle
from fractions import Fraction

import pytest

from pellago import Timecode

# label, rate, frames, the label as the rate writes it back
LABELS = [
    ("01:00:00:00", "24", 86400, "01:00:00:00"),
    ("01:00:00:00", "25", 90000, "01:00:00:00"),
    ("01:00:00:00", "29.97", 108000, "01:00:00:00"),
    ("01:00:00:00", "30", 108000, "01:00:00:00"),
    ("01:00:00;00", "29.97df", 107892, "01:00:00;00"),
    ("01:00:00:00", "29.97df", 107892, "01:00:00;00"),
    ("00:01:00;02", "29.97df", 1800, "00:01:00;02"),
    ("00:10:00;00", "29.97df", 17982, "00:10:00;00"),
    ("00:00:59;29", "29.97df", 1799, "00:00:59;29"),
    ("00:01:00;04", "59.94df", 3600, "00:01:00;04"),
    ("01:00:00:00", "59.94", 216000, "01:00:00:00"),
    ("01:00:00:00", "23.976", 86400, "01:00:00:00"),
    ("00:00:01:50", "100ths", 150, "00:00:01:50"),
    ("00:00:00:00", "50", 0, "00:00:00:00"),
    ("23:59:59:24", "25", 2159999, "23:59:59:24"),
    ("01000000", "25", 90000, "01:00:00:00"),
    ("1:02", "30", 32, "00:00:01:02"),
    (" 10:00:00:00 ", "24", 864000, "10:00:00:00"),
]


@pytest.mark.parametrize("label,rate,frames,written", LABELS)
def test_labels_and_frames(label, rate, frames, written):
    tc = Timecode.parse(label, rate)
    assert tc.frames == frames
    assert str(tc) == written
    assert Timecode(frames, rate) == tc
    assert Timecode(label, rate) == tc


@pytest.mark.parametrize(
    "label,rate,why",
    [
        ("00:01:00;00", "29.97df", "no such label"),  # drop frame skips it
        ("00:02:00;01", "29.97df", "no such label"),
        ("00:01:00;03", "59.94df", "no such label"),
        ("00:00:00:30", "30", "not a timecode"),  # frames past the rate
        ("00:00:00:25", "25", "not a timecode"),
        ("00:60:00:00", "24", "not a timecode"),
        ("01:00:00:00:00", "24", "not a timecode"),
        ("one hour", "24", "not a timecode"),
        ("", "24", "not a timecode"),
    ],
)
def test_labels_the_rate_does_not_have_are_refused(label, rate, why):
    with pytest.raises(ValueError, match=why):
        Timecode.parse(label, rate)


@pytest.mark.parametrize(
    "rate,name,fraction,fps,drop",
    [
        ("23.976", "23.976", Fraction(24000, 1001), 24, False),
        ("23.976df", "23.976df", Fraction(24000, 1001), 24, True),
        ("24", "24", Fraction(24), 24, False),
        ("film", "24", Fraction(24), 24, False),
        ("25", "25", Fraction(25), 25, False),
        ("PAL", "25", Fraction(25), 25, False),
        ("29.97", "29.97", Fraction(30000, 1001), 30, False),
        ("ndf", "29.97", Fraction(30000, 1001), 30, False),
        ("df", "29.97df", Fraction(30000, 1001), 30, True),
        ("29.97DF", "29.97df", Fraction(30000, 1001), 30, True),
        ("30", "30", Fraction(30), 30, False),
        ("59.94df", "59.94df", Fraction(60000, 1001), 60, True),
        ("60", "60", Fraction(60), 60, False),
        ("4", "29.97df", Fraction(30000, 1001), 30, True),  # a mode's code
        (24, "24", Fraction(24), 24, False),
        (23.976, "23.976", Fraction(24000, 1001), 24, False),
        (Fraction(30000, 1001), "29.97", Fraction(30000, 1001), 30, False),
        (59.94, "59.94", Fraction(60000, 1001), 60, False),
    ],
)
def test_rates(rate, name, fraction, fps, drop):
    tc = Timecode(0, rate)
    assert (tc.rate_name, tc.rate, tc.fps, tc.drop_frame) == (name, fraction, fps, drop)


@pytest.mark.parametrize("rate,error", [("31", ValueError), (31, ValueError), ("", ValueError),
                                        (True, TypeError), (None, TypeError), ([], TypeError)])
def test_unknown_rates_are_refused(rate, error):
    with pytest.raises(error):
        Timecode(0, rate)


def test_arithmetic():
    tc = Timecode.parse("01:00:00;00", "29.97df")
    assert tc + 30 == 30 + tc == Timecode(107922, "29.97df")
    assert str(tc + 30) == "01:00:01;00"
    assert tc - 1 == Timecode(107891, "29.97df")
    assert (tc + 90) - tc == 90
    assert tc - (tc + 90) == -90
    assert int(tc) == 107892
    with pytest.raises(OverflowError):
        Timecode(0, "24") - 1
    with pytest.raises(OverflowError):
        Timecode(4294967295, "24") + 1
    with pytest.raises(ValueError, match="between a time at 24 and one at 25"):
        Timecode(0, "24") - Timecode(0, "25")
    with pytest.raises(TypeError):
        tc + tc
    with pytest.raises(TypeError):
        tc + 1.5


def test_order_equality_and_hash():
    # One rate by frames (drop frame or not); rates apart by the time from zero.
    a = Timecode.parse("00:00:01:00", "25")
    b = Timecode.parse("00:00:01:00", "24")
    c = Timecode.parse("00:00:00:24", "25")
    assert c < b and c < a and b <= a <= b and not b < a  # one second at 24 and at 25
    assert sorted([a, b, c]) == [c, a, b]
    assert Timecode(1800, "29.97") < Timecode(1801, "29.97df")
    assert Timecode(1800, "29.97") != Timecode(1800, "29.97df")  # other labels
    assert Timecode(108000, "30") != Timecode(108000, "29.97")  # another rate
    assert len({Timecode(5, "24"), Timecode(5, "24"), Timecode(5, "25")}) == 2
    assert Timecode(0, "24") != 0


def test_pickle_repr_and_type():
    tc = Timecode.parse("10:00:00;02", "59.94df")
    assert pickle.loads(pickle.dumps(tc)) == tc
    assert repr(tc) == "Timecode('10:00:00;02', '59.94df')"
    assert eval(repr(tc), {"Timecode": Timecode}) == tc
    assert Timecode(tc) is tc
    assert Timecode(tc, "29.97df").frames == tc.frames
    with pytest.raises(AttributeError):
        tc.frames = 3  # immutable
    with pytest.raises(ValueError, match="out of range"):
        Timecode(-1, "24")
    with pytest.raises(ValueError, match="out of range"):
        Timecode(2**32, "24")
