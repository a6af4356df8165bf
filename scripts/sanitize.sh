#!/usr/bin/env bash
# The whole test suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (build tree build-asan/), and the window tests
# under Valgrind's memcheck (on build/, which scripts/build.sh makes). Any
# invalid access, undefined behaviour or definite leak fails the run; Valgrind
# ignores only what tests/valgrind.supp lists about Qt and the system's own
# libraries, and LeakSanitizer what tests/lsan.supp lists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen

if [ -x build/bin/gui_tests ]; then
  echo "Valgrind: gui_tests"
  # Qt's regular expressions run machine code that PCRE2 compiles at run time,
  # whose reads memcheck cannot follow; interpreted, they are checked too.
  # The load tests (a thousand commands each) would take many minutes under
  # memcheck; they run in the two other builds.
  QT_ENABLE_REGEXP_JIT=0 valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --track-origins=yes --num-callers=30 \
    --suppressions=tests/valgrind.supp build/bin/gui_tests --gtest_brief=1 '--gtest_filter=-WindowLoad.*' >build/valgrind.log 2>&1 || {
    cat build/valgrind.log
    echo "Valgrind found errors in gui_tests (log: build/valgrind.log)"
    exit 1
  }
  echo "Valgrind: no errors"
fi

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVODARIS_SANITIZE=ON -DVODARIS_BENCH=OFF -DVODARIS_WERROR=ON \
  >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
echo "AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
