#!/usr/bin/env bash
# Writes the order in which the linker lays out officecli's code
# (start_order.txt beside this script): every function a start, a Word add,
# a create and a read run, in the order they are first called. Packed at the
# front of the program, they fill a handful of pages, where left where the
# archives put them they are spread over nearly all of its 1.4 MB: every page
# a run touches is a page fault of its own, paid once per paragraph of an
# export. Run it again when the libraries or the commands' code change much
# (functions it no longer finds are skipped by the linker).
#
#   tools/officecli/link/order_functions.sh <officecli built by a Release build>
#
# Needs valgrind (callgrind names each function a run enters).
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=0
trace() {
  runs=$((runs + 1))
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/$runs.out" "$tool" "$@" >/dev/null 2>&1
}
trace --version
trace create "$work/a.docx"
trace add "$work/a.docx" /body --type paragraph --prop "text=first"
for n in $(seq 40); do "$tool" add "$work/a.docx" /body --type paragraph --prop "text=paragraph $n of some length"; done
trace add "$work/a.docx" /body --type paragraph --prop "text=a later one, **bold**"
trace view "$work/a.docx" text --json
trace create "$work/b.xlsx"
trace create "$work/c.pptx"
trace add "$work/c.pptx" / --type slide --prop "title=one"

# Callgrind numbers the functions as it meets them; names that are not
# symbols (its own "(below main)", unnamed addresses) are left out. The C
# library picks a string function's variant for the processor at start
# (__memmove_avx2_unaligned, __memmove_evex_unaligned, ...) and valgrind's
# processor is not the one the program will run on: each variant met brings
# all of its family along.
nm "$tool" >"$work/symbols"
/usr/bin/python3 - "$work" "$runs" >"$here/start_order.txt" <<'PY'
import re, sys
work, runs = sys.argv[1], int(sys.argv[2])
symbols = [line.split()[-1] for line in open(f"{work}/symbols") if len(line.split()) == 3]
variant = re.compile(r"__([a-z0-9]+?)_(sse2|ssse3|sse4_1|sse42|avx|avx2|evex|avx512|erms)")
order, seen = [], set()
for run in range(1, runs + 1):
    named = {}
    for line in open(f"{work}/{run}.out"):
        m = re.match(r"c?fn=\((\d+)\) (\S+)$", line.rstrip("\n"))
        if m:
            named.setdefault(int(m.group(1)), m.group(2))
    for number in sorted(named):
        name = named[number]
        if name.startswith("0x") or name in seen:
            continue
        family = variant.match(name)
        for member in [name] + ([s for s in symbols if s.startswith(f"__{family.group(1)}_")] if family else []):
            if member not in seen:
                seen.add(member)
                order.append(member)
print("\n".join(order))
PY
wc -l "$here/start_order.txt"
