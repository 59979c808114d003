#!/usr/bin/env bash
# Times a 1,000-element Word export as the sequence of officecli runs the
# export makes (one create, 1,000 adds), side by side in the same run with
# 1,001 starts of a static program that does nothing and with pandoc turning
# the same Markdown into a .docx.
#
#   bench/office/run.sh <path to officecli> [runs per command, default 5]
#
# Build officecli in Release first (see README.md).
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <path to officecli> [runs]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
tool=$(realpath "$1")
runs=${2:-5}
for program in hyperfine pandoc gcc python3; do
  command -v "$program" >/dev/null || { echo "$program is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/inkpress-office-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
gcc -O2 -o "$work/run_commands" "$here/run_commands.c"
printf 'int main(void) { return 0; }\n' >"$work/nothing.c"
gcc -O2 -static -o "$work/nothing" "$work/nothing.c"
python3 "$here/make_export.py" "$tool" "$work"

# The export must produce what it claims before it is timed.
"$work/run_commands" "$work/export.commands"
/usr/bin/python3 - "$work/export.docx" <<'PY'
import sys, docx
count = len(docx.Document(sys.argv[1]).paragraphs)
print(f"export.docx: {count} paragraphs")
sys.exit(0 if count == 1000 else 1)
PY

hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n export "$work/run_commands $work/export.commands" \
  -n starts "$work/run_commands $work/nothing.commands" \
  -n pandoc "pandoc -f markdown -t docx -o $work/pandoc.docx $work/document.md"

python3 "$here/report.py" "$work/times.json"
