#!/usr/bin/env python3
"""Independent reference computation of Flarecal's acoustic model.

Written apart from the C++ model and in another style: complex numbers throughout, and the horn
segments solved from their wave equations (spherical waves in a cone, Webster's equation in an
exponential segment, each fitted to the mouth load) instead of the closed real-valued formulas
the program uses. Running it writes, next to the C++ tests,

    tests/fixtures/designs.dat          a record file of test designs (365-byte records)
    tests/fixtures/designs_golden.tsv   what each design must give, to six decimals

The CLI test runs flarecal-cli on every record of the file and compares with the table.
Usage: python3 tests/reference/flare_reference.py
"""

import cmath
import math
import os
from decimal import ROUND_HALF_UP, Decimal

PI = 4 * math.atan(1)
SWEEP_POINTS = 532  # one per 15-twip pixel from 10 Hz: x = 0, 15, ... <= 7972, decade 2415 twips


# ---------------------------------------------------------------------------------------------
# Field texts, as the input window shows them

def decimal_of(value):
    return Decimal(repr(float(value)))


def fixed(value, places):
    """Half away from zero on the shortest decimal form; no minus sign on a zero."""
    quantum = Decimal(1).scaleb(-places)
    d = decimal_of(value).quantize(quantum, rounding=ROUND_HALF_UP)
    if d == 0:
        d = abs(d)
    return f"{d:.{places}f}"


def exponent_text(value):
    """Pattern 0.00E-00: two decimals, exponent of two digits, its sign only when negative."""
    d = decimal_of(value)
    if d == 0:
        return "0.00E00"
    exponent = d.adjusted()
    mantissa = (d.scaleb(-exponent)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    if abs(mantissa) >= 10:
        mantissa = (mantissa / 10).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
        exponent += 1
    sign = "-" if exponent < 0 else ""
    return f"{mantissa:.2f}E{sign}{abs(exponent):02d}"


def field_text(index, value):
    if index == 0:
        text = fixed(value, 1) + " x Pi"
    elif index == 2:
        text = fixed(value, 6)
    elif index == 21:
        text = exponent_text(value)
    else:
        text = fixed(value, 2)
    return text.rjust(8)


def value_of(text):
    return float(text.strip().replace(",", "."))


# ---------------------------------------------------------------------------------------------
# Designs

DRIVER = {20: 855.3, 21: 3.31e-4, 22: 83.4, 23: 7.1, 24: 15.9, 25: 3, 26: 1, 27: 2.83}
AIR = {1: 34400, 2: 0.001205}


def design(name, ang, horn, labels, chambers, driver=None, wavefront=None, masking=False, at=(), air=None):
    """horn: {field index: value} for fields 4 to 19; labels: captions of fields 6, 10, 14, 18;
    chambers: VRC (litres), FR, VTC, LRC, TAL, ATC."""
    values = [0.0] * 34
    values[0] = ang
    for index, value in {**AIR, **(air or {}), **DRIVER, **(driver or {}), **horn}.items():
        values[index] = value
    for index, value in zip((28, 29, 30, 31, 32, 33), chambers):
        values[index] = value
    return {
        "name": name,
        "texts": [field_text(i, v) for i, v in enumerate(values)],
        "labels": list(labels),
        "wavefront": wavefront,
        "masking": masking,
        "at": list(at),
    }


def tractrix_full_mouth(F12, c):
    """The full-mouth area pi a², a = c / (2 pi F12), cut (not rounded) to two decimals."""
    a = c / (2 * PI * F12)
    return math.floor(100 * PI * a * a) / 100


def tractrix_length(S1, S2, F12, c):
    """The axial length the tractrix rule derives, from the radius of the cut full mouth."""
    a = math.sqrt(tractrix_full_mouth(F12, c) / PI)
    X = lambda r: a * math.acosh(a / r) - math.sqrt(a * a - r * r)
    return X(math.sqrt(S1 / PI)) - X(math.sqrt(S2 / PI))


PLAIN = ("L23:", "L34:", "L45:")
DEFAULT_HORN = {4: 150, 5: 300, 6: 20, 8: 300, 9: 4500, 10: 150}
DEFAULT_CHAMBERS = (43, 40, 3000, 20, 4, 855.3)

# An exponential segment 100 to 10660.78 sq cm over 112.06 cm in air of 34080.07 cm/s: at 113 Hz
# 4k² equals m² exactly in double arithmetic, so the segment is evaluated exactly at its cutoff.
AT_CUTOFF = {4: 100, 5: 10660.78, 6: 112.06}
AT_CUTOFF_AIR = {1: 34080.07}
AT_CUTOFF_HZ = 113

TRA_FULL = tractrix_full_mouth(120, 34400)

DESIGNS = [
    design("Default", 0.5, DEFAULT_HORN, ("CON:", "EXP:", "L34:", "L45:"), DEFAULT_CHAMBERS,
           at=(1, 100, 500, 20000)),
    design("DefaultMasked", 0.5, DEFAULT_HORN, ("CON:", "EXP:", "L34:", "L45:"), DEFAULT_CHAMBERS,
           masking=True, at=(100, 900)),
    design("DirectRadiatorLinedBox", 4, {4: 855.3}, ("L12:",) + PLAIN, (50, 40, 0, 30, 3, 0),
           at=(20, 1000, 3000)),
    design("DirectRadiatorMaskedBoxIgnoresThroatChamber", 0.5, {4: 855.3}, ("L12:",) + PLAIN,
           (20, 0, 500, 25, 0, 300), masking=True, at=(45,)),
    design("ConicalOpenRear", 2, {4: 50, 5: 2000, 6: 80}, ("CON:",) + PLAIN, (0, 0, 0, 0, 0, 0),
           at=(300,)),
    design("ExponentialUnlinedRear", 4, {4: 80, 5: 6000, 6: 120}, ("EXP:",) + PLAIN,
           (30, 40, 500, 25, 0, 300), at=(60,)),
    design("ExponentialLiningWithoutResistance", 1, {4: 80, 5: 6000, 6: 120}, ("EXP:",) + PLAIN,
           (30, 0, 500, 25, 5, 300), at=(60,)),
    design("Cylindrical", 2, {4: 200, 5: 200, 6: 60}, ("EXP:",) + PLAIN, (10, 0, 0, 20, 0, 0),
           at=(150,)),
    design("ExponentialAtCutoff", 2, AT_CUTOFF, ("EXP:",) + PLAIN, (0, 0, 0, 0, 0, 0),
           air=AT_CUTOFF_AIR, at=(AT_CUTOFF_HZ,)),
    design("FourSegmentsMasked", 1,
           {4: 100, 5: 250, 6: 30, 8: 250, 9: 900, 10: 50, 12: 900, 13: 1500, 14: 25,
            16: 1500, 17: 8000, 18: 90},
           ("CON:", "EXP:", "CON:", "EXP:"), (40, 30, 800, 30, 3, 400), masking=True, at=(250,)),
    design("UntypedSegmentPassedOver", 2, {4: 100, 5: 400, 6: 40, 8: 400, 9: 2000, 10: 60},
           ("EXP:", "L23:", "L34:", "L45:"), (0, 0, 0, 0, 0, 0), at=(400,)),
    design("InfiniteConical", 0, {4: 100, 5: 400, 6: 40}, ("CON:",) + PLAIN, (0, 0, 0, 0, 0, 0),
           at=(120,)),
    design("InfiniteExponentialAfterCone", 0, DEFAULT_HORN, ("CON:", "EXP:", "L34:", "L45:"),
           (43, 40, 0, 20, 4, 0), at=(30, 300)),
    design("InfiniteExponentialAtCutoff", 0, AT_CUTOFF, ("EXP:",) + PLAIN, (0, 0, 0, 0, 0, 0),
           air=AT_CUTOFF_AIR, at=(AT_CUTOFF_HZ,)),
    design("HyperbolicPlane", 2, {4: 100, 5: 5000, 6: 120, 11: 0.6}, ("HYP:",) + PLAIN,
           (40, 30, 600, 30, 3, 400), wavefront="plane", at=(80,)),
    design("HyperbolicIsophase", 2, {4: 100, 5: 5000, 6: 120, 11: 0.6}, ("HYP:",) + PLAIN,
           (40, 30, 600, 30, 3, 400), wavefront="isophase", at=(80,)),
    design("HyperbolicInfinite", 0, {4: 100, 5: 5000, 6: 120, 11: 0.6}, ("HYP:",) + PLAIN,
           (40, 30, 600, 30, 3, 400), at=(40, 400)),
    design("HyperbolicCatenoidal", 4, {4: 120, 5: 4000, 6: 100, 11: 0}, ("HYP:",) + PLAIN,
           (0, 0, 0, 0, 0, 0), wavefront="isophase", at=(200,)),
    design("HyperbolicExponential", 1, {4: 120, 5: 4000, 6: 100, 11: 1}, ("HYP:",) + PLAIN,
           (0, 0, 0, 0, 0, 0), wavefront="isophase", at=(200,)),
    design("HyperbolicSine", 2, {4: 120, 5: 4000, 6: 100, 11: 2.5}, ("HYP:",) + PLAIN,
           (0, 0, 0, 0, 0, 0), wavefront="isophase", at=(200,)),
    design("HyperbolicCylindrical", 2, {4: 300, 5: 300, 6: 80, 11: 1}, ("HYP:",) + PLAIN,
           (0, 0, 0, 0, 0, 0), wavefront="isophase", at=(200,)),
    design("Tractrix", 2, {4: 100, 5: 3000, 6: tractrix_length(100, 3000, 120, 34400), 7: 120},
           ("TRA:",) + PLAIN, (30, 40, 400, 25, 3, 300), at=(150,)),
    design("TractrixFullMouth", 2, {4: 100, 5: TRA_FULL, 6: tractrix_length(100, TRA_FULL, 120, 34400), 7: 120},
           ("TRA:",) + PLAIN, (0, 0, 0, 0, 0, 0), at=(150,)),
    design("NoDriveVoltage", 0.5, DEFAULT_HORN, ("CON:", "EXP:", "L34:", "L45:"), DEFAULT_CHAMBERS,
           driver={27: 0}, at=(100,)),
]


# ---------------------------------------------------------------------------------------------
# The model

def piston(area, k):
    """Baffled piston: R = 1 - 2 J1(u)/u, X = 2 H1(u)/u with u = 2ka; power series below 16,
    the leading asymptotic forms from 16 on."""
    a = math.sqrt(area / PI)
    u = 2 * k * a
    if u < 16:
        h = u / 2
        j1, n = 0.0, 0
        while True:
            term = (-1) ** n * h ** (2 * n + 1) / (math.factorial(n) * math.factorial(n + 1))
            j1 += term
            n += 1
            if n > 1 and abs(term) < 1e-12:
                break
        h1, n = 0.0, 0
        while True:
            term = (-1) ** n * h ** (2 * n + 2) / (math.gamma(n + 1.5) * math.gamma(n + 2.5))
            h1 += term
            n += 1
            if n > 1 and abs(term * u * PI / 2) < 1e-12:
                break
    else:
        j1 = math.sqrt(2 / (PI * u)) * math.sin(u - PI / 4)
        h1 = (2 / PI) * (1 - math.sqrt(PI / (2 * u)) * math.cos(u - PI / 4))
    return complex(1 - 2 * j1 / u, 2 * h1 / u)


def fit(z_mouth, p, v, x_mouth, x_throat):
    """Two wave solutions p = p0 + B p1, rho c u = v0 + B v1; fit B to the mouth load and
    return the normalised impedance p / (rho c u) at the throat."""
    (p0, p1), (v0, v1) = p(x_mouth), v(x_mouth)
    B = (z_mouth * v0 - p0) / (p1 - z_mouth * v1)
    (p0, p1), (v0, v1) = p(x_throat), v(x_throat)
    z = (p0 + B * p1) / (v0 + B * v1)
    # A lossless segment keeps a purely reactive load reactive; the fit would leave 1e-17 of
    # rounding noise in the resistance, which the radiated power would turn into a random SPL.
    return complex(0, z.imag) if z_mouth.real == 0 else z


def cone(z, S_throat, S_mouth, L, k):
    """Spherical waves (e^{-jkx} and e^{jkx})/x between the apex distances of throat and mouth."""
    r1, r2 = math.sqrt(S_throat / PI), math.sqrt(S_mouth / PI)
    if r1 == r2:
        raise ZeroDivisionError("conical segment with equal areas")
    x1 = r1 * L / (r2 - r1)
    out = lambda x: cmath.exp(-1j * k * x)
    back = lambda x: cmath.exp(1j * k * x)
    p = lambda x: (out(x) / x, back(x) / x)
    # rho c u = -(dp/dx) / (jk)
    v = lambda x: (out(x) * (1j * k / x + 1 / x ** 2) / (1j * k), back(x) * (-1j * k / x + 1 / x ** 2) / (1j * k))
    return fit(z, p, v, x1 + L, x1)


def webster(z, S_throat, S_mouth, L, k):
    """Webster's equation for S = S_throat e^{mx}: p = e^{-mx/2} (e^{-jbx}, e^{jbx}) with
    b² = k² - m²/4, complex below cutoff; p = e^{-mx/2} (1, x) exactly at cutoff."""
    m = math.log(S_mouth / S_throat) / L
    decay = lambda x: math.exp(-m * x / 2)
    if 4 * k * k == m * m:
        p = lambda x: (decay(x), decay(x) * x)
        v = lambda x: (decay(x) * (m / 2) / (1j * k), decay(x) * (m / 2 * x - 1) / (1j * k))
    else:
        b = cmath.sqrt(k * k - m * m / 4)
        p = lambda x: (decay(x) * cmath.exp(-1j * b * x), decay(x) * cmath.exp(1j * b * x))
        v = lambda x: (decay(x) * cmath.exp(-1j * b * x) * (m / 2 + 1j * b) / (1j * k),
                       decay(x) * cmath.exp(1j * b * x) * (m / 2 - 1j * b) / (1j * k))
    return fit(z, p, v, L, 0.0)


def infinite_cone(S_throat, S_mouth, L, k):
    r1, r2 = math.sqrt(S_throat / PI), math.sqrt(S_mouth / PI)
    jkx = 1j * k * r1 * L / (r2 - r1)
    return jkx / (1 + jkx)


def infinite_exponential(S_throat, S_mouth, L, k):
    """The outgoing (or, below cutoff, decaying) wave alone: z = jk / (m/2 + jb)."""
    m = math.log(S_mouth / S_throat) / L
    if 4 * k * k - m * m < 0:
        return 1j * k / (m / 2 + math.sqrt(m * m / 4 - k * k))
    return 1j * k / (m / 2 + 1j * math.sqrt(k * k - m * m / 4))


def hyp_flare(S1, S2, L, T):
    """m with S1 (cosh mL + T sinh mL)² = S2: e^{mL} is the larger root of
    (1 + T) y² - 2 sqrt(S2/S1) y + (1 - T) = 0."""
    g = math.sqrt(S2 / S1)
    return math.log((g + math.sqrt(g * g - (1 + T) * (1 - T))) / (1 + T)) / L


def hyp_table(S1, S2, L, T, c, ang, plane):
    n = max(int(42000 * L / c) + 1, 100)
    if n > 32767:
        raise OverflowError("sub-segment count")
    m = hyp_flare(S1, S2, L, T)
    r0 = math.sqrt(2 * S1 / ang / PI)
    q = 0 if plane else (1 if T < 1 else 1 / T)
    areas, lengths = [PI * r0 * r0], [None]
    x_prev = s = h_prev = 0.0
    r_prev = r0
    for i in range(1, n + 1):
        x = i * L / n
        r = r0 * (math.cosh(m * x) + T * math.sinh(m * x))
        s += math.hypot(r - r_prev, x - x_prev)
        h = s - x
        lengths.append((x - x_prev) + q * (h - h_prev))
        areas.append(PI * (r * r + (q * h) ** 2))
        x_prev, r_prev, h_prev = x, r, h
    return areas, lengths


def tractrix_table(S1, S2, F12, c, ang):
    a = c / (2 * PI * F12)
    X = lambda r: a * math.acosh(a / r) - math.sqrt(a * a - r * r)
    r1, r2 = math.sqrt(S1 / PI), math.sqrt(S2 / PI)
    scale = math.sqrt(2 / ang)
    areas, lengths = [2 * S1 / ang], [None]
    rs_prev, X_prev, s, h_prev = r1 * scale, X(r1), 0.0, 0.0
    for i in range(1, 101):
        r = r1 + i * (r2 - r1) / 100
        rs, Xi = r * scale, X(r)
        s += math.hypot(rs - rs_prev, X_prev - Xi)
        h = s - (X(r1) - Xi)
        lengths.append((X_prev - Xi) + (h - h_prev))
        areas.append(PI * (rs * rs + h * h))
        rs_prev, X_prev, h_prev = rs, Xi, h
    return areas, lengths


class Model:
    def __init__(self, d):
        t = d["texts"]
        self.fields = [value_of(t[0][:3])] + [value_of(x) for x in t[1:]]  # ANG: its first three characters
        self.labels = d["labels"]
        self.infinite = self.fields[0] == 0
        self.ANG = 4 if self.infinite else self.fields[0]
        f = self.fields
        self.c, self.rho = f[1], f[2]
        self.SD, self.CMS, self.MMD, self.RE = f[20], f[21] * 1e-3, f[22], f[23]
        self.BL, self.RMS, self.LE, self.VIN = f[24] * 1e6, f[25] * 1e3, f[26] * 1e-3, f[27]
        self.VRC, self.FR, self.VTC, self.LRC, self.TAL, self.ATC = f[28] * 1e3, f[29], f[30], f[31], f[32], f[33]
        self.masking = d["masking"]
        self.kind = self.labels[0]
        if self.kind == "HYP:":
            S1, S2, L, T = f[4], f[5], f[6], f[11]
            self.fc = hyp_flare(S1, S2, L, T) * self.c / (2 * PI)
            if not self.infinite:
                self.table = hyp_table(S1, S2, L, T, self.c, self.ANG, d["wavefront"] == "plane")
        elif self.kind == "TRA:":
            self.table = tractrix_table(f[4], f[5], f[7], self.c, self.ANG)

    def throat(self, freq):
        f, k = self.fields, 2 * PI * freq / self.c
        if self.kind == "HYP:":
            self.Sm = f[5]
            if self.infinite:
                T, mu = f[11], self.fc / freq
                if 1 - (1 - T * T) * mu * mu == 0:
                    mu = self.fc / (freq + 0.1)
                z = complex(0, T * mu - math.sqrt(mu * mu - 1)) if mu > 1 else complex(math.sqrt(1 - mu * mu), T * mu)
                return z / (1 - (1 - T * T) * mu * mu)
            areas, lengths = self.table
            step = webster if f[4] == f[5] else cone
            z = piston(areas[-1], k)
            for i in range(len(areas) - 1, 0, -1):
                z = step(z, areas[i - 1], areas[i], lengths[i], k)
            return z
        if self.kind == "TRA:":
            self.Sm = f[5]
            areas, lengths = self.table
            w = k * math.sqrt(2 * f[5] / self.ANG / PI)
            z = 1j * w / (1 + 1j * w)  # pulsating sphere
            for i in range(len(areas) - 1, 0, -1):
                z = webster(z, areas[i - 1], areas[i], lengths[i], k)
            return z
        last = next((t for t in (16, 12, 8, 4) if f[t] != 0), 4)
        self.Sm = f[last + 1] or f[last]
        z = piston(2 * self.Sm / self.ANG, k)
        for t in range(last, 3, -4):
            label = self.labels[(t - 4) // 4]
            if label not in ("CON:", "EXP:"):
                continue
            St, Smo, L = f[t], f[t + 1], f[t + 2]
            if self.infinite and t == last:
                z = (infinite_cone if label == "CON:" else infinite_exponential)(St, Smo, L, k)
            else:
                z = (cone if label == "CON:" else webster)(z, St, Smo, L, k)
        return z

    def driver(self, freq, z):
        f = self.fields
        c, rho, rc = self.c, self.rho, self.rho * self.c
        omega, k = 2 * PI * freq, 2 * PI * freq / self.c
        horn = f[5] != 0
        Zt = rc / f[4] * z
        if self.VTC == 0 or self.ATC == 0 or not horn:
            Zf = Zt
        elif self.masking:
            Zf = 1 / (1 / Zt + 1j * omega * self.VTC / (rho * c * c))
        else:
            Z0, th = rc / self.ATC, k * self.VTC / self.ATC
            Zf = Z0 * (Zt * math.cos(th) + 1j * Z0 * math.sin(th)) / (Z0 * math.cos(th) + 1j * Zt * math.sin(th))

        # Rear: free radiation, closed chamber, or a lined chamber blending into free radiation.
        if self.VRC == 0 or self.LRC == 0:
            w, Wr = 1.0, self.ANG
        elif self.FR == 0 or self.TAL == 0:
            w, Wr = 0.0, None
        else:
            ft = c / (20 * self.TAL)
            w = (freq - ft) / ft if horn else (freq - ft) / (3 * ft)
            w, Wr = min(max(w, 0.0), 1.0), 2
        Zr = 0j
        if w > 0:
            Ar = 2 * self.SD / Wr
            Zr += w * (rc / Ar) * piston(Ar, k) * 2 / Wr
        if w < 1:
            if self.masking:
                Zr += -1j * rho * c * c / (omega * self.VRC)
            else:
                Sb = self.VRC / self.LRC
                Rch = 0.0
                if self.TAL != 0:
                    ri = math.sqrt(Sb / PI) - self.TAL
                    li = self.LRC - 2 * self.TAL
                    Ai = 2 * PI * ri * (li + ri) - self.SD
                    Vl = self.VRC - PI * ri * ri * li - self.SD * self.TAL
                    g = self.VRC / (1.4 * Vl)
                    Rl = self.FR * self.TAL / (3 * Ai)
                    Cb = self.VRC / (rho * c * c)
                    Rch = Rl / ((omega * Cb * Rl) ** 2 + 1 + g + g * g)
                t = math.tan(k * self.LRC) or 1e-36
                Zr += (1 - w) * complex(Rch, -rc / (Sb * t))

        Zm = self.SD ** 2 * (Zf + Zr) + self.RMS + 1j * (omega * self.MMD - 1 / (omega * self.CMS))
        Zmot = self.BL ** 2 / Zm * 1e-9
        Zel = self.RE + 1j * omega * self.LE + Zmot
        current2 = self.VIN ** 2 / abs(Zel) ** 2
        P = current2 * Zmot.real * (self.SD ** 2 * Zf.real / Zm.real)  # watts into the throat
        am = math.sqrt(self.Sm / PI)
        A1 = 100 * PI * PI * (am + 200 / PI) + self.Sm
        ratio = P / (A1 * 1e-4) * rc / 4e-11
        spl = -999.9999 if ratio == 0 else 10 * math.log10(ratio)
        u = 0.0 if Zf.real == 0 else math.sqrt(P * 1e7 / (self.SD ** 2 * Zf.real))
        return spl, abs(Zel), u / omega * 10

    def row(self, freq):
        z = self.throat(freq)
        spl, ze, xd = self.driver(freq, z)
        return [fixed(v, 6) for v in (freq, z.real, z.imag, spl, ze, xd)]


# ---------------------------------------------------------------------------------------------
# Output

def record_bytes(d, deleted=False):
    b = "".join(d["texts"]) + d["name"][:76].ljust(76) + "".join(d["labels"]) + ("X" if deleted else " ")
    assert len(b) == 365
    return b.encode("latin-1")


def sweep_frequency(i):
    return 10 * 10 ** ((i - 1) * 15 / 2415)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    fixtures = os.path.join(here, "..", "fixtures")
    records = [record_bytes(d) for d in DESIGNS]
    records.insert(1, record_bytes(DESIGNS[0], deleted=True))  # a deleted record the count skips
    with open(os.path.join(fixtures, "designs.dat"), "wb") as f:
        f.write(b"".join(records))

    lines = ["# design\trecord\twavefront\tmasking\tkind\tpoint\tfreq\tRa\tXa\tSPL\tZe\tXd"]
    for number, d in enumerate(DESIGNS, start=1):
        model = Model(d)
        head = [d["name"], str(number), d["wavefront"] or "-", "on" if d["masking"] else "off"]
        points = list(range(1, SWEEP_POINTS + 1, 5)) + [SWEEP_POINTS]
        for i in points:
            lines.append("\t".join(head + ["sweep", str(i)] + model.row(sweep_frequency(i))))
        for hz in d["at"]:
            lines.append("\t".join(head + ["at", str(hz)] + model.row(float(hz))))
    with open(os.path.join(fixtures, "designs_golden.tsv"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
