#!/usr/bin/env bash
# Reads the memory of the real program and its web processes (PSS), on a
# display of its own (Xvfb), driven through WebKitWebDriver.
#
#   bench/memory/run.sh [path to the inkpress program]   (default: build/native/src/shell/inkpress)
#
# BENCH_CYCLES (default 100) documents of 1 MB opened and closed;
# BENCH_SETTLE_MS (default 5000) the quiet time before each reading.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../support/with-webdriver.sh" "$here/run.mjs" "$@"
