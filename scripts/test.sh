#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs the whole test suite. BUILD_DIR and extra CMake
# options may be given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAGO_WERROR=ON -DPELLAGO_REQUIRE_ALL=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
