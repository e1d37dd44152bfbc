#!/usr/bin/env bash
# Times reading the generated 1,000,000-event CMX 3600 list from Python, side by side with
# hyperfine: pellago.read keeping every Event against a pure-Python line-by-line reader (the
# yardstick for the Python EDL readers in use), and iterating the events (dropped, and with every
# field taken) against the C API reader with list flag 0x10, as the package reads.
# Usage: bench/compare_python.sh FOLDER [BUILD_DIR]. The list is generated into FOLDER (once);
# the programs, the library and the package come from BUILD_DIR (default build-bench,
# configured with -DPELLAGO_BENCH=ON). RUNS sets the runs per command (default 5); CORE pins
# every run to one core (default 2); RATE the rate the package opens the list at (29.97).
set -euo pipefail
folder=${1:?usage: bench/compare_python.sh FOLDER [BUILD_DIR]}
build=$(cd "${2:-build-bench}" && pwd)
bin=$build/bench
runs=${RUNS:-5}
pin=(taskset -c "${CORE:-2}")
script=$(cd "$(dirname "$0")" && pwd)/python_read.py
python=/usr/bin/python3
mkdir -p "$folder"
[ -f "$folder/cmx3600.edl" ] || "$bin/make_lists" "$folder"
list=$folder/cmx3600.edl
export PYTHONPATH=$build/python PELLAGO_LIBRARY=$build/libpellago.so.1

"${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
  -n "pure-Python reader" "$python $script reference $list" \
  -n "pellago.read" "$python $script events $list"
"${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
  -n "C API, flag 0x10" "$bin/read_list --standard $list" \
  -n "iterating" "$python $script iterate $list" \
  -n "iterating, every field" "$python $script fields $list"
