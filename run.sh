#!/usr/bin/env bash
# Installs what is missing, builds, and starts both programs from the program folder build/bin/: the
# machine controller on its default port back end, the simulated machine (dll/io.so), and the editor
# with its plug-ins. The script ends when both programs have ended.
#   STROVEX_BUILD_DIR   build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

build=${STROVEX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTROVEX_SANITIZE=OFF >/dev/null
cmake --build "$build" --target StrovexCNCManager io StrovexViewer

start_both='"$0/StrovexCNCManager" & controller=$!; "$0/StrovexViewer"; wait "$controller"'
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting both programs on a virtual X display (xvfb-run)."
  exec xvfb-run -a bash -c "$start_both" "$build/bin"
fi
exec bash -c "$start_both" "$build/bin"
