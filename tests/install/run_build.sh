#!/usr/bin/env bash
# scripts/run.sh installs only what building and running need: the build it
# makes without the test libraries (tests and benchmarks off) configures
# with GoogleTest, Google Benchmark, Qt Test and Python out of reach.
#   run_build.sh SOURCE_DIR
set -euo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
if ! cmake -S "$1" -B "$tree" -DVODARIS_TESTS=OFF -DVODARIS_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON >"$tree.log" 2>&1; then
  cat "$tree.log" >&2
  rm -f "$tree.log"
  echo "FAIL: the build of scripts/run.sh needs a test package" >&2
  exit 1
fi
rm -f "$tree.log"
# Qt Test comes with qt6-base-dev, but nothing of the programs may use it.
if grep -q 'Qt6Test_DIR:PATH=/' "$tree/CMakeCache.txt"; then
  echo "FAIL: the build of scripts/run.sh looks for Qt Test" >&2
  exit 1
fi
echo "the build of scripts/run.sh configures without the test packages"
