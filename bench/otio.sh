#!/usr/bin/env bash
# Times OpenTimelineIO files side by side: a 100,000-event cut list (bench/make_timeline) is
# written as an .otio timeline, and reading that timeline (`pellago info`, which reads every
# event) is timed against reading the list itself and against a bare pass over the file's bytes
# (`wc -l`), with hyperfine; /usr/bin/time -v gives each one's peak memory.
# Usage: bench/otio.sh FOLDER [BUILD_DIR]. The files are made in FOLDER (once); the programs and
# the tool come from BUILD_DIR (default build-bench, configured with -DPELLAGO_BENCH=ON).
# RUNS sets the runs per command (default 10); CORE pins every run to one core (default 2).
set -euo pipefail
folder=${1:?usage: bench/otio.sh FOLDER [BUILD_DIR]}
bin=${2:-build-bench}/bench
tool=${2:-build-bench}/tools/pellago/pellago
runs=${RUNS:-10}
pin=(taskset -c "${CORE:-2}")
mkdir -p "$folder"
list=$folder/cut.edl
timeline=$folder/cut.otio
[ -f "$list" ] || "$bin/make_timeline" "$list"
[ -f "$timeline" ] || "$tool" convert "$list" "$timeline" --rate 24
ls -l "$list" "$timeline"

"${pin[@]}" hyperfine -N --warmup 1 --runs "$runs" \
  -n "wc -l of the timeline" "wc -l $timeline" \
  -n "pellago info cut.edl" "$tool info $list --rate 24" \
  -n "pellago info cut.otio" "$tool info $timeline" \
  -n "pellago convert cut.edl cut.otio" "$tool convert $list $folder/written.otio --rate 24 --force"
for command in "$tool info $timeline" "$tool convert $list $folder/written.otio --rate 24 --force"; do
  /usr/bin/time -v $command 2>&1 >/dev/null | grep -E "Maximum resident|Elapsed" | sed "s|^|$command: |"
done
