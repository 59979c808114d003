#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each from its seed
# corpus, one at a time, until it has run for SECONDS (default 1200) or made
# 2,000,000 executions. Not part of the test command.
#   bash fuzz/run.sh [SECONDS] [TARGET...]
# Findings land in build-fuzz/findings/TARGET/; the grown corpora in
# build-fuzz/corpus/TARGET/. The last lines give executions and findings per
# target; the status is 1 when any target found something.
set -euo pipefail
seconds=${1:-1200}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
all=(officecli_package officecli_word_xml officecli_sheet_xml officecli_slide_xml officecli_quick_add word_math
     json_markdown markdown_elements slide_blocks search_replace router_arguments)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

command -v clang++ > /dev/null || { echo "clang++ is missing: apt-get install clang" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DINKPRESS_SANITIZE=address,undefined -DINKPRESS_FUZZ=ON \
  -DINKPRESS_BUILD_SHELL=OFF -DINKPRESS_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The Office targets write a package per input; in memory, its flushes cost nothing.
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
summary=()
found_any=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  log=$build/findings/$target.log
  set +e
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -runs=2000000 -rss_limit_mb=2560 -timeout=30 \
    -max_len=1048576 -artifact_prefix="$findings/" -print_final_stats=1 \
    "$corpus" "$root/fuzz/corpus/$target" > "$log" 2>&1
  status=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$findings" -maxdepth 1 -type f | wc -l)
  [ "$found" -eq 0 ] && [ "$status" -eq 0 ] || found_any=1
  summary+=("$(printf '%-22s %10s executions  %3s findings  (exit %s, log %s)' "$target" "${runs:-?}" "$found" "$status" "$log")")
done
printf '%s\n' "${summary[@]}"
exit $found_any
