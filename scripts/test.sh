#!/usr/bin/env bash
# Checks the layout of the sources, then builds and runs every test: the
# suite, a short fuzzing run of every fuzz target, the window tests under
# Valgrind and the suite again under the address and undefined-behaviour
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/format.sh --check
# The tests and benchmarks, also where scripts/run.sh built without them;
# any compiler warning fails the build.
scripts/build.sh -DVODARIS_TESTS=ON -DVODARIS_BENCH=ON -DVODARIS_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/fuzz.sh 15
scripts/sanitize.sh
