#!/usr/bin/env python3
"""Writes random watershed data files that the checks accept, each of its own
geometry, relief, land shares and coefficients: 1 to 29 contour lines, band
areas that add up to F within a few per cent (as measured ones do), Z across
the five erosion categories.

Usage: random_watersheds.py COUNT FOLDER [SEED] [--refused K] [--failing K] [--long]

--refused K and --failing K make K of the files refused by a check (a text in
F) and K ended by an error (Lv = 0); --long puts the files in folders that
make paths of about 120 characters, two files of one name in two folders.
"""
import os
import random
import sys


def share_triple(rng):
    a = rng.randint(0, 1000)
    b = rng.randint(0, 1000 - a)
    return [a / 1000, b / 1000, (1000 - a - b) / 1000]


def shares(rng, count):
    """Whole percentages over `count` categories, adding up to 100."""
    picked = rng.sample(range(count), rng.randint(1, min(3, count)))
    left, out = 100, [0] * count
    for i, c in enumerate(picked):
        out[c] = left if i + 1 == len(picked) else rng.randint(0, left)
        left -= out[c]
    return out


def watershed(rng, name):
    F = round(rng.uniform(5, 800), 2)
    fv = round(F * rng.uniform(0.3, 0.7), 2)
    n = rng.randint(1, 29)
    dh = rng.choice([10, 20, 25, 50, 100])
    hmin = round(rng.uniform(50, 900), 1)
    h0 = int(hmin + rng.uniform(1, dh))
    hmax = round(h0 + (n - 1) * dh + rng.uniform(1, 2 * dh), 1)
    weights = [rng.uniform(0.2, 1.0) for _ in range(n + 1)]
    scale = F * rng.choice([1.0, 1.0, rng.uniform(0.96, 1.04)]) / sum(weights)
    f = [max(0.01, round(w * scale, 2)) for w in weights]
    liz = [round(rng.uniform(1, 40), 2) for _ in range(n)]
    fp, fpp, fo = share_triple(rng)
    fs, ft, fg = share_triple(rng)
    y, xa, fi = (round(rng.uniform(0.3, 2.0), 2), round(rng.uniform(0.1, 1.0), 2), round(rng.uniform(0.2, 1.0), 2))
    lines = [name, F, round(rng.uniform(2, 4) * F ** 0.5, 2), round(rng.uniform(1.2, 2) * F ** 0.5, 2),
             round(rng.uniform(0.5, 1.0) * F ** 0.5, 2), fv, round(F - fv, 2), n, *liz, "", n + 1, *f, "",
             h0, dh, hmin, hmax, round(rng.uniform(0.5, 3) * F, 2), round(rng.uniform(0.5, 1.2) * F ** 0.5, 2),
             fp, fpp, fo, fs, ft, fg, round(rng.uniform(20, 150), 1), round(rng.uniform(2, 16), 2),
             round(rng.uniform(400, 2000), 2), f"{y:.2f}", *shares(rng, 10), f"{xa:.2f}", *shares(rng, 7),
             f"{fi:.2f}", *shares(rng, 10)]
    return lines


def main():
    args = sys.argv[1:]
    flags = {"--refused": 0, "--failing": 0}
    long_paths = "--long" in args
    args = [a for a in args if a != "--long"]
    for flag in flags:
        if flag in args:
            i = args.index(flag)
            flags[flag] = int(args[i + 1])
            del args[i:i + 2]
    count, folder = int(args[0]), args[1]
    rng = random.Random(int(args[2]) if len(args) > 2 else 1)
    for i in range(1, count + 1):
        lines = watershed(rng, f"Sliv {i:05d} \u0161uma")
        if i <= flags["--refused"]:
            lines[1] = "sto"
        elif i <= flags["--refused"] + flags["--failing"]:
            lines[3] = 0
        sub = folder
        if long_paths:
            sub = os.path.join(folder, "podsliv-" + "gornji-tok-rijeke-" * 4 + str(i % 2), "mjerenja-2026")
        os.makedirs(sub, exist_ok=True)
        name = "sliv.vdr" if long_paths and i <= 2 else f"sliv-{i:05d}.vdr"
        text = "".join(f"{v}\r\n" for v in lines).replace("\u0161", "{")
        with open(os.path.join(sub, name), "w", encoding="ascii", newline="") as out:
            out.write(text)


if __name__ == "__main__":
    main()
