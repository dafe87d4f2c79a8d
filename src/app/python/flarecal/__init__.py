"""Flarecal's horn loudspeaker model from Python.

The same core as the desktop program and ``flarecal-cli``: designs with the input window's
range checks and horn segment rules, the sweep from 10 Hz to 20 kHz with numpy arrays out,
record files with the program's locking and journal, the FRD/ZMA/CSV files and the design
search. The GIL is released while the core works.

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
