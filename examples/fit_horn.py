"""Fit a horn to a measured FRD file with the design search.

    python3 examples/fit_horn.py [MEASURED.frd] [--out fitted.frd]

Without a file it makes its own "measurement": the default record with its exponential segment
lengthened to 170 cm, written as FRD. Then it starts from the default record and lets the search
find the two segment lengths that match the measurement from 100 Hz to 1 kHz.
"""

import argparse
import os
import tempfile

import flarecal

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("measured", nargs="?", help="an FRD file")
parser.add_argument("--out", default="fitted.frd", help="the FRD file of the fitted design")
args = parser.parse_args()

measured = args.measured
if measured is None:
    truth = flarecal.Design.from_dict({"L23": 170, "Comment": "the measured horn"})
    measured = os.path.join(tempfile.mkdtemp(), "measured.frd")
    flarecal.sweep(truth).to_frd(measured)


def report(improvement):
    print(f"  {improvement['evaluations']:5d} evaluations: RMS {improvement['objective']:.3f} dB, "
          f"L12 {improvement['design'].text('L12')}, L23 {improvement['design'].text('L23')}")


start = flarecal.Design.default()
print(f"fitting {measured} from {start.source}")
found = flarecal.optimize(start, free=["L12", "L23"], band=(100, 1000), target=measured, evaluations=1500,
                          starts=4, seed=1, callback=report)
best = found["best"]
if best is None:
    raise SystemExit("no design kept every limit")
print(f"best: L12 {best['design'].text('L12')} cm, L23 {best['design'].text('L23')} cm, "
      f"RMS {best['objective']:.3f} dB after {found['evaluations']} evaluations")
flarecal.sweep(best["design"]).to_frd(args.out)
print(f"{args.out} written")
