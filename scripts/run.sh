#!/usr/bin/env bash
# Builds everything and runs the example: writes a CMX 3600 list and prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
./build/write_cmx3600 build/example.edl
