import os
import pathlib
import subprocess

import pytest

import flarecal

FIXTURES = pathlib.Path(__file__).resolve().parent.parent / "fixtures"
DESIGNS = FIXTURES / "designs.dat"
CLI = os.environ.get("FLARECAL_CLI", "flarecal-cli")


def cli(*args, **kwargs):
    """flarecal-cli with `args`; its completed process (stdout as bytes)."""
    env = dict(os.environ)
    env.setdefault("FLARECAL_HOME", kwargs.pop("home", "/nonexistent-flarecal-home"))
    return subprocess.run([CLI, *map(str, args)], capture_output=True, env=env, check=False, **kwargs)


def design_count():
    return DESIGNS.stat().st_size // 365


@pytest.fixture
def default():
    return flarecal.Design.default()
