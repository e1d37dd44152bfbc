#!/usr/bin/env bash
# Builds everything, then shows the sample list's events and converts it to a "*DS" list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAGO_REQUIRE_ALL=ON >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
build/tools/pellago/pellago events examples/sample.edl
echo
build/tools/pellago/pellago convert examples/sample.edl - --to "DS list"
