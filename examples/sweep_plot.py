"""Sweep a design and plot its SPL and electrical impedance with matplotlib.

    python3 examples/sweep_plot.py [RECORD_FILE [RECORD]] [--out plot.png]

Without a record file it plots the built-in default record.
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import flarecal  # noqa: E402

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("file", nargs="?", help="a record file")
parser.add_argument("record", nargs="?", type=int, default=1)
parser.add_argument("--out", default="sweep.png", help="the PNG to write")
args = parser.parse_args()

design = flarecal.Design.from_record_file(args.file, args.record) if args.file else flarecal.Design.default()
result = flarecal.sweep(design, wavefront="plane")

figure, (spl, impedance) = plt.subplots(2, 1, sharex=True, figsize=(8, 6))
spl.semilogx(result.frequency, result.spl)
spl.set_ylabel("SPL at 1 m (dB)")
spl.set_title(design["Comment"] or design.source)
impedance.semilogx(result.frequency, result.ze, label="|Ze|")
impedance.set_ylabel("Impedance (ohm)")
impedance.set_xlabel("Frequency (Hz)")
phase = impedance.twinx()
phase.semilogx(result.frequency, result.impedance_phase, color="tab:orange", linewidth=0.8)
phase.set_ylabel("Phase (degrees)")
for axes in (spl, impedance):
    axes.grid(True, which="both", linewidth=0.3)
figure.tight_layout()
figure.savefig(args.out, dpi=100)
print(f"{args.out}: {design.source}, SPL {result.spl.min():.1f} to {result.spl.max():.1f} dB")
