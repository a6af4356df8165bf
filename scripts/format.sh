#!/usr/bin/env bash
# Lays out the C and C++ sources of the tree (the files git tracks) by
# .clang-format, with Debian's clang-format 14.
#
#   scripts/format.sh [FILE...]           rewrites the files that differ
#   scripts/format.sh --check [FILE...]   changes nothing: lists each file that
#                                         differs, with how many of its lines,
#                                         and fails when any does
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
command -v clang-format >/dev/null || scripts/deps.sh clang-format

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
fi

if [ $check -eq 0 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi

differing=0
for f in "${files[@]}"; do
  changed=$(clang-format --style=file "$f" | diff "$f" - | grep -c '^<' || true)
  if [ "$changed" -gt 0 ]; then
    echo "$f: $changed lines"
    differing=$((differing + 1))
  fi
done
if [ $differing -gt 0 ]; then
  echo "$differing files are not laid out as .clang-format says: scripts/format.sh rewrites them" >&2
  exit 1
fi
