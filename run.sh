#!/usr/bin/env bash
# Installs what is missing, builds, and starts the machine controller from the program folder build/bin/
# on its default port back end, the simulated machine (dll/io.so). Arguments go to the program.
#   STROVEX_BUILD_DIR   build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

build=${STROVEX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVEX_SANITIZE=OFF >/dev/null
cmake --build "$build" --target StrovexCNCManager io

program="$build/bin/StrovexCNCManager"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the controller on a virtual X display (xvfb-run)."
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
