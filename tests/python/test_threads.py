"""The GIL is released while the core works, so Python threads run beside a sweep."""

import threading

import flarecal


def long_horn():
    # A finite hyperbolic-exponential horn, whose sweep builds a long sub-segment table.
    return flarecal.Design.from_dict({"flares": ["HYP"], "S1": 100, "S2": 20000, "L12": 5000})


def test_python_runs_while_a_sweep_works():
    design = long_horn()
    assert design.calculable, design.message
    done = threading.Event()

    def work():
        for _ in range(3):
            flarecal.sweep(design, wavefront="isophase", threads=1)
        done.set()

    worker = threading.Thread(target=work)
    spins = 0
    worker.start()
    while not done.is_set():
        spins += 1
    worker.join()
    # With the GIL held for a sweep, this thread would get a turn only between the sweeps.
    assert spins > 10000


def test_two_threads_get_the_same_results():
    design = long_horn()
    results = [None, None]

    def work(k):
        results[k] = flarecal.sweep(design, wavefront="plane", threads=1).spl

    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert (results[0] == results[1]).all()
