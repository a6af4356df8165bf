#!/usr/bin/env bash
# Takes the pictures of the study report in docs/ again: the page of the
# worked example's study over five data files (four variants of the example,
# one refused), printed to A4 by headless chromium; the overview's page, the
# first watershed's page and the page of its study, as pdftoppm renders them.
# Needs build/bin/vodaris-report, chromium and poppler-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
report=$root/build/bin/vodaris-report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

example=$root/examples/primjer.vdr
# The example with line N as TEXT, and a second line changed where given.
variant() {
  awk -v n="$1" -v text="$2" -v m="${3:-0}" -v other="${4:-}" 'BEGIN { ORS = "\r\n" } { sub(/\r$/, "") }
    NR == n { $0 = text } NR == m { $0 = other } { print }' "$example"
}
cp "$example" primjer.vdr
variant 1 'Ni{ava, gornji tok' 36 1.50 > nisava.vdr
variant 1 Vrbas 36 2.80 > vrbas.vdr
variant 1 Drina 36 0.40 > drina.vdr
variant 1 Lim 24 500 > lim.vdr  # h0 at Hmax: refused

SOURCE_DATE_EPOCH=1798848000 "$report" --study "$root/examples/studija.toml" --html studija.html \
  primjer.vdr nisava.vdr vrbas.vdr drina.vdr lim.vdr 2>/dev/null || true
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" \
  --print-to-pdf="$work/studija.pdf" "file://$work/studija.html" 2>/dev/null

# The page whose first line under the title is HEADING.
page_of() {
  local pages p
  pages=$(pdfinfo studija.pdf | sed -n 's/^Pages: *//p')
  for ((p = 1; p <= pages; p++)); do
    pdftotext -layout -f $p -l $p studija.pdf page.txt
    if [ "$(awk 'NF && ++n == 2 { sub(/^ +/, ""); print; exit }' page.txt)" = "$1" ]; then
      echo $p
      return
    fi
  done
  echo "no page starts with $1" >&2
  exit 1
}
shot() {  # PAGE NAME
  pdftoppm -r 110 -png -singlefile -f "$1" -l "$1" studija.pdf "$root/docs/$2"
}
overview=$(page_of Pregled)
watershed=$(page_of "Primjer sliva")
shot "$overview" study-report-overview
shot "$watershed" study-report-watershed
shot $((watershed + 1)) study-report-study
echo "docs/study-report-{overview,watershed,study}.png from pages $overview, $watershed and $((watershed + 1))"
