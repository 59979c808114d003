#!/usr/bin/env bash
# Runs a benchmark script against the real program on a display of its own
# (Xvfb), with WebKitWebDriver listening and the program's data in a fresh
# folder that goes when the script ends.
#
#   bench/support/with-webdriver.sh <script.mjs> [path to the inkpress program]
#
# The script finds INKPRESS_WEBDRIVER_URL, INKPRESS_PROGRAM, INKPRESS_BENCH_WORK
# (the run's folder) and INKPRESS_TEST_DIALOG_ANSWERS (the open dialog's queue)
# in its environment.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
script=$(realpath "$1")
program=$(realpath "${2:-$root/build/native/src/shell/inkpress}")
[[ -x $program ]] || { echo "bench: no program at $program" >&2; exit 1; }

if [[ -z ${INKPRESS_BENCH_ON_XVFB:-} ]]; then
  export INKPRESS_BENCH_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$0" "$script" "$program"
fi

# The WebDriver client is the end-to-end tests' own.
if [[ ! -f $root/e2e/node_modules/.package-lock.json ]]; then
  (cd "$root/e2e" && npm ci --no-audit --no-fund)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/inkpress-bench-XXXXXX")
driver_pid=
cleanup() {
  if [[ -n $driver_pid ]]; then
    kill "$driver_pid" 2>/dev/null || true
    wait "$driver_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program's data stays in this run's folder; its open dialog is answered from a queue.
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export INKPRESS_TEST_DIALOG_ANSWERS=$work/dialog-answers.jsonl
: > "$INKPRESS_TEST_DIALOG_ANSWERS"
port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
WebKitWebDriver --host=127.0.0.1 --port="$port" > "$work/webdriver.log" 2>&1 &
driver_pid=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

INKPRESS_WEBDRIVER_URL=http://127.0.0.1:$port INKPRESS_PROGRAM=$program INKPRESS_BENCH_WORK=$work node "$script"
