#!/usr/bin/env bash
# Installs what is missing, builds everything (host, tests, benchmarks) and passes the tests, first
# in the normal build, then under AddressSanitizer and UndefinedBehaviorSanitizer; last, the tests of
# the threaded HTTP client and of the messenger bridge's answers from a Java thread under
# ThreadSanitizer, and a short run of the fuzz targets from their seed corpora when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 300)
}

echo "== build and tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=ON -DVQ_BUILD_BENCH=OFF
echo "== HTTP client tests under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_TSAN=ON -DVQ_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_engine test_platform
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest -j "$jobs" -R '^(HttpClient|KakaoBridge\.AnswersFromAJavaThread)' --no-tests=error --output-on-failure \
  --timeout 300)
if command -v clang++ >/dev/null; then
  echo "== fuzz targets from their seed corpora"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF -DVQ_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_tables fuzz_replies fuzz_ui
  fuzz_out=$(mktemp -d)
  mkdir -p "$fuzz_out/tables" "$fuzz_out/replies" "$fuzz_out/ui"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=fuzz/ubsan.supp \
    ./build-fuzz/fuzz/fuzz_tables -max_total_time=30 -max_len=65536 "$fuzz_out/tables" fuzz/corpus-tables
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=fuzz/ubsan.supp \
    ./build-fuzz/fuzz/fuzz_replies -max_total_time=30 -max_len=65536 "$fuzz_out/replies" fuzz/corpus-replies
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=fuzz/ubsan.supp \
    ./build-fuzz/fuzz/fuzz_ui -max_total_time=30 -max_len=4096 "$fuzz_out/ui" fuzz/corpus-ui
  rm -rf "$fuzz_out"
fi
