"""The driver library and the limits from Python, as the program and flarecal-cli have them."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import pytest

import flarecal
from conftest import FIXTURES, cli


def test_a_data_sheet_is_imported_and_found(tmp_path):
    library = flarecal.DriverLibrary(str(tmp_path / "DRIVERS.DB"))
    assert len(library) == 0
    with pytest.raises(ValueError, match="maker"):
        library.import_file(str(FIXTURES / "ts-datasheet.md"))
    counts = library.import_file(str(FIXTURES / "ts-datasheet.md"), maker="Northwind", model="W10")
    assert counts == {"added": 1, "replaced": 0}
    (driver,) = library.list()
    assert (driver["maker"], driver["model"]) == ("Northwind", "W10")
    assert library.find(f"{driver['maker']}/{driver['model']}") == driver
    assert library.find("nobody/nothing") is None
    assert driver["fs"] is not None


def test_a_contradicting_driver_is_refused(tmp_path):
    library = flarecal.DriverLibrary(str(tmp_path / "DRIVERS.DB"))
    with pytest.raises(flarecal.FileError):
        library.add({"maker": "Acme", "model": "Bad", "Qts": "0.5", "Qes": "0.4", "Qms": "0.5"})
    with pytest.raises(ValueError, match="no parameter"):
        library.add({"maker": "Acme", "model": "X", "colour": "red"})
    assert len(library) == 0


def test_a_library_that_is_no_database_is_refused_untouched(tmp_path):
    path = tmp_path / "DRIVERS.DB"
    path.write_bytes(b"not a database at all\n" * 100)
    with pytest.raises(flarecal.FileError):
        flarecal.DriverLibrary(str(path))
    assert path.read_bytes() == b"not a database at all\n" * 100


def test_limits_equal_the_cli_table(default):
    result = flarecal.sweep(default)
    table = flarecal.limits(result, xmax=3.5, pe=100)
    done = cli("limits", "--masking", "off", "--xmax", "3.5", "--pe", "100", "--format", "csv")
    assert done.returncode == 0, done.stderr
    assert table["csv"].encode() == done.stdout
    assert len(table["frequency"]) == 532
    assert np.all(table["max_spl"] <= table["thermal_spl"] + 1e-9)
    assert any("Xmax" in line or "thermal" in line.lower() for line in table["summary"])
    unknown = flarecal.limits(result)
    assert np.isnan(unknown["max_spl"]).all()


def test_a_read_only_library_is_read_and_refuses_changes():
    """A library this user may not write: used, flagged read_only, and a change is refused with the
    core's sentence (a folder named with "ü" made that a UnicodeDecodeError)."""
    top = pathlib.Path(tempfile.mkdtemp())  # outside pytest's private folder, for the other user
    try:
        folder = top / "Lautsprecher ü"
        folder.mkdir()
        path = folder / "DRIVERS.DB"
        library = flarecal.DriverLibrary(str(path))
        library.import_file(str(FIXTURES / "ts-datasheet.md"), maker="Northwind", model="W10")
        assert not library.read_only
        del library
        top.chmod(0o755)
        folder.chmod(0o555)
        path.chmod(0o444)
        script = (
            "import sys, flarecal\n"
            "library = flarecal.DriverLibrary(sys.argv[1])\n"
            "print(library.read_only, len(library))\n"
            "for change in (lambda: library.add({'maker': 'Acme', 'model': 'X', 'fs': '30'}),\n"
            "               lambda: library.import_file(sys.argv[2], maker='Acme', model='Y')):\n"
            "    try:\n"
            "        change()\n"
            "    except flarecal.FileError as e:\n"
            "        print(e)\n"
        )
        # Root writes whatever the permissions say: the check then runs as nobody.
        user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []
        done = subprocess.run([*user, sys.executable, "-c", script, str(path), str(FIXTURES / "ts-datasheet.md")],
                              capture_output=True, text=True, check=False)
        assert done.returncode == 0, done.stderr
        sentence = f"The driver library {path} is read-only: its drivers can be used, but changes can't be saved."
        assert done.stdout.splitlines() == ["True 1", sentence, sentence]
    finally:
        for p in (top, *top.rglob("*")):
            p.chmod(0o755 if p.is_dir() else 0o644)
        shutil.rmtree(top)
