#!/usr/bin/env bash
# Builds the editor and starts it. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${INKPRESS_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DINKPRESS_BUILD_TESTS=OFF
cmake --build "$build_dir"

# Until the window lands, the command-line harness is the program.
exec "$build_dir/native/src/cli/inkpress-cli" "$@"
