#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test headless:
#   1. the normal build, warnings as errors, all tests under Xvfb;
#   2. the fuzz targets (clang, libFuzzer), each for a short bounded time;
#   3. the AddressSanitizer + UndefinedBehaviorSanitizer build, all tests again.
# --quick runs only the first. FUZZ_SECONDS sets the time per fuzz target (30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
[ "${1:-}" = "--quick" ] && quick=true
jobs=$(nproc)

"$root/scripts/setup.sh"

# A window test that fails is run once more before it counts: the X server
# under Xvfb now and then reports errors for windows that just went away. The
# tests that needed it are named, so a flaky test is seen rather than hidden.
run_tests() {
  local dir=$1
  if (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs" --timeout 300); then
    return 0
  fi
  echo "== these tests failed and are run once more:"
  sed 's/^/   /' "$dir/Testing/Temporary/LastTestsFailed.log"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 300 --rerun-failed)
}

echo "== normal build"
"$root/scripts/build.sh" "$root/build/normal" -DKV_WERROR=ON
run_tests "$root/build/normal"
$quick && exit 0

echo "== log benchmark (time per entry as the log fills and wraps)"
(cd "$root/build/normal" && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_log)

echo "== live window benchmark (own CPU while monitoring, each window and all at once)"
(cd "$root/build/normal" && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_live_windows)

echo "== fuzz targets"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build/fuzz" -DKV_FUZZ=ON -DKV_WERROR=ON
for seeds in "$root"/fuzz/seeds/*/; do
  name=$(basename "$seeds")
  corpus="$root/build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  # A crash fails the run; the last lines of the log name the input it left behind.
  (cd "$root/build/fuzz" && "./fuzz/fuzz_$name" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
     "$corpus" "$seeds" >"$root/build/fuzz/log-$name.txt" 2>&1 || { tail -n 30 "$root/build/fuzz/log-$name.txt"; exit 1; })
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$root/build/fuzz/log-$name.txt")
  echo "fuzz_$name: $runs executions in ${FUZZ_SECONDS:-30} s, clean"
done

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build/sanitize" -DKV_SANITIZE=ON -DKV_WERROR=ON -DKV_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
run_tests "$root/build/sanitize"
