"""Inputs the core's fuzz targets were seeded with, fed to the module: exceptions, never a crash."""

import pathlib

import flarecal

CORPUS = pathlib.Path(__file__).resolve().parents[2] / "fuzz" / "corpus"


def records():
    for folder in ("record", "recordfile", "commit", "model"):
        for path in sorted((CORPUS / folder).glob("*")):
            data = path.read_bytes()
            for start in range(0, max(len(data), 1), 365):
                chunk = data[start : start + 365]
                yield path.name, chunk.ljust(365, b" ")


def test_corpus_records_never_crash():
    swept = 0
    for name, record in records():
        try:
            design = flarecal.Design.from_record(record)
        except ValueError:
            continue
        for field in flarecal.Design.names():
            design.text(field)
        try:
            result = flarecal.sweep(design, wavefront="plane", threads=1)
        except (flarecal.DesignRefused, flarecal.CalculationError, ValueError):
            continue
        assert len(result.spl) == 532, name
        result.to_frd()
        result.at(1000)
        swept += 1
    assert swept > 0


def test_field_texts_never_crash(default):
    texts = ["", " ", "-", "1e400", "-1e400", "0x10", "1,2,3", "\x00", "ü", "9" * 200, "1e-400", "+.5", "5."]
    for name in flarecal.Design.names():
        for text in texts:
            try:
                default[name] = text
            except ValueError:
                pass
    default.to_record()
