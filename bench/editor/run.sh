#!/usr/bin/env bash
# Times typing in the real program's source, split and rich views on a long
# document, against the same views holding a ten-line one, on a display of
# its own (Xvfb), driven through WebKitWebDriver.
#
#   bench/editor/run.sh [path to the inkpress program]   (default: build/native/src/shell/inkpress)
#
# BENCH_ROUNDS (default 5) rounds of 40 keys per document and view;
# BENCH_VIEWS (default source,split,rich) the views to type in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../support/with-webdriver.sh" "$here/run.mjs" "$@"
