#!/usr/bin/env bash
# Runs a command with a keyring of its own: a private D-Bus session bus and a
# gnome-keyring daemon (Secret Service only) whose login keyring is unlocked.
# The command sees this keyring and no other; the user's own keyring is never
# touched. The bus and the daemon end with the command, whose exit status this
# script returns.
#
#   scripts/with-private-keyring.sh [--data DIR] COMMAND [ARGS...]
#
# --data DIR keeps the keyring's files in DIR, so that a later run with the
# same DIR finds the keys stored by an earlier one (a restart of the program
# and its keyring); without it a temporary folder is used and removed.
# The keyring's password is a fixed test value: keep nothing real in it.
set -euo pipefail

usage() {
  echo "usage: $0 [--data DIR] COMMAND [ARGS...]" >&2
  exit 2
}

data=
if [[ ${1:-} == --data ]]; then
  [[ $# -ge 2 ]] || usage
  data=$2
  shift 2
fi
[[ $# -ge 1 ]] || usage
for tool in dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

private=$(mktemp -d "${TMPDIR:-/tmp}/inkpress-keyring-XXXXXX")
trap 'rm -rf "$private"' EXIT
[[ -n $data ]] || data=$private/data
mkdir -p "$data" "$private/runtime"
chmod 700 "$private/runtime"

# Inside the new bus: start the daemon with its files in $data and its control
# socket in the private runtime folder (these two variables are the daemon's
# only: the command keeps its own environment), wait until it owns the Secret
# Service name, then run the command. The bus daemon's own complaints (it
# cannot raise its file limit) are dropped; everything else keeps standard
# error, passed in as descriptor 3.
export INKPRESS_KEYRING_DATA=$data INKPRESS_KEYRING_RUNTIME=$private/runtime
status=0
dbus-run-session -- bash -c '
  set -euo pipefail
  exec 2>&3 3>&-
  printf %s inkpress-test-keyring |
    XDG_DATA_HOME=$INKPRESS_KEYRING_DATA XDG_RUNTIME_DIR=$INKPRESS_KEYRING_RUNTIME \
      gnome-keyring-daemon --unlock --components=secrets >/dev/null
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.05
  done
  unset INKPRESS_KEYRING_DATA INKPRESS_KEYRING_RUNTIME
  exec "$@"
' with-private-keyring "$@" 3>&2 2>/dev/null || status=$?
exit "$status"
