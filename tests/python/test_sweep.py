"""The sweep from Python equals flarecal-cli's, number for number and file for file."""

import csv

import numpy as np
import pytest

import flarecal
from conftest import DESIGNS, FIXTURES, cli


def fixture_runs():
    """(design, record, wavefront, masking) of every run the golden table holds."""
    runs = []
    with open(FIXTURES / "designs_golden.tsv", newline="") as table:
        for row in csv.reader((line for line in table if not line.startswith("#")), delimiter="\t"):
            run = (row[0], int(row[1]), row[2], row[3])
            if run not in runs:
                runs.append(run)
    return runs


RUNS = fixture_runs()


def run_args(record, wavefront, masking):
    args = ["--data-file", DESIGNS, "--record", record, "--masking", masking]
    if wavefront != "-":
        args += ["--wavefront", wavefront]
    return args


def sweep_of(record, wavefront, masking):
    design = flarecal.Design.from_record_file(str(DESIGNS), record)
    return flarecal.sweep(design, masking=masking == "on", wavefront=None if wavefront == "-" else wavefront)


@pytest.mark.parametrize("name,record,wavefront,masking", RUNS, ids=[r[0] for r in RUNS])
def test_sweep_equals_cli_for_every_fixture_design(name, record, wavefront, masking):
    cli_run = cli("calc", *run_args(record, wavefront, masking))
    assert cli_run.returncode == 0, cli_run.stderr
    lines = cli_run.stdout.decode().splitlines()[1:]
    table = np.array([[float(v) for v in line.split("\t")] for line in lines])
    result = sweep_of(record, wavefront, masking)
    columns = [result.frequency, result.ra, result.xa, result.spl, result.ze, result.xd]
    for k, column in enumerate(columns):
        assert column.dtype == np.float64
        assert np.array_equal(column, table[:, k]), (name, k)


@pytest.mark.parametrize("fmt", ["frd", "zma", "csv", "txt"])
def test_files_equal_the_cli_files(fmt):
    for name, record, wavefront, masking in RUNS[:6]:
        cli_run = cli("calc", *run_args(record, wavefront, masking), "--format", fmt)
        assert cli_run.returncode == 0, cli_run.stderr
        result = sweep_of(record, wavefront, masking)
        text = {"frd": result.to_frd, "zma": result.to_zma, "csv": result.to_csv, "txt": result.to_chart_data}[fmt]()
        assert text.encode() == cli_run.stdout, name


def test_sample_equals_cli_at(default):
    result = flarecal.sweep(default)
    for f in (100, 500, 440.6):
        cli_run = cli("calc", "--masking", "off", "--at", f)
        assert cli_run.returncode == 0, cli_run.stderr
        values = [float(v) for v in cli_run.stdout.decode().splitlines()[1].split("\t")]
        point = result.at(f)
        got = [point[k] for k in ("frequency", "ra", "xa", "spl", "ze", "xd")]
        assert [f"{v:.6f}" for v in got] == [f"{v:.6f}" for v in values]


def test_threads_give_the_same_result(default):
    one = flarecal.sweep(default, threads=1)
    every = flarecal.sweep(default, threads=0)
    for column in flarecal.COLUMNS:
        assert np.array_equal(getattr(one, column), getattr(every, column))


def test_columns_are_read_only(default):
    result = flarecal.sweep(default)
    with pytest.raises(ValueError):
        result.spl[0] = 0


def test_dataframe(default):
    pandas = pytest.importorskip("pandas")
    frame = flarecal.sweep(default).to_dataframe()
    assert isinstance(frame, pandas.DataFrame)
    assert frame.index.name == "frequency"
    assert list(frame.columns) == list(flarecal.COLUMNS[1:])
    assert len(frame) == 532


def test_written_files_equal_the_returned_text(default, tmp_path):
    result = flarecal.sweep(default)
    target = tmp_path / "default.frd"
    link = tmp_path / "link.frd"
    target.write_text("old")
    link.symlink_to(target)
    assert result.to_frd(str(link)) is None
    assert link.is_symlink()  # the link stays a link; the file it names is replaced
    assert target.read_bytes() == result.to_frd().encode()


def test_horn_profile_equals_the_xy_export(default):
    x, r = flarecal.horn_profile(default)
    cli_run = cli("export", "--horn", "--format", "xy-mm")
    assert cli_run.returncode == 0, cli_run.stderr
    rows = [line.split(" ") for line in cli_run.stdout.decode().splitlines()]
    assert [f"{a:.4f}" for a in x] == [row[0] for row in rows]
    assert [f"{b:.4f}" for b in r] == [row[1] for row in rows]
    assert np.all(np.diff(x) > 0)
