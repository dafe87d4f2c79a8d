#!/usr/bin/env python3
"""Independent computation of the horn data files used by tests/results/horndata_test.cpp.

Run from this folder: python3 horndata.py. It writes one <design>.txt per design below, byte for
byte as the program must write it, and prints the derived tractrix lengths it used. Written
separately from the C++ code: the row step is found by searching the 1-2-5 series, the
positions are exact decimals, and the six-decimal texts are made with the decimal module.
"""

import math
from decimal import Decimal, ROUND_HALF_UP

HEADING = "Length (cm)\tRadius (cm)\tArea (sq cm)\tAngle (deg)"
DEG = 180 / math.pi


def six(value):
    """Six decimals, half away from zero on the shortest decimal form, never -0.000000."""
    text = str(Decimal(repr(value)).quantize(Decimal("0.000001"), rounding=ROUND_HALF_UP))
    return "0.000000" if text == "-0.000000" else text


def step_for(length):
    """Smallest of 1, 2, 5 x 10^n (n = 1..4) not below the length, over 100; 1000 above 50000."""
    if length <= 10:
        return Decimal("0.1")
    for n in range(1, 5):
        for mantissa in (1, 2, 5):
            if length <= mantissa * 10 ** n:
                return Decimal(mantissa) * Decimal(10) ** (n - 2)
    return Decimal(1000)


def positions(length):
    step = step_for(length)
    i = 0
    while True:
        x = float(step * i)
        if x >= length:
            yield length
            return
        yield x
        i += 1


def conical(s1, s2, length):
    r1, r2 = math.sqrt(s1 / math.pi), math.sqrt(s2 / math.pi)
    angle = math.atan((r2 - r1) / length) * DEG
    for x in positions(length):
        r = r1 + x * (r2 - r1) / length
        yield x, r, math.pi * r * r, angle


def exponential(s1, s2, length):
    m = math.log(s2 / s1) / length
    for x in positions(length):
        area = s1 * math.exp(m * x)
        r = math.sqrt(area / math.pi)
        yield x, r, area, math.atan(m / 2 * r) * DEG


def hyperbolic(s1, s2, length, t):
    if t == 99999.99:
        yield from conical(s1, s2, length)
        return
    p, q, u = 1 + t, -math.sqrt(4 * s2 / s1), 1 - t
    k = math.log((-q + math.sqrt(q * q - 4 * p * u)) / (2 * p)) / length
    r1 = math.sqrt(s1 / math.pi)
    for x in positions(length):
        grow, decay = math.exp(k * x), math.exp(-k * x)
        total = (1 + t) * grow + (1 - t) * decay
        area = s1 / 4 * total * total
        slope = r1 / 2 * (k * (1 + t) * grow - k * (1 - t) * decay)
        yield x, math.sqrt(area / math.pi), area, math.atan(slope) * DEG


def full_mouth(velocity, f12):
    rm = velocity / (2 * math.pi * f12)
    return math.floor(100 * math.pi * rm * rm) / 100


def distance(r, rm):
    w = math.sqrt(rm * rm - r * r)
    return rm * math.log((rm + w) / r) - w


def tractrix_length(s1, s2, velocity, f12):
    """L12 as the rules show it: X(r1) - X(r2) on the cut full mouth, rounded to two decimals."""
    rm = math.sqrt(full_mouth(velocity, f12) / math.pi)
    exact = distance(math.sqrt(s1 / math.pi), rm) - distance(math.sqrt(s2 / math.pi), rm)
    return float(Decimal(repr(exact)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))


def tractrix(s1, length, velocity, f12):
    sm = full_mouth(velocity, f12)
    rm = math.sqrt(sm / math.pi)
    t1 = distance(math.sqrt(s1 / math.pi), rm)
    for x in positions(length):
        lo, hi = s1, sm
        while True:
            mid = (lo + hi) / 2
            if t1 - distance(math.sqrt(mid / math.pi), rm) < x:
                lo = mid
            else:
                hi = mid
            if abs(lo - hi) < 0.00001:
                break
        r = math.sqrt(mid / math.pi)
        angle = math.asin(r / rm) * DEG
        yield x, r, mid, 90.0 if 90 - angle < 0.01 else angle


def write(name, blocks):
    blocks = [list(rows) for rows in blocks]
    lines = []
    for number, rows in enumerate(blocks):
        if number:
            lines.append("")
        lines.append(HEADING)
        lines.extend("\t".join(six(v) for v in row) for row in rows)
    with open(name + ".txt", "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    print(name + ".txt", "rows per block:", [len(rows) for rows in blocks])


def main():
    c = 34400.0
    # Segment 1 exponential over 150 cm (step 2, 76 rows), segment 2 conical over 20 cm (step 0.2, 101 rows).
    write("twosegment", [exponential(50.0, 1000.0, 150.0), conical(1000.0, 2000.0, 20.0)])
    # Steps 1 (100 cm), 0.2 (11 cm), 0.1 with a last row cut back to L (0.35 cm) and 1000 (60000 cm).
    write("foursegment", [conical(100.0, 200.0, 100.0), exponential(200.0, 300.0, 11.0),
                          exponential(300.0, 310.0, 0.35), conical(310.0, 400.0, 60000.0)])
    write("hyperbolic", [hyperbolic(80.0, 2500.0, 90.0, 0.6)])
    write("hypsine", [hyperbolic(80.0, 2500.0, 90.0, 3.0)])
    write("hypconical", [hyperbolic(80.0, 2500.0, 90.0, 99999.99)])
    for name, f12, s1, s2 in (("tractrixfull", 300.0, 50.0, None), ("tractrixpart", 300.0, 50.0, 1000.0)):
        s2 = full_mouth(c, f12) if s2 is None else s2
        length = tractrix_length(s1, s2, c, f12)
        print(name, "S2 =", "%.2f" % s2, "L12 =", "%.2f" % length)
        write(name, [tractrix(s1, length, c, f12)])


if __name__ == "__main__":
    main()
