#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and fuzzes each for SECONDS (default 60), starting
# from the seed corpus and the saved crash inputs. Fails on any finding; the input that caused
# it is left in BUILD_DIR/fuzz-artifacts/<target>/ (save it under fuzz/regressions/<target>/
# once it is fixed). Usage: scripts/fuzz.sh [SECONDS]; BUILD_DIR and JOBS may be given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
seconds=${1:-60}
build=${BUILD_DIR:-build-libfuzzer}
targets=(fuzz_read fuzz_round_trip fuzz_write fuzz_timecode fuzz_otio)
# Targets run side by side, at most one per core.
jobs=${JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELLAGO_FUZZ=ON -DPELLAGO_TESTS=OFF -DPELLAGO_TOOLS=OFF -DPELLAGO_WERROR=ON >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >/dev/null

corpus=$(cd .. && pwd)/shared/corpus
seeds=$build/fuzz-seeds
bash fuzz/make_seeds.sh "$seeds" "$corpus" tests/fixtures

# The targets' list files go to a folder of this run, removed at the end, also after a finding.
export TMPDIR=/dev/shm
[ -d "$TMPDIR" ] || TMPDIR=$build
TMPDIR=$(mktemp -d "$TMPDIR/pellago-fuzz-run.XXXXXX")
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {
  local target=$1 work=$build/fuzz-corpus/$1 artifacts=$build/fuzz-artifacts/$1/
  mkdir -p "$work" "$artifacts"
  # New inputs go to the first folder, which starts empty on every run.
  rm -rf "${work:?}"/*
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len=16384 -dict=fuzz/pellago.dict -artifact_prefix="$artifacts" -print_final_stats=1 \
    "$work" "$seeds/$target" "fuzz/regressions/$target" >"$build/fuzz-$target.log" 2>&1
}

pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run "$target" &
  pids+=($!)
done
passed=0
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    passed=$((passed + 1))
    echo "$target: $(grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' \
      "$build/fuzz-$target.log" | tr '\n' ' ')"
  else
    failed=$((failed + 1))
    echo "$target: FINDING, input saved in $build/fuzz-artifacts/$target/" >&2
    tail -n 60 "$build/fuzz-$target.log" >&2
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
