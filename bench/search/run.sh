#!/usr/bin/env bash
# Times a folder search through inkpress-search-cli against grep and ripgrep
# (on one thread and on its default threads), side by side on the same
# generated corpus, case-sensitive and case-insensitive; and, for reference,
# the same search through inkpress-cli, which also loads every other
# command family's libraries when it starts.
#
#   bench/search/run.sh <build folder> [runs per command]
#
# Build inkpress-search-cli and inkpress-cli in Release first. The corpus
# (about 21,000 files, 210 MB) is written to a temporary folder and removed
# at the end; set INKPRESS_BENCH_CORPUS=<folder> to keep it there between
# runs.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <build folder> [runs]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")/native/src/cli/inkpress-search-cli
full_cli=$(realpath "$1")/native/src/cli/inkpress-cli
for program in "$cli" "$full_cli"; do
  [[ -x $program ]] || { echo "$program is missing: build it first" >&2; exit 2; }
done
runs=${2:-10}
for tool in hyperfine grep rg python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/inkpress-search-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=${INKPRESS_BENCH_CORPUS:-$work/corpus}
# The mark of a finished corpus lies beside it, outside the tree searched.
if [[ ! -f $corpus.complete-v1 ]]; then
  rm -rf "$corpus"
  python3 "$here/make_corpus.py" "$corpus"
  touch "$corpus.complete-v1"
fi
echo "corpus: $(find "$corpus" -type f | wc -l) files," \
  "$(du -sm --apparent-size "$corpus" | cut -f1) MB in $corpus"

# grep compares in UTF-8, as the editor does.
export LC_ALL=C.UTF-8
query=inkwell
search_args() {
  printf '{"directory":"%s","options":{"query":"%s","case_sensitive":%s,"whole_word":false,"extensions":[]}}' \
    "$corpus" "$query" "$1"
}

# The same answers first: matching lines per tool (ripgrep also reads the
# files that are not UTF-8, which the others pass over).
echo "matching lines (case-sensitive / insensitive):"
for sensitive in true false; do
  "$cli" call search_in_files "$(search_args $sensitive)" 2>/dev/null | python3 -c '
import json, sys
print(len({(f["file_path"], m["line_number"]) for f in json.load(sys.stdin) for m in f["matches"]}))'
done | paste -sd/ | sed 's/^/  inkpress /'
echo "  grep     $(grep -rnF -- "$query" "$corpus" 2>/dev/null | wc -l)/$(grep -rniF -- "$query" "$corpus" 2>/dev/null | wc -l)"
echo "  ripgrep  $(rg -F -n -- "$query" "$corpus" | wc -l)/$(rg -F -n -i -- "$query" "$corpus" | wc -l)"

# inkpress prints every progress event to standard error; it goes to
# /dev/null like the other tools' output.
for mode in sensitive insensitive; do
  if [[ $mode == sensitive ]]; then flag=; sensitive=true; else flag=i; sensitive=false; fi
  hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/$mode.json" \
    -n inkpress "$cli call search_in_files '$(search_args $sensitive)' >/dev/null 2>&1" \
    -n inkpress-cli "$full_cli call search_in_files '$(search_args $sensitive)' >/dev/null 2>&1" \
    -n grep "grep -rnF$flag -- $query '$corpus' >/dev/null 2>&1" \
    -n "ripgrep -j1" "rg -F -n$flag -j1 -- $query '$corpus' >/dev/null 2>&1" \
    -n ripgrep "rg -F -n$flag -- $query '$corpus' >/dev/null 2>&1"
done

python3 "$here/report.py" "$work/sensitive.json" "$work/insensitive.json"
