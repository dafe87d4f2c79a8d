"""Designs from Python: the window's range checks, rules and messages; bad input raises clearly."""

import math

import pytest

import flarecal
from conftest import DESIGNS


@pytest.mark.parametrize(
    "name,value,message",
    [
        ("VEL", 0.001, "VEL cannot be less than 0.01."),
        ("RE", "0", "RE cannot be less than 0.01."),
        ("S1", "abc", "S1 must be a number not greater than 99999.99."),
        ("L23", 123456, "L23 cannot be greater than 99999.99."),
        ("F23", 50, "F23 is derived from the other fields of this horn and cannot be typed into."),
    ],
)
def test_a_refused_entry_raises_the_windows_message(default, name, value, message):
    before = default.text(name)
    with pytest.raises(ValueError) as refused:
        default[name] = value
    assert str(refused.value) == message
    assert default.text(name) == before


def test_an_entry_is_committed_as_the_window_commits_it(default):
    default["L23"] = 120.004
    assert default.text("L23") == "120.00"  # the field's display format
    assert default["F23"] == pytest.approx(61.78)  # the rules derived the cutoff again
    default["S2"] = "300,5"  # a comma is a decimal separator too
    assert default.to_dict()["S2"] == "300.50"
    assert default.text("Comment") == default["Comment"]


def test_rules_block_a_design(default):
    default["S2"] = 100  # a mouth smaller than the throat
    assert not default.calculable
    assert default.message.startswith("ERROR:")
    with pytest.raises(flarecal.DesignRefused) as refused:
        flarecal.sweep(default)
    assert str(refused.value) == default.message


def test_a_derived_field_in_a_dict_must_hold_what_the_rules_derive(default):
    fields = default.to_dict()
    assert flarecal.Design.from_dict(fields).to_dict() == fields
    fields["F23"] = "10.00"
    with pytest.raises(ValueError, match="F23 is derived"):
        flarecal.Design.from_dict(fields)


def test_names_and_dict():
    names = flarecal.Design.names()
    assert names[:8] == ["ANG", "VEL", "DEN", "CIR", "S1", "S2", "L12", "F12"]
    assert "VTC" in names and names[-1] == "Comment"
    d = flarecal.Design.from_dict({"L23": 130, "Comment": "from Python", "flares": ["EXP", "EXP"]})
    assert d.flares[:2] == ["EXP:", "EXP:"]
    assert d.text("L23") == "130.00"
    assert d["Comment"] == "from Python"
    assert "S1" in d and "XYZ" not in d


def test_json_round_trip(default):
    default["L23"] = 140
    default["Comment"] = "Horn für den Keller"
    again = flarecal.Design.from_json(default.to_json())
    assert again.to_dict() == default.to_dict()
    assert again.flares == default.flares
    with pytest.raises(ValueError):
        flarecal.Design.from_json("[1, 2]")
    with pytest.raises(ValueError):
        flarecal.Design.from_json('{"Comment": "\u6e2c\u5b9a"}')  # no single byte holds these


def test_record_round_trip(default):
    record = default.to_record()
    assert isinstance(record, bytes) and len(record) == 365
    again = flarecal.Design.from_record(record)
    assert again.to_dict() == default.to_dict()
    assert again.flares == default.flares


@pytest.mark.parametrize(
    "call,error",
    [
        (lambda d: d.__getitem__("XYZ"), KeyError),
        (lambda d: d.__setitem__("XYZ", 1), KeyError),
        (lambda d: d.__setitem__("S1", math.nan), ValueError),
        (lambda d: d.__setitem__("S1", math.inf), ValueError),
        (lambda d: d.__setitem__("S1", None), TypeError),
        (lambda d: d.__setitem__("S1", True), TypeError),
        (lambda d: d.__setitem__("S1", [1]), TypeError),
        (lambda d: d.set_flare(2, "HYP"), ValueError),
        (lambda d: d.set_flare(5, "CON"), ValueError),
        (lambda d: flarecal.sweep(d, wavefront="sideways"), ValueError),
        (lambda d: flarecal.sweep(d, threads=-1), ValueError),
        (lambda d: flarecal.sweep(None), TypeError),
        (lambda d: flarecal.sweep(d).at(math.nan), ValueError),
        (lambda d: flarecal.sweep(d).at(30000), ValueError),
        (lambda d: flarecal.Design.from_record(b"short"), ValueError),
        (lambda d: flarecal.Design.from_record(b"x" * 365), ValueError),
        (lambda d: flarecal.Design.from_record_file("/nonexistent/designs.dat"), flarecal.FileError),
        (lambda d: flarecal.Design.from_record_file("/"), flarecal.FileError),
        (lambda d: flarecal.Design.from_record_file(str(DESIGNS), 9999), KeyError),
        (lambda d: flarecal.Design.from_dict({"flares": ["CON"] * 5}), ValueError),
    ],
)
def test_bad_input_raises_a_clear_exception(default, call, error):
    with pytest.raises(error) as raised:
        call(default)
    assert str(raised.value)


def test_a_finite_hyperbolic_horn_needs_a_wavefront():
    d = flarecal.Design.from_dict({"flares": ["HYP"], "L12": 100, "S2": 2000})
    if not d.calculable:
        pytest.skip(d.message)
    with pytest.raises(ValueError, match="wavefront"):
        flarecal.sweep(d)
    assert flarecal.sweep(d, wavefront="plane").wavefront == "Plane"
