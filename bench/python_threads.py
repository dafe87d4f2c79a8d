"""Two Python threads sweeping at once against the same two sweeps one after the other.

    PYTHONPATH=build/default/python python3 bench/python_threads.py [ROUNDS]

Each sweep runs on one thread of its own (threads=1), so with the GIL released while the core
works, two threads take about half the time of two sweeps in a row on a machine with two free
cores. Prints both times per round and their ratio (parallel / sequential); rounds alternate.
"""

import statistics
import sys
import threading
import time

import flarecal

design = flarecal.Design.from_dict({"flares": ["HYP"], "S1": 100, "S2": 20000, "L12": 5000})


def one():
    flarecal.sweep(design, wavefront="isophase", threads=1)


def sequential():
    start = time.perf_counter()
    one()
    one()
    return time.perf_counter() - start


def parallel():
    start = time.perf_counter()
    threads = [threading.Thread(target=one) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return time.perf_counter() - start


rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
ratios = []
for _ in range(rounds):
    s = sequential()
    p = parallel()
    ratios.append(p / s)
    print(f"sequential {s * 1000:8.1f} ms   two threads {p * 1000:8.1f} ms   ratio {p / s:.2f}")
print(f"median ratio {statistics.median(ratios):.2f} (1.00: no overlap; 0.50: two cores fully used)")
