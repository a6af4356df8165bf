#!/usr/bin/env python3
"""A second, independent computation of "Rezultati" for one data file.

Exact rational arithmetic (fractions.Fraction) models the two number formats
of the program: every operation of a formula gives the x87 extended result
(64-bit significand, round to nearest, ties to even), and every assignment
rounds to the stored 6-byte real (40 significant bits, the leading one
hidden, a half away from zero; below 2^-128 it is 0). It follows the formulas
in their order of evaluation and writes the report REZULT.DAT, and the exact
held value of every quantity, for the C++ tests to compare with.

    rezultati_reference.py [--check] DATA.vdr REPORT.DAT QUANTITIES.txt

With --check it writes nothing and fails when the two files differ from
what it computes (the test suite runs it so).

It also checks that the data file exercises what it is meant to: every step
of the running sums of Hsr and Isr rounds, and the report tells fs, ft and fg
(and fp, fpp and fo) apart. It stops with a message when one does not hold.
"""

import sys
from fractions import Fraction as Q

EXT_BITS = 64
REAL_BITS = 40


def _split(x):
    """The exponent k with 2^k <= x < 2^(k+1), for x > 0."""
    k = x.numerator.bit_length() - x.denominator.bit_length()
    if Q(2) ** k > x:
        k -= 1
    elif Q(2) ** (k + 1) <= x:
        k += 1
    return k


def ext(x):
    """The extended value nearest to x, a tie to the even significand."""
    x = Q(x)
    if x == 0:
        return Q(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    unit = Q(2) ** (_split(a) - (EXT_BITS - 1))
    scaled = a / unit
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Q(1, 2) or (rest == Q(1, 2) and n % 2 == 1):
        n += 1
    return sign * n * unit


class Overflow(Exception):
    pass


def real(x):
    """Stores an extended value: 40 significant bits, a half away from zero."""
    assert x == ext(x), "only extended values are stored"
    if x == 0 or abs(x) < Q(2) ** -128:
        return Q(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    unit = Q(2) ** (_split(a) - (REAL_BITS - 1))
    scaled = a / unit
    n = scaled.numerator // scaled.denominator
    if scaled - n >= Q(1, 2):
        n += 1
    value = n * unit
    if value >= Q(2) ** 127:
        raise Overflow("Floating point overflow")
    return sign * value


def add(a, b):
    return ext(a + b)


def sub(a, b):
    return ext(a - b)


def mul(a, b):
    return ext(a * b)


def div(a, b):
    assert b != 0, "no division by zero in this example"
    return ext(a / b)


def root(x):
    """The correctly rounded extended square root of an extended value."""
    assert x >= 0
    if x == 0:
        return Q(0)
    # The root lies in [2^j, 2^(j+1)): take it to 65 bits, truncated, and
    # round on the 65th. Only an exact root can lie halfway, and ext() then
    # rounds it to even.
    j = _split(x) // 2
    unit = Q(2) ** (j - EXT_BITS)  # half a unit of the 64-bit result
    y = x / (unit * unit)
    r = isqrt_floor(y)
    if r % 2 == 1 and Q(r) * r != y:
        r += 1
    return ext(r * unit)


def isqrt_floor(y):
    """floor(sqrt(y)) for a positive Fraction."""
    from math import isqrt

    return isqrt(y.numerator * y.denominator) // y.denominator


def constant(text):
    """A decimal constant of a formula, as the compiler holds it: extended."""
    return ext(Q(text))


def convert(text):
    """The number conversion of a checked text (digits and one point)."""
    t = text.strip(" ")
    integer, _, fraction = t.partition(".")
    digits = (integer + fraction) or "0"
    assert digits.isdigit(), text
    accumulated = Q(0)
    for d in digits:  # the integer of the digits, formed in extended
        accumulated = ext(accumulated * 10 + int(d))
    return div(accumulated, Q(10) ** len(fraction)) if fraction else accumulated


# --- The data file ------------------------------------------------------------


def read_data_file(path):
    raw = open(path, "rb").read()
    assert raw.endswith(b"\r\n")
    lines = [l.decode("latin-1") for l in raw[:-2].split(b"\r\n")]
    it = iter(lines)
    d = {}
    d["name"] = next(it)
    for key in ("F", "O", "Lv", "Lb", "Fv", "Fm"):
        d[key] = next(it)
    n = int(next(it))
    d["liz"] = [next(it) for _ in range(n)]
    next(it)  # the Liz entry field
    m = int(next(it))
    d["f"] = [next(it) for _ in range(m)]
    next(it)  # the f entry field
    for key in ("h0", "dh", "Hmin", "Hmax", "sumaL", "Lm", "fp", "fpp", "fo", "fs", "ft", "fg", "hb", "to", "Hgod"):
        d[key] = next(it)
    for key, shares in (("Y", 10), ("Xa", 7), ("Fi", 10)):
        d[key] = next(it)
        if d[key]:
            for _ in range(shares):
                next(it)
    assert next(it, None) is None, "lines after the Fi shares"
    return d


# --- The computation ------------------------------------------------------------

PI = constant("3.1415926535897932385")


def compute(d, weights=None, round_sums=True, trace=None):
    """The 22 quantities and the inputs in km. `weights` and `round_sums`
    change the computation only for the checks of what the example shows."""
    w = weights or {"fp": "0.4", "fpp": "0.7", "fo": "1.0", "fs": "0.6", "ft": "0.8", "fg": "1.0"}
    v = {k: real(convert(d[k])) for k in d if k not in ("name", "liz", "f")}
    liz = [real(convert(t)) for t in d["liz"]]
    f = [real(convert(t)) for t in d["f"]]
    n = len(liz)
    assert len(f) == n + 1
    F, O, Lv, Lb, Fv, Fm = (v[k] for k in ("F", "O", "Lv", "Lb", "Fv", "Fm"))
    r = {}
    r["A"] = real(div(mul(constant("0.195"), O), Lv))
    r["m"] = real(div(Lv, mul(root(mul(PI, F)), 2)))
    r["B"] = real(div(F, Lb))
    r["a"] = real(div(mul(sub(Fv, Fm), 2), add(Fv, Fm)))

    r["h0k"] = real(div(v["h0"], 1000))
    r["dhk"] = real(div(v["dh"], 1000))
    r["Hmink"] = real(div(v["Hmin"], 1000))
    r["Hmaxk"] = real(div(v["Hmax"], 1000))
    e = [r["Hmink"]] + [real(add(mul(i - 1, r["dhk"]), r["h0k"])) for i in range(1, n + 1)]
    assert r["Hmaxk"] > e[n], "Hmax must lie above the highest contour line"
    e.append(r["Hmaxk"])

    keep = real if round_sums else (lambda x: x)
    acc = Q(0)
    for i in range(1, n + 2):
        mean = div(add(e[i - 1], e[i]), 2)
        step = add(acc, mul(f[i - 1], mean))
        if trace is not None:
            trace.append(("Hsr", i, step, real(step)))
        acc = keep(step)
    r["Hsr"] = real(div(acc, F))
    r["D"] = real(sub(r["Hsr"], r["Hmink"]))

    L = [Q(0)] + liz + [Q(0)]
    acc = Q(0)
    for i in range(0, n + 1):
        step = add(acc, mul(div(add(L[i], L[i + 1]), 2), r["dhk"]))
        if trace is not None:
            trace.append(("Isr", i, step, real(step)))
        acc = keep(step)
    r["Isr"] = real(mul(div(acc, F), 100))
    r["Hleb"] = real(sub(r["Hmaxk"], r["Hmink"]))
    r["Er"] = real(div(mul(r["Hleb"], 1000), mul(root(root(F)), PI)))

    r["G"] = real(div(v["sumaL"], F))
    r["K"] = real(div(Lv, v["Lm"]))

    for a, b, c in (("fp", "fpp", "fo"), ("fs", "ft", "fg")):
        total = add(add(v[a], v[b]), v[c])
        assert abs(sub(1, total)) <= constant("1E-7"), "the shares " + a + ", " + b + ", " + c + " must add up to 1"
    r["hbk"] = real(div(v["hb"], 1000000))
    r["S1"] = real(add(add(mul(v["fp"], constant(w["fp"])), mul(v["fpp"], constant(w["fpp"]))),
                       mul(v["fo"], constant(w["fo"]))))
    r["S2"] = real(add(add(mul(v["fs"], constant(w["fs"])), mul(v["ft"], constant(w["ft"]))),
                       mul(v["fg"], constant(w["fg"]))))
    r["W"] = real(mul(sub(sub(15, mul(22, r["hbk"])), mul(constant("0.3"), root(Lv))), r["hbk"]))
    r["twoGDF"] = real(mul(mul(mul(r["D"], constant("19.62")), 1000), F))
    r["Qmax"] = real(mul(mul(mul(mul(r["A"], r["S1"]), r["S2"]), r["W"]), root(r["twoGDF"])))

    r["Hgodk"] = real(div(v["Hgod"], 1000000))
    r["T"] = real(root(add(div(v["to"], 10), constant("0.1"))))
    Y, Xa, Fi = v["Y"], v["Xa"], v["Fi"]
    r["Z"] = real(mul(mul(Y, Xa), add(Fi, root(div(r["Isr"], 100)))))
    Z = r["Z"]
    r["Wgod"] = real(mul(mul(mul(mul(mul(r["T"], r["Hgodk"]), 1000000), PI), root(mul(mul(Z, Z), Z))), F))
    r["Ru"] = real(div(root(mul(O, r["D"])), mul(add(Lv, 10), constant("0.5"))))
    r["Ggod"] = real(mul(r["Wgod"], r["Ru"]))
    r["GgodPerKm2"] = real(div(r["Ggod"], F))
    inputs = dict(v, liz=liz, f=f, name=d["name"])
    return inputs, r


# --- The report ---------------------------------------------------------------


def fixed(x, d):
    """The report's number: 18 significant digits (nearest), then d decimals,
    a half away from zero, a "-" for any value below zero."""
    x = Q(x)
    assert abs(x) < Q(10) ** 36, "the exponent form is not needed here"
    negative = x < 0
    a = abs(x)
    if a != 0:
        k = 0  # 10^k <= a < 10^(k+1)
        while Q(10) ** (k + 1) <= a:
            k += 1
        while Q(10) ** k > a:
            k -= 1
        unit = Q(10) ** (k - 17)
        scaled = a / unit
        n = scaled.numerator // scaled.denominator
        rest = scaled - n
        # The description says "nearest"; make sure no tie needs a rule.
        assert rest != Q(1, 2), "a tie at 18 digits"
        if rest > Q(1, 2):
            n += 1
        a = n * unit
    scaled = a * Q(10) ** d
    n = scaled.numerator // scaled.denominator
    if scaled - n >= Q(1, 2):
        n += 1
    digits = str(n).rjust(d + 1, "0")
    text = digits[: len(digits) - d] + ("." + digits[len(digits) - d:] if d > 0 else "")
    return ("-" if negative else "") + text


def report(inp, r):
    lines = []

    def number(label, value, d, suffix=""):
        lines.append(label + fixed(value, d) + suffix)

    lines += ["Naziv sliva: " + inp["name"], "", "Ulazni podaci:", "-" * 38]
    for label, key, suffix in (("F = ", "F", "km2"), ("O = ", "O", "km"), ("Lv = ", "Lv", "km"),
                               ("Lb = ", "Lb", "km"), ("Fv = ", "Fv", "km2"), ("Fm = ", "Fm", "km2")):
        number(label, inp[key], 2, suffix)
    lines.append("Liz :")
    for value in inp["liz"]:
        number(" " * 7, value, 2, "km")
    lines.append("f :")
    for value in inp["f"]:
        number(" " * 7, value, 2, "km2")
    number("h0 = ", mul(r["h0k"], 1000), 0, "m")
    number("dh = ", mul(r["dhk"], 1000), 0, "m")
    number("Hmin = ", mul(r["Hmink"], 1000), 1, "m")
    number("Hmax = ", mul(r["Hmaxk"], 1000), 1, "m")
    number("Suma L = ", inp["sumaL"], 2, "km")
    number("Lm = ", inp["Lm"], 2, "km")
    for key in ("fp", "fpp", "fo", "fs", "ft", "fg"):
        number(key + " = ", inp[key], 3)
    number("hb = ", mul(r["hbk"], 1000000), 1, "mm")
    number("to = ", inp["to"], 2, "\xb0C")
    number("Hgod = ", mul(r["Hgodk"], 1000000), 2, "mm")
    for key in ("Y", "Xa", "Fi"):
        number(key + " = ", inp[key], 2)
    lines += ["", "Izlazni podaci:", "-" * 38]
    for label, value, d, suffix in (
        ("A = ", r["A"], 2, ""), ("m = ", r["m"], 2, ""), ("B = ", r["B"], 2, "km"), ("a = ", r["a"], 2, ""),
        ("Hsr = ", mul(r["Hsr"], 1000), 2, "m"), ("D = ", mul(r["D"], 1000), 2, "m"),
        ("Isr = ", r["Isr"], 2, "%"), ("Hleb = ", mul(r["Hleb"], 1000), 2, "m"), ("Er = ", r["Er"], 2, ""),
        ("G = ", r["G"], 2, ""), ("K = ", r["K"], 2, ""), ("S1 = ", r["S1"], 2, ""), ("S2 = ", r["S2"], 2, ""),
        ("W = ", mul(r["W"], 1000), 4, "m"), ("2gDF^(1/2) = ", root(r["twoGDF"]), 2, "mkm/s"),
        ("Qmax = ", mul(r["Qmax"], 1000), 2, "m3/s"), ("T = ", r["T"], 2, ""), ("Z = ", r["Z"], 3, ""),
        ("Wgod = ", r["Wgod"], 4, "m3/god"), ("Ru = ", r["Ru"], 3, ""), ("Ggod = ", r["Ggod"], 2, "m3/god"),
        ("Ggod/km2 = ", r["GgodPerKm2"], 2, "m3/km2god"),
    ):
        number(label, value, d, suffix)
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


QUANTITIES = ("A", "m", "B", "a", "Hsr", "D", "Isr", "Hleb", "Er", "G", "K", "S1", "S2", "W", "twoGDF", "Qmax",
              "T", "Z", "Wgod", "Ru", "Ggod", "GgodPerKm2", "h0k", "dhk", "Hmink", "Hmaxk", "hbk", "Hgodk")


def exact(x):
    """A stored real as "SIGNIFICAND EXPONENT", x = SIGNIFICAND * 2^EXPONENT."""
    if x == 0:
        return "0 0"
    e = 0
    while x.denominator != 1:
        x *= 2
        e -= 1
    m = x.numerator
    while m % 2 == 0:
        m //= 2
        e += 1
    return "%d %d" % (m, e)


def check_the_example(d, r, bytes_):
    """What the example is for, or a message saying what it misses."""
    trace = []
    compute(d, trace=trace)
    for quantity, i, step, stored in trace:
        if step == stored and step != 0:
            sys.exit("the %s sum does not round at step %d: pick other contour values" % (quantity, i))
    _, unrounded = compute(d, round_sums=False)
    for quantity in ("Hsr", "Isr"):
        if unrounded[quantity] == r[quantity]:
            sys.exit("rounding the running sum changes nothing in " + quantity)
    weights = {"fp": "0.4", "fpp": "0.7", "fo": "1.0", "fs": "0.6", "ft": "0.8", "fg": "1.0"}
    for group in (("fp", "fpp", "fo"), ("fs", "ft", "fg")):
        for a, b in ((0, 1), (1, 2), (0, 2)):
            swapped = dict(weights)
            swapped[group[a]], swapped[group[b]] = weights[group[b]], weights[group[a]]
            inp, other = compute(d, weights=swapped)
            if report(inp, other) == bytes_:
                sys.exit("the report does not tell %s from %s" % (group[a], group[b]))


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 3:
        sys.exit(__doc__)
    d = read_data_file(args[0])
    inp, r = compute(d)
    outputs = {args[1]: report(inp, r),
               args[2]: "".join("%s %s\n" % (q, exact(r[q])) for q in QUANTITIES).encode("ascii")}
    check_the_example(d, r, outputs[args[1]])
    for path, bytes_ in outputs.items():
        if not check:
            open(path, "wb").write(bytes_)
        elif open(path, "rb").read() != bytes_:
            sys.exit(path + " is not what the reference computes for " + args[0])


if __name__ == "__main__":
    main()
