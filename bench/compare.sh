#!/usr/bin/env bash
# Times whole commands side by side with hyperfine: reading the generated 1,000,000-event CMX 3600
# list through the C API (both modes, each also with the look over the record times of list flag
# 0x20) against a bare line count and the minimal C parser, the VFX turnover list whose comment
# lines are read as notes, the two logs, writing 1,000,000 events through the C API against a
# plain fprintf loop, and
# `pellago events` in its three output forms against the C API reading the same list with list
# flag 0x10, as the tool reads, `pellago convert` to CMX 3600 against a read and a write
# through the C API, and `pellago diff` of two versions of a 100,000-shot cut (bench/make_cut_pair)
# against the C API reading both.
# Usage: bench/compare.sh FOLDER [BUILD_DIR]. The lists are generated into FOLDER (once); the
# programs and the tool come from BUILD_DIR (default build-bench, configured with
# -DPELLAGO_BENCH=ON).
# RUNS sets the runs per command (default 10); CORE pins every run to one core (default 2).
set -euo pipefail
folder=${1:?usage: bench/compare.sh FOLDER [BUILD_DIR]}
bin=${2:-build-bench}/bench
tool=${2:-build-bench}/tools/pellago/pellago
runs=${RUNS:-10}
pin=(taskset -c "${CORE:-2}")
mkdir -p "$folder"
[ -f "$folder/cmx3600.edl" ] || "$bin/make_lists" "$folder"
list=$folder/cmx3600.edl

"${pin[@]}" hyperfine -N --warmup 2 --runs "$runs" \
  -n "line count" "$bin/line_count $list" \
  -n "baseline parser" "$bin/baseline_parser $list" \
  -n "C API" "$bin/read_list $list" \
  -n "C API, flag 0x10" "$bin/read_list --standard $list" \
  -n "C API, flag 0x20" "$bin/read_list --infer $list" \
  -n "C API, flags 0x10 and 0x20" "$bin/read_list --standard --infer $list"
"${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
  -n "VFX turnover, notes read" "$bin/read_list --standard $folder/notes.edl" \
  -n "VFX turnover, default" "$bin/read_list $folder/notes.edl"
"${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
  -n "tab log" "$bin/read_list $folder/tab_log.ale" \
  -n "tab log, flag 0x10" "$bin/read_list --standard $folder/tab_log.ale" \
  -n "comma-separated log" "$bin/read_list $folder/csv_log.csv" \
  -n "comma-separated log, flag 0x10" "$bin/read_list --standard $folder/csv_log.csv"
"${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
  -n "fprintf loop" "$bin/write_list fprintf $folder/written.edl" \
  -n "C API writer" "$bin/write_list api $folder/written.edl"
if [ -x "$tool" ]; then
  "${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
    -n "C API, flag 0x10" "$bin/read_list --standard $list" \
    -n "pellago events --csv" "sh -c '$tool events --csv $list > /dev/null'" \
    -n "pellago events" "sh -c '$tool events $list > /dev/null'" \
    -n "pellago events --json" "sh -c '$tool events --json $list > /dev/null'"
  "${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
    -n "C API read and write" "$bin/convert_list --standard $list $folder/converted.edl 7" \
    -n "pellago convert" "$tool convert $list $folder/converted.edl --to 7 --force"
  [ -f "$folder/cut_b.edl" ] || "$bin/make_cut_pair" "$folder"
  # diff exits with 1 when the cuts differ, as they do.
  "${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
    -n "C API, both versions" "sh -c '$bin/read_list --standard $folder/cut_a.edl && $bin/read_list --standard $folder/cut_b.edl'" \
    -n "pellago diff" "sh -c '$tool diff $folder/cut_a.edl $folder/cut_b.edl > /dev/null; [ \$? -eq 1 ]'"
fi
