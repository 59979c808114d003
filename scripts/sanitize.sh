#!/usr/bin/env bash
# Builds the native core, officecli and their C++ tests with sanitizers, in a
# build folder of its own for each run, and runs every C++ test under them:
# AddressSanitizer (with leak checks) together with UndefinedBehaviorSanitizer
# in build-asan, ThreadSanitizer in build-tsan. The first report fails the
# test that caused it. Not part of scripts/test.sh: two more builds of
# everything take a while; run it by hand.
#
#   scripts/sanitize.sh [asan|tsan ...]    (default: both)
#
# The desktop program is left out (it needs a display); its core is not.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A build_dirs=([asan]=build-asan [tsan]=build-tsan)
declare -A flags=([asan]=address,undefined [tsan]=thread)
sanitizers=("$@")
[[ ${#sanitizers[@]} -gt 0 ]] || sanitizers=(asan tsan)

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt"

failed=()
for sanitizer in "${sanitizers[@]}"; do
  dir=${build_dirs[$sanitizer]:-}
  [[ -n $dir ]] || { echo "unknown run '$sanitizer' (asan or tsan)" >&2; exit 2; }
  echo "=== -fsanitize=${flags[$sanitizer]} in $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DINKPRESS_BUILD_SHELL=OFF -DINKPRESS_SANITIZE="${flags[$sanitizer]}" >/dev/null
  cmake --build "$dir" -j "${INKPRESS_JOBS:-2}"
  # ThreadSanitizer needs the classic address layout: with the kernel's full
  # randomisation its shadow memory collides with the program's mappings.
  runner=()
  [[ $sanitizer == tsan ]] && runner=(setarch "$(uname -m)" -R)
  if ! "${runner[@]}" ctest --test-dir "$dir" --output-on-failure -j "${INKPRESS_JOBS:-2}" --timeout 3600; then
    failed+=("$sanitizer")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "sanitizer reports under: ${failed[*]}" >&2
  exit 1
fi
echo "clean under: ${sanitizers[*]}"
