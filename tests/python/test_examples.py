"""The examples run as a user runs them."""

import os
import pathlib
import subprocess
import sys

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


def run(script, *args, cwd):
    return subprocess.run([sys.executable, str(EXAMPLES / script), *args], cwd=cwd, capture_output=True,
                          text=True, env=dict(os.environ, MPLBACKEND="Agg"), check=False)


def test_sweep_plot_writes_a_png(tmp_path):
    done = run("sweep_plot.py", "--out", "plot.png", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "plot.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_fit_horn_finds_the_measured_lengths(tmp_path):
    done = run("fit_horn.py", "--out", "fitted.frd", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert "best: L12 20.00 cm, L23 170.00 cm" in done.stdout, done.stdout
    assert (tmp_path / "fitted.frd").read_text().startswith("* Flarecal")
