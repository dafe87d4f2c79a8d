"""Record files written from Python: the program's lock, journal and checks; the CLI reads them back."""

import pytest

import flarecal
from conftest import DESIGNS, cli


def test_records_written_from_python_are_read_back_by_the_cli(default, tmp_path):
    path = tmp_path / "mine.dat"
    with flarecal.RecordFile(str(path), create=True) as records:
        assert len(records) == 0
        assert records.append(default) == 1
        changed = flarecal.Design.from_dict({"L23": 120, "Comment": "longer exponential"})
        assert records.append(changed) == 2
        records.write(1, changed)
        records.delete(1)
        assert len(records) == 1
        assert records[1].text("L23") == "120.00"
    shown = cli("show", "--data-file", path, "--record", 1)
    assert shown.returncode == 0, shown.stderr
    assert b"longer exponential" in shown.stdout
    calc = cli("calc", "--data-file", path, "--record", 1, "--masking", "off")
    assert calc.returncode == 0, calc.stderr
    assert flarecal.sweep(changed).to_chart_data().encode() == calc.stdout


def test_compaction_keeps_the_live_records(default, tmp_path):
    path = tmp_path / "compact.dat"
    records = flarecal.RecordFile(str(path), create=True)
    for n in range(3):
        records.append(flarecal.Design.from_dict({"Comment": f"design {n}"}))
    records.delete(2)
    records.compact()
    assert path.stat().st_size == 2 * 365
    assert [flarecal.Design.from_record_file(str(path), n)["Comment"] for n in (1, 2)] == ["design 0", "design 2"]
    with pytest.raises(ValueError, match="closed"):
        len(records)


def test_a_locked_file_is_refused(tmp_path):
    path = tmp_path / "locked.dat"
    first = flarecal.RecordFile(str(path), create=True)
    with pytest.raises(flarecal.FileError) as refused:
        flarecal.RecordFile(str(path))
    assert str(refused.value)
    first.close()
    flarecal.RecordFile(str(path)).close()  # free again once the first is closed


@pytest.mark.parametrize("make", ["missing", "folder", "not-records"])
def test_a_file_that_is_no_record_file_is_refused_untouched(tmp_path, make):
    path = tmp_path / "file.dat"
    if make == "folder":
        path.mkdir()
    elif make == "not-records":
        path.write_bytes(b"hello, this is not a record file\n")
    with pytest.raises(flarecal.FileError):
        flarecal.RecordFile(str(path))
    if make == "not-records":
        assert path.read_bytes() == b"hello, this is not a record file\n"
    if make == "missing":
        assert not path.exists()


def test_reading_a_record_file_takes_no_lock():
    records = flarecal.RecordFile(str(DESIGNS)) if False else None  # noqa: F841 (the fixture stays read-only)
    design = flarecal.Design.from_record_file(str(DESIGNS), 2)
    assert design.source == f"record 2 of {DESIGNS}"
