#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in a
# build folder of their own and runs each for a bounded time from its seed corpus. Exits non-zero when
# a target finds a crash, a leak, undefined behaviour or an input that takes longer than a second;
# the input that did it is kept in the artifacts folder and its path is printed.
#   FUZZ_SECONDS             time per target (default 60)
#   FUZZ_TARGETS             names of the targets to run, separated by spaces (default: all)
#   STROVEX_FUZZ_BUILD_DIR   build folder (default: build-fuzz)
# New inputs a run finds are kept in <build>/fuzz/corpus/<target> and reused by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

build=${STROVEX_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DSTROVEX_FUZZ=ON -DSTROVEX_SANITIZE=ON >/dev/null
cmake --build "$build" --target strovex_fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

summary=()
failed=0
while read -r name seeds dict; do
  [ -n "$name" ] || continue
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  work="$build/fuzz/corpus/$name"
  artifacts="$build/fuzz/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  args=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  [ "$dict" != "-" ] && args+=(-dict="$dict")
  echo "== $name: $seconds s"
  log="$build/fuzz/$name.log"
  if "$build/fuzz/$name" "${args[@]}" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    summary+=("$name: passed, $runs executions, $speed per second")
  else
    failed=1
    tail -n 60 "$log"
    summary+=("$name: FAILED (log $log, input in $artifacts/)")
  fi
done <"$build/fuzz/fuzzers.txt"

printf '%s\n' "${summary[@]}"
exit "$failed"
