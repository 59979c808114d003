#!/usr/bin/env bash
# Builds everything and runs every test: C++ (CTest), interface (Vitest) and
# end-to-end. Works on a fresh Debian 12 machine: it installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Interface: type check and Vitest.
(cd ui && npm ci --no-audit --no-fund && npm run typecheck && npm test)

build_dir=${INKPRESS_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

# The Debian package of this build, held to lintian's errors; the end-to-end
# tests check its contents, unpack it and start the program from there.
rm -f "$build_dir"/inkpress_*.deb
(cd "$build_dir" && cpack -G DEB)
package=$(realpath "$build_dir"/inkpress_*.deb)
lintian --fail-on error "$package"

# End-to-end: the real program on its own Xvfb display, driven by WebKitWebDriver.
INKPRESS_E2E_PACKAGE=$package bash e2e/run.sh "$build_dir/native/src/shell/inkpress"
