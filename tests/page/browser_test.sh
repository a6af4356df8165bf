#!/usr/bin/env bash
# The study report page in a real browser: headless chromium renders each
# page of a table of cases to a PDF and a PNG; pdftotext must find the
# watershed names and the example's 22 printed values with the report's
# digits, and the PNG must not be blank. Over 100 random watersheds with
# refused and failing files and long paths, the printed pages: each
# watershed from a page of its own and on one page, every chart whole on its
# page, the overview's header row on each of its pages, page numbers and the
# title on every page and no local path. Skips (77) without chromium.
# Usage: browser_test.sh VODARIS_REPORT SOURCE_DIR
set -euo pipefail
report=$(realpath "$1") source=$(realpath "$2")

command -v chromium >/dev/null && command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null &&
  command -v convert >/dev/null || {
  echo "chromium, pdftotext, pdfinfo or ImageMagick missing: skipped"
  exit 77
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work SOURCE_DATE_EPOCH=951782400
failures=0
write_page() { "$report" --html "$@"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --no-sandbox only where chromium refuses to run without it, as root.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
browser() {
  timeout 120 chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" "$@" 2>/dev/null
}

# The example, and copies that differ in one line: the name, a text in F
# (refused), Lv = 0 (an error).
example=$source/examples/primjer.vdr
line() { awk -v n="$1" -v text="$2" 'BEGIN { ORS = "\r\n" } { sub(/\r$/, "") } NR == n { $0 = text } { print }' "$example"; }
line 1 '<script>alert("x")</script> & {uma' > names.vdr
line 1 "\"Una\" 'gornja' <b>" > quotes.vdr
line 2 'sto' > refused.vdr
line 4 '0' > failed.vdr
mkdir thousand
for i in $(seq -w 1 1000); do line 1 "Sliv $i" > "thousand/$i.vdr"; done

# The 22 results as the report prints them.
mapfile -t results < <("$report" "$example" | tr -d '\r' | sed -n '/^Izlazni podaci:/,$p' | sed -n 's/^[^=]* = \([-0-9.]*\).*/\1/p')
[ "${#results[@]}" -eq 22 ] || fail "the report gave ${#results[@]} results"

# Renders PAGE.html to PAGE.png in under `limit` seconds and, unless `nopdf`,
# to PAGE.pdf and its text PAGE.txt.
render() {
  local page=$1 limit=$2 pdf=${3:-pdf} start end
  start=$(date +%s.%N)
  browser --screenshot="$work/$page.png" --window-size=1200,2400 "file://$work/$page.html" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v l="$limit" 'BEGIN { exit !(e - s < l) }' || fail "$page: rendered in more than $limit s"
  if [ "$pdf" = pdf ]; then
    # With chromium's own header and footer on: the page's margin boxes take their place.
    browser --print-to-pdf="$work/$page.pdf" "file://$work/$page.html" >/dev/null
    pdftotext "$page.pdf" "$page.txt"
  fi
  # A blank page has one colour; a readable one many.
  local colours
  colours=$(convert "$page.png" -format '%k' info:)
  [ "$colours" -gt 50 ] || fail "$page: the screenshot has $colours colours"
}

expect() {  # PAGE TEXT...
  local page=$1
  shift
  for text in "$@"; do grep -qF -- "$text" "$page.txt" || fail "$page: '$text' not in the PDF"; done
}

# one: the example watershed.
write_page one.html "$example"
render one 10
expect one "Primjer sliva" "0.359" "${results[@]}"
write_page again.html "$example"
cmp -s one.html again.html || fail "two runs with SOURCE_DATE_EPOCH gave different bytes"
expect one "2000-02-29 00:00:00 UTC" "$(sha256sum "$example" | cut -d' ' -f1)"

# batch: a refused file, one ended by an error, one missing.
status=0
write_page batch.html "$example" refused.vdr failed.vdr missing.vdr 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "batch: exit status $status, not 2"
render batch 10
expect batch "Primjer sliva" "refused.vdr" "failed.vdr" "missing.vdr" "odbijen" "greška"
expect batch "4 datoteka: 1 izračunato, 1 odbijeno, 2 s greškom."

# names: markup and quotes in names show as text, national letters as letters.
write_page names.html names.vdr quotes.vdr
render names 10
expect names '<script>alert("x")</script> & šuma' "\"Una\" 'gornja' <b>"
grep -qiF '<script' names.html && fail "names: a name went into the page as markup"

# thousand: under 10 MB, rendered in under 10 s (its 2,000 pages of PDF
# take minutes to print and say no more than the smaller pages).
write_page thousand.html thousand/*.vdr
size=$(stat -c %s thousand.html)
[ "$size" -lt 10000000 ] || fail "thousand: the page has $size bytes"
render thousand 10 nopdf
[ "$(grep -o '<section class="shed" id="s[0-9]*"><h2>Sliv [0-9]*</h2>' thousand.html | sort -u | wc -l)" -eq 1000 ] ||
  fail "thousand: not every watershed has its section"

# hundred: 100 random watersheds, 3 refused and 2 ended by an error, in
# folders that make paths of about 120 characters.
python3 "$source/tests/page/random_watersheds.py" 100 hundred 25 --refused 3 --failing 2 --long
mapfile -t files < <(find hundred -name '*.vdr' | sort)
write_page hundred.html "${files[@]}" 2>/dev/null || true
render hundred 30
pages=$(pdfinfo hundred.pdf | sed -n 's/^Pages: *//p')
computed=$(grep -o '<section class="shed" id="s[0-9]*"' hundred.html | wc -l)
[ "$computed" -ge 90 ] || fail "hundred: only $computed watersheds computed"
declare -A first_page
headings=()
for ((p = 1; p <= pages; p++)); do
  pdftotext -layout -f $p -l $p hundred.pdf "page-$p.txt"
  grep -qF "Stranica $p od $pages" "page-$p.txt" || fail "hundred: page $p has no page number"
  grep -qF "Vodaris: izvještaj o 100 datoteka" "page-$p.txt" || fail "hundred: page $p has no title"
  grep -qE 'file:|/tmp/|hundred/' <(head -3 "page-$p.txt"; tail -3 "page-$p.txt") && fail "hundred: a path in the margins of page $p"
  # A page of the overview's table repeats its header row.
  if grep -qE '^ *sliv-[0-9]{5}\.vdr ' "page-$p.txt" && ! grep -q 'datoteka *naziv *status *poruka' "page-$p.txt"; then
    fail "hundred: overview page $p without the header row"
  fi
  # Every chart whole: each caption on the page with its chart's last label.
  if grep -q 'Hipsometrijska kriva, integral' "page-$p.txt"; then
    grep -q 'relativna površina iznad visine' "page-$p.txt" || fail "hundred: a curve cut on page $p"
  fi
  if grep -q 'u granicama kategorija' "page-$p.txt"; then
    grep -q '1\.005' "page-$p.txt" || fail "hundred: a gauge cut on page $p"
  fi
  # The first line under the title: a watershed's name where its section starts.
  headings[$p]=$(awk 'NF && ++n == 2 { sub(/^ +/, ""); sub(/ +$/, ""); print; exit }' "page-$p.txt")
  heading=${headings[$p]}
  case $heading in "Sliv "*) [ -n "${first_page[$heading]:-}" ] || first_page[$heading]=$p ;; esac
done
[ "${#first_page[@]}" -eq "$computed" ] || fail "hundred: ${#first_page[@]} of $computed watersheds start a page"
# One page each: the page after a watershed's starts the next one or the provenance.
for ((p = 1; p < pages; p++)); do
  case ${headings[$p]} in
  "Sliv "*) case ${headings[$((p + 1))]} in "Sliv "* | "Porijeklo podataka") ;; *) fail "hundred: ${headings[$p]} runs on past page $p" ;; esac ;;
  esac
done
# Chart text at 8 pt at least in print (nothing shrinks the page to fit):
# the words of a watershed's charts, boxes of 1.117 times the font's size in
# Liberation Sans.
for heading in "${!first_page[@]}"; do
  p=${first_page[$heading]}
  pdftotext -bbox -f $p -l $p hundred.pdf bbox.html
  smallest=$(awk 'match($0, /yMin="[0-9.]+" xMax="[0-9.]+" yMax="[0-9.]+">(relativna|Hmax|Hmin|V|IV|III|II|I)</) {
      split(substr($0, RSTART, RLENGTH), v, "\""); h = v[6] - v[2]; if (min == "" || h < min) min = h }
    END { print min }' bbox.html)
  awk -v h="$smallest" 'BEGIN { exit !(h != "" && h >= 8.9) }' || fail "hundred: chart text of $smallest pt boxes on page $p"
  break
done
echo "hundred: $pages pages, $computed watersheds"

# No page refers to anything outside itself; its links are to its own sections.
for page in one batch names thousand hundred; do
  grep -qE 'https?:|url\([^#]|@import|src=' "$page.html" && fail "$page: an external reference"
  grep -oE 'href="[^"]*"' "$page.html" | grep -qv 'href="#' && fail "$page: a link out of the page"
done

[ "$failures" -eq 0 ] || exit 1
echo "all pages rendered"
