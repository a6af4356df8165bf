#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for SECONDS
# seconds, as many at once as there are cores.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: data_file numbers share_text rezultati study_file inputs_table
#
# Each target starts from its seeds in fuzz/corpus/TARGET/ and grows its own
# corpus in build-fuzz/corpus/TARGET/. An input that crashes a target or breaks
# one of its properties is kept in build-fuzz/findings/TARGET/; the script then
# fails. Reproduce with: build-fuzz/bin/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(data_file numbers share_text rezultati study_file inputs_table)

scripts/deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVODARIS_FUZZ=ON \
  -DVODARIS_GUI=OFF -DVODARIS_TESTS=OFF -DVODARIS_BENCH=OFF -DVODARIS_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

run_one() {
  local target=$1
  local corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  local max_len=300
  case $target in data_file | rezultati | study_file | inputs_table) max_len=8192 ;; esac
  # An input that takes five seconds is a hang. A data file is at most 116
  # lines of at most 255 characters; a few kilobytes reach every line.
  build-fuzz/bin/fuzz_"$target" -max_total_time="$seconds" -timeout=5 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$findings"/ "$corpus" fuzz/corpus/"$target" \
    >build-fuzz/"$target".log 2>&1 && status=0 || status=$?
  echo "$status" >build-fuzz/"$target".status
}

running=0
for target in "${targets[@]}"; do
  if ((running >= $(nproc))); then
    wait -n || true
    running=$((running - 1))
  fi
  (run_one "$target" || true) &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat build-fuzz/"$target".status)
  log=build-fuzz/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find build-fuzz/findings/"$target" -type f | wc -l)
  printf 'fuzz_%-11s %10s executions in %ss, %s finding(s)\n' "$target" "${runs:-?}" "$seconds" "$found"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    grep -E 'property violated|ERROR:|SUMMARY:|Test unit written' "$log" | head -5 | sed 's/^/    /'
  fi
done
exit "$failed"
