#!/usr/bin/env bash
# The study report at scale, in headless chromium: 1,000 random watersheds
# printed to PDF (the time, the pages, and that no watershed runs past its
# page) and 10,000 made into a page (its size) and shown (the time to a
# screenshot). Prints the figures; exits 1 when a target is missed: the PDF
# of 1,000 in 60 s at one page per watershed, the page of 10,000 under 50 MB
# shown in 30 s.
# Usage: bench/study_page_bench.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report=$(realpath "${1:-$root/build}")/bin/vodaris-report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SOURCE_DATE_EPOCH=951782400
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
browser() {
  timeout 600 chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" "$@" 2>/dev/null
}
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.1f", e - s }'; }
missed=0

python3 "$root/tests/page/random_watersheds.py" 1000 k1 1
python3 "$root/tests/page/random_watersheds.py" 10000 k10 2
"$report" --html k1.html k1/*.vdr 2>/dev/null || true
"$report" --html k10.html k10/*.vdr 2>/dev/null || true

start=$(date +%s.%N)
browser --print-to-pdf="$work/k1.pdf" "file://$work/k1.html" >/dev/null
pdf=$(seconds "$start" "$(date +%s.%N)")
pages=$(pdfinfo k1.pdf | sed -n 's/^Pages: *//p')
computed=$(grep -o '<section class="shed" id="s[0-9]*"' k1.html | wc -l)
# A watershed's page is followed by the next one's or by the provenance.
runs_on=0 previous=
for ((p = 1; p <= pages; p++)); do
  pdftotext -layout -f $p -l $p k1.pdf page.txt
  heading=$(awk 'NF && ++n == 2 { sub(/^ +/, ""); print; exit }' page.txt)
  case $previous in "Sliv "*) case $heading in "Sliv "* | "Porijeklo podataka") ;; *) runs_on=$((runs_on + 1)) ;; esac ;; esac
  previous=$heading
done
echo "1,000 watersheds ($computed computed): $(stat -c %s k1.html) bytes, PDF in $pdf s, $pages pages," \
  "$runs_on watersheds past one page"
awk -v t="$pdf" 'BEGIN { exit !(t < 60) }' && [ "$runs_on" -eq 0 ] || missed=1

size=$(stat -c %s k10.html)
start=$(date +%s.%N)
browser --screenshot="$work/k10.png" --window-size=1200,2400 "file://$work/k10.html" >/dev/null
shown=$(seconds "$start" "$(date +%s.%N)")
echo "10,000 watersheds: $size bytes, shown in $shown s"
[ "$size" -lt 50000000 ] && awk -v t="$shown" 'BEGIN { exit !(t < 30) }' || missed=1
exit $missed
