#!/usr/bin/env bash
# Builds and starts Vodaris. `scripts/run.sh --large` starts the large layout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [ -x build/bin/vodaris ]; then
  if [ "${1:-}" = "--large" ]; then exec build/bin/vodaris-large; fi
  exec build/bin/vodaris
fi
# Without the window programs: the report of the example watershed.
exec build/bin/vodaris-report examples/primjer.vdr
