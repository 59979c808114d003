#!/usr/bin/env bash
# Runs the end-to-end tests against a built program, on a display of their
# own (Xvfb) with one WebKitWebDriver that starts the program for each test.
#
#   e2e/run.sh [path to the inkpress program]    (default: build/native/src/shell/inkpress)
#
# Screenshots go to e2e/artifacts/. INKPRESS_E2E_ONLY=tests/<file> runs one file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/native/src/shell/inkpress}")
[[ -x $program ]] || { echo "e2e: no program at $program" >&2; exit 1; }

# Never open windows on the developer's desktop: always a display of our own.
if [[ -z ${INKPRESS_E2E_ON_XVFB:-} ]]; then
  export INKPRESS_E2E_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$0" "$program"
fi

# API keys go to the system keyring: the program gets a keyring of its own on
# a private session bus, never the user's; it lasts for the whole run, so a
# key outlives a restart of the program.
if [[ -z ${INKPRESS_E2E_KEYRING:-} ]]; then
  export INKPRESS_E2E_KEYRING=1
  exec bash "$here/../scripts/with-private-keyring.sh" "$0" "$program"
fi

cd "$here"
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/inkpress-e2e-XXXXXX")
driver_pid=
cleanup() {
  if [[ -n $driver_pid ]]; then
    kill "$driver_pid" 2>/dev/null || true
    wait "$driver_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program's data (local storage), caches and settings stay in this run's
# folder; its dialogs are answered from a queue the tests fill, and the links
# a click would open in the system's browser are written to a file instead.
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export INKPRESS_TEST_DIALOG_ANSWERS=$work/dialog-answers.jsonl
export INKPRESS_TEST_OPENED_LINKS=$work/opened-links.txt
: > "$INKPRESS_TEST_DIALOG_ANSWERS"

port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
WebKitWebDriver --host=127.0.0.1 --port="$port" > "$work/webdriver.log" 2>&1 &
driver_pid=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

export INKPRESS_WEBDRIVER_URL=http://127.0.0.1:$port INKPRESS_PROGRAM=$program INKPRESS_E2E_WORK=$work
status=0
npm test --silent || status=$?
if ((status != 0)); then
  echo "--- WebKitWebDriver, program and page console output ---" >&2
  tail -n 50 "$work/webdriver.log" >&2
fi
exit "$status"
