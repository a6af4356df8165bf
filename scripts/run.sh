#!/usr/bin/env bash
# Builds and starts Vodaris. `scripts/run.sh --large` starts the large layout.
# Installs only what building and running need: without the test libraries
# the build leaves out the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run
options=()
for p in libgtest-dev libgmock-dev libbenchmark-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    options=(-DVODARIS_TESTS=OFF -DVODARIS_BENCH=OFF)
  fi
done
scripts/build.sh "${options[@]}"
if [ -x build/bin/vodaris ]; then
  if [ "${1:-}" = "--large" ]; then exec build/bin/vodaris-large; fi
  exec build/bin/vodaris
fi
# Without the window programs: the report of the example watershed.
exec build/bin/vodaris-report examples/primjer.vdr
