"""The driver library and the limits from Python, as the program and flarecal-cli have them."""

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
