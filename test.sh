#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
#   STROVEX_BUILD_DIR   build folder (default: build)
#   STROVEX_SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   STROVEX_TSAN=1      build with ThreadSanitizer (not together with STROVEX_SANITIZE)
#   STROVEX_TESTS       a CTest regular expression: build and run only these tests
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

build=${STROVEX_BUILD_DIR:-build}
# Said every time: CMake keeps an option in its cache, and a folder once built with the sanitizers
# would otherwise stay a sanitizer build.
sanitize=OFF
[ "${STROVEX_SANITIZE:-0}" = 1 ] && sanitize=ON
tsan=OFF
[ "${STROVEX_TSAN:-0}" = 1 ] && tsan=ON
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVEX_SANITIZE=$sanitize -DSTROVEX_TSAN=$tsan)

cmake -S . -B "$build" "${args[@]}" >/dev/null
if [ -n "${STROVEX_TESTS:-}" ]; then
  # The test programs of the chosen tests and what they start.
  mapfile -t targets < <(ctest --test-dir "$build" -N -R "$STROVEX_TESTS" | sed -n 's/^ *Test *#[0-9]*: //p')
  cmake --build "$build" --target "${targets[@]}" StrovexCNCManager
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R "$STROVEX_TESTS"
else
  cmake --build "$build"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fi
