#!/usr/bin/env bash
# Runs two builds of vodaris-report on the worked example and on COUNT random
# data files (made from the example by a seeded generator: other names,
# numbers, lists and shares, some of them refused or unreadable) and compares
# every output byte for byte: each report on standard output, a batch into a
# folder with its summary table, the study tables and the study page of the
# example's study, and the messages and exit statuses of a list of command
# lines. Prints the outputs that differ; exit status 0 when none does.
#
#   scripts/same_outputs.sh BEFORE AFTER [COUNT] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
count=${3:-300}
seed=${4:-1}
source_dir=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/data"
python3 - "$work/data" "$count" "$seed" <<'PY'
import random, sys
folder, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
letters = b'abcdefghijklmnoprstuvz{}[]@^~|\\ ABCDEFGHIJKLMNOPRSTUVZ'

def number(value):
    decimals = rng.choice([0, 0, 1, 2, 3, 6])
    text = b'%.*f' % (decimals, value)
    if rng.random() < 0.02:
        text = rng.choice([b'x' + text, text.replace(b'.', b','), b'', b'1e3', b'-' + text])
    return text

def shares():
    cuts = sorted(rng.randint(0, 100) for _ in range(rng.randint(0, 3)))
    parts, last = [], 0
    for c in cuts + [100]:
        parts.append(c - last)
        last = c
    if rng.random() < 0.05:
        parts[0] += rng.choice([-1, 1])
    return parts

for i in range(count):
    out = [bytes(rng.choice(letters) for _ in range(rng.randint(0, 40))).strip()]
    # The fields in the data file's order, from the example's values.
    for v in (100, 50, 20, 15, 60, 40):
        out.append(number(v * rng.uniform(0.2, 3)))
    # n contour lengths and, mostly, n + 1 areas between them.
    n = rng.randint(1, 8)
    for base, size in ((85, n), (100, n + 1 if rng.random() < 0.95 else rng.randint(1, 9))):
        out.append(b'%d' % size)
        out += [number(base / size * rng.uniform(0.3, 2)) for _ in range(size)]
        out.append(b'')
    # The relief: the lowest point below the first contour line, the highest
    # mostly above the last one.
    h0, dh = 300 * rng.uniform(0.5, 2), 100 * rng.uniform(0.3, 2)
    top = h0 + n * dh
    out += [number(h0), number(dh), number(h0 * rng.uniform(0.5, 0.99)),
            number(top * rng.uniform(1.01, 1.5) if rng.random() < 0.9 else top * rng.uniform(0.8, 1.0)),
            number(80 * rng.uniform(0.5, 2)), number(16 * rng.uniform(0.5, 2))]
    # Two triples of shares that add up to 1 in hundredths, now and then not.
    for _ in range(2):
        a = rng.randint(0, 100)
        b = rng.randint(0, 100 - a)
        triple = [a, b, 100 - a - b]
        if rng.random() < 0.05:
            triple[0] += 1
        out += [b'%.2f' % (t / 100) for t in triple]
    for v in (100, 10, 1000):
        out.append(number(v * rng.uniform(0.5, 1.6)))
    # Y, Xa and Fi: the coefficient, then the shares of its categories.
    for size in (10, 7, 10):
        out.append(number(rng.uniform(0.1, 1.5)))
        parts = shares()
        cells = [0] * size
        for p in parts:
            cells[rng.randrange(size)] += p
        out += [b'%d' % c for c in cells]
    open('%s/%04d.vdr' % (folder, i), 'wb').write(b'\r\n'.join(out) + b'\r\n')
PY
cp "$source_dir/examples/primjer.vdr" "$work/data/primjer.vdr"
cp "$source_dir/examples/studija.toml" "$work/studija.toml"

# Every output of one program into $work/out-NAME.
outputs() {
  local program=$1 out=$work/out-$2
  mkdir -p "$out/one"
  cd "$work/data"
  for f in *.vdr; do
    set +e
    "$program" "$f" >"$out/one/$f.out" 2>"$out/one/$f.err"
    echo $? >"$out/one/$f.status"
    set -e
  done
  set +e
  # On one thread, on four, on every core and as the program chooses.
  for j in 1 4 "$(nproc)" ""; do
    "$program" ${j:+-j "$j"} -d "$out/reports$j" --summary "$out/summary$j.csv" -- *.vdr >/dev/null \
      2>"$out/batch$j.err"
    echo $? >"$out/batch$j.status"
  done
  local some=(primjer.vdr 0000.vdr 0001.vdr 0002.vdr 0003.vdr 0004.vdr)
  "$program" --study ../studija.toml --scenarios "$out/scenarios.csv" --sensitivity "$out/sensitivity.csv" \
    --uncertainty "$out/uncertainty.csv" -- "${some[@]}" >/dev/null 2>"$out/study.err"
  echo $? >"$out/study.status"
  SOURCE_DATE_EPOCH=951782400 "$program" --study ../studija.toml --html "$out/page.html" -- "${some[@]}" \
    >/dev/null 2>"$out/page.err"
  echo $? >"$out/page.status"
  local n=0
  while IFS= read -r line; do
    n=$((n + 1))
    eval "\"\$program\" $line" >"$out/usage-$n.out" 2>"$out/usage-$n.err" </dev/null
    echo $? >"$out/usage-$n.status"
  done <<'LINES'
--help
--version
-o
-o a -d b primjer.vdr
-o a --summary t.csv primjer.vdr
primjer.vdr 0000.vdr
--encoding latin2 primjer.vdr
-j 0 -d /nonexistent/r primjer.vdr
-j x -d /nonexistent/r primjer.vdr
-j 2147483648 -d /nonexistent/r primjer.vdr
--no-sync --html /nonexistent/p.html primjer.vdr
--no-sync --study ../studija.toml --sensitivity /nonexistent/s.csv primjer.vdr
--html /nonexistent/p.html -o a primjer.vdr
--html /nonexistent/p.html --sensitivity s.csv primjer.vdr
--study ../studija.toml primjer.vdr
--scenarios s.csv primjer.vdr
--uncertainty s.csv primjer.vdr
--study ../studija.toml --scenarios s.csv -d /nonexistent/r primjer.vdr
--summary x.vdr primjer.vdr
-d . primjer.vdr
LINES
  set -e
  cd "$source_dir"
}

outputs "$before" before
outputs "$after" after
# The page names the program's version and the outputs their own folder: the
# same in both, since both runs use the one data folder; the folders differ
# by their name only, which the outputs never show but the batch messages do.
sed -i "s|$work/out-before|OUT|g" $(grep -rl "$work/out-before" "$work/out-before" || true) 2>/dev/null || true
sed -i "s|$work/out-after|OUT|g" $(grep -rl "$work/out-after" "$work/out-after" || true) 2>/dev/null || true
files=$(find "$work/out-before" -type f | wc -l)
# What became of the data files, by the summary table's status column.
tally=$(cut -d, -f3 "$work/out-before/summary.csv" | sort | uniq -c | grep -v status | tr -s ' ' | tr '\n' ';')
echo "data files:$tally"
if diff -r "$work/out-before" "$work/out-after" >"$work/diff"; then
  echo "same: $files outputs of $((count + 1)) data files"
else
  cat "$work/diff"
  echo "$(grep -c '^diff\|^Only' "$work/diff" || true) of $files outputs differ"
  exit 1
fi
