#!/usr/bin/env bash
# Builds the editor and starts it. Arguments are passed on to the program
# (a Markdown file to open). Without a display it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${INKPRESS_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DINKPRESS_BUILD_TESTS=OFF
cmake --build "$build_dir" --target inkpress

program="$build_dir/native/src/shell/inkpress"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
fi
exec "$program" "$@"
