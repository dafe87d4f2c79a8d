"""The design search from Python: the CLI's problem, its checks, a callback per improvement."""

import pytest

import flarecal


def test_a_level_target_is_found_and_reported(default):
    seen = []
    found = flarecal.optimize(
        default, free=["L23"], band=(200, 800), flattest=True, evaluations=300, starts=2, threads=2,
        callback=seen.append,
    )
    assert found["best"] is not None
    assert seen and seen[-1]["objective"] == pytest.approx(found["best"]["objective"])
    best = found["best"]["design"]
    assert best.calculable
    assert best["Comment"].startswith("flattest 200-800 Hz")
    assert found["evaluations"] <= 300


def test_the_same_seed_gives_the_same_design_at_any_thread_count(default):
    runs = [
        flarecal.optimize(default, free={"L23": (100, 200)}, band=(200, 800), flattest=True, evaluations=200,
                          starts=2, threads=threads, seed=7)
        for threads in (1, 2)
    ]
    assert runs[0]["best"]["design"].to_dict() == runs[1]["best"]["design"].to_dict()


@pytest.mark.parametrize(
    "kwargs,message",
    [
        ({"free": ["XYZ"], "band": (100, 1000), "flattest": True}, "No field is called 'XYZ'"),
        ({"free": ["exp"], "band": (100, 1000), "flattest": True}, "name that field L23"),
        ({"free": ["SD"], "band": (100, 1000), "flattest": True}, ""),
        ({"free": ["L23"], "band": (100, 1000)}, "one objective"),
        ({"free": ["L23"], "band": (100, 1000), "flattest": True, "level": 90}, "one objective"),
        ({"free": ["L23"], "band": (float("nan"), 1000), "flattest": True}, "finite"),
        ({"free": ["L23"], "band": (100, 1000), "target": ([100, 50], [90, 90])}, "rise"),
        ({"free": ["L23"], "band": (100, 1000), "target": "/nonexistent.frd"}, ""),
        ({"free": ["L23"], "band": (100, 1000), "flattest": True, "max_length": -5}, "The longest horn must be more than 0"),
    ],
)
def test_a_bad_problem_raises_value_error(default, kwargs, message):
    with pytest.raises(ValueError, match=message):
        flarecal.optimize(default, evaluations=50, **kwargs)


def test_an_exception_in_the_callback_stops_the_search(default):
    def stop(improvement):
        raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        flarecal.optimize(default, free=["L23"], band=(200, 800), flattest=True, evaluations=2000, callback=stop)
