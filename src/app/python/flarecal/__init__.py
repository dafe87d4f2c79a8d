"""Flarecal's horn loudspeaker model from Python.

The same core as the desktop program and ``flarecal-cli``: designs with the input window's
range checks and horn segment rules, the sweep from 10 Hz to 20 kHz with numpy arrays out,
record files with the program's locking and journal, the FRD/ZMA/CSV files and the design
search. The GIL is released while the core works.

A library depends on no settings file: ``sweep`` and ``optimize`` take the masking (default
off) and the wavefront from their keywords only, where Calculate and ``flarecal-cli`` read the
data folder's settings file for what they are not told (and mask by default, the answer the
masking question offers).

    >>> import flarecal
    >>> r = flarecal.sweep(flarecal.Design.default())
    >>> r.spl[:3]
"""

from ._flarecal import (  # noqa: F401
    CalculationError,
    Design,
    DesignRefused,
    DriverLibrary,
    FileError,
    RecordFile,
    Result,
    __version__,
    horn_profile,
    limits,
    optimize,
    sweep,
)

__all__ = [
    "CalculationError",
    "Design",
    "DesignRefused",
    "DriverLibrary",
    "FileError",
    "RecordFile",
    "Result",
    "horn_profile",
    "limits",
    "optimize",
    "sweep",
    "to_dataframe",
]

import json as _json

COLUMNS = ("frequency", "ra", "xa", "spl", "ze", "xd", "rel", "xel", "spl_phase", "impedance_phase")


def to_dataframe(result):
    """The result's columns as a pandas DataFrame indexed by frequency (pandas must be installed)."""
    import pandas

    frame = pandas.DataFrame({name: getattr(result, name) for name in COLUMNS})
    return frame.set_index("frequency")


def _result_to_dataframe(self):
    return to_dataframe(self)


_result_to_dataframe.__doc__ = to_dataframe.__doc__
Result.to_dataframe = _result_to_dataframe


def _design_from_json(text, base=None):
    """The default record (or ``base``) with the fields of a JSON object typed in, by name."""
    fields = _json.loads(text)
    if not isinstance(fields, dict):
        raise ValueError("a design in JSON is an object of field names and values")
    return Design.from_dict(fields, base)


def _design_to_json(self):
    """Every field's text by name, and the flare labels, as a JSON object."""
    fields = self.to_dict()
    fields["flares"] = [label.rstrip(":") for label in self.flares]
    return _json.dumps(fields, ensure_ascii=False)


Design.from_json = staticmethod(_design_from_json)
Design.to_json = _design_to_json
