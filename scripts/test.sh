#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test headless:
#   1. the normal build, warnings as errors, all tests under Xvfb; outside CI
#      the log and live-window benchmarks;
#   2. the fuzz targets (clang, libFuzzer), two at a time, each for a short bounded time;
#   3. the AddressSanitizer + UndefinedBehaviorSanitizer build, all tests again.
# --quick runs only the first. FUZZ_SECONDS sets the time per fuzz target (30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
[ "${1:-}" = "--quick" ] && quick=true
jobs=$(nproc)
# Each phase's heading says how far into the run it starts.
phase() { echo "== $* (at ${SECONDS} s)"; }

"$root/scripts/setup.sh"

# One X server for a whole run. -noreset: by default the server resets when
# its last client leaves and drops the connections that come meanwhile, and
# the test programs come and go hundreds of times a second.
xvfb_args="-screen 0 1280x1024x24 -noreset"

# The tests run on a virtual clock and do not depend on one another's timing:
# a test that fails fails the run.
run_tests() {
  local dir=$1
  (cd "$dir" && xvfb-run -a -s "$xvfb_args" ctest --output-on-failure -j"$jobs" --timeout 300)
}

phase "normal build"
# Line tables only (-g1): backtraces keep files and lines, and every build here
# takes a quarter less time than with full debug information. The tests' own
# code is built at -O0 in every build (tests/CMakeLists.txt).
"$root/scripts/build.sh" "$root/build/normal" -DKV_WERROR=ON -DKV_LINE_TABLES=ON
run_tests "$root/build/normal"
$quick && exit 0

# The benchmarks are built above; CI does not run them: their figures mean
# something on a quiet machine, not on a shared CI runner (README, benchmarks).
if [ "${CI:-}" != true ]; then
  phase "log benchmark (time per entry as the log fills and wraps)"
  (cd "$root/build/normal" && xvfb-run -a -s "$xvfb_args" ./bench/bench_log)

  phase "live window benchmark (own CPU while monitoring, each window and all at once)"
  (cd "$root/build/normal" && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_live_windows)
fi

phase "fuzz targets"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build/fuzz" -DKV_FUZZ=ON -DKV_WERROR=ON -DKV_LINE_TABLES=ON
# Two targets at a time, each for its full time; a crash fails the run, and the
# last lines of its log name the input it left behind.
fuzz_one() {
  local name=$1 seeds=$2
  local corpus="$root/build/fuzz/corpus-$name" log="$root/build/fuzz/log-$name.txt"
  mkdir -p "$corpus"
  if ! (cd "$root/build/fuzz" && "./fuzz/fuzz_$name" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
          "$corpus" "$seeds" >"$log" 2>&1); then
    echo "fuzz_$name: FAILED"
    tail -n 30 "$log"
    return 1
  fi
  echo "fuzz_$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions in ${FUZZ_SECONDS:-30} s, clean"
}
fuzz_failed=0
running=()
for seeds in "$root"/fuzz/seeds/*/; do
  fuzz_one "$(basename "$seeds")" "$seeds" &
  running+=($!)
  if [ "${#running[@]}" -eq 2 ]; then
    wait "${running[0]}" || fuzz_failed=1
    running=("${running[@]:1}")
  fi
done
for pid in "${running[@]}"; do
  wait "$pid" || fuzz_failed=1
done
[ "$fuzz_failed" -eq 0 ] || exit 1

phase "sanitizer build"
"$root/scripts/build.sh" "$root/build/sanitize" -DKV_SANITIZE=ON -DKV_WERROR=ON -DKV_BENCH=OFF -DKV_LINE_TABLES=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
run_tests "$root/build/sanitize"
phase "done"
