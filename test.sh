#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
#   STROVEX_BUILD_DIR   build folder (default: build)
#   STROVEX_SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

build=${STROVEX_BUILD_DIR:-build}
# Said every time: CMake keeps an option in its cache, and a folder once built with the sanitizers
# would otherwise stay a sanitizer build.
sanitize=OFF
[ "${STROVEX_SANITIZE:-0}" = 1 ] && sanitize=ON
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVEX_SANITIZE=$sanitize)

cmake -S . -B "$build" "${args[@]}" >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
