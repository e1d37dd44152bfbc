#!/usr/bin/env bash
# The differential check of two builds of the library: every field of every record of every
# reader, in both dialects, with its whole texts, notes and markers and the look over the file,
# for each list file, fuzz input and mutations of both, compared byte for byte. OLD_BUILD and NEW_BUILD are build folders of the two trees (with
# -DPELLAGO_BENCH=ON); the list files come from the folders given.
# Usage: bench/compare_dumps.sh OLD_BUILD NEW_BUILD WORK_DIR LISTS_DIR... [-- SEEDS_DIR...]
# MUTATIONS sets the mutations of each file (default 4), SEED their seed (default 1).
set -euo pipefail
old=${1:?usage: compare_dumps.sh OLD_BUILD NEW_BUILD WORK_DIR LISTS_DIR... [-- SEEDS_DIR...]}
new=${2:?}
work=${3:?}
shift 3
here=$(cd "$(dirname "$0")" && pwd)
lists=()
seeds=()
into=lists
for arg in "$@"; do
  if [ "$arg" = "--" ]; then into=seeds; continue; fi
  if [ "$into" = lists ]; then lists+=("$arg"); else seeds+=("$arg"); fi
done
rm -rf "$work"
mkdir -p "$work/bin" "$work/mutated-lists" "$work/mutated-seeds"

# The dump program is compiled against each library as it stands, so the old tree needs none.
for side in old new; do
  build=${!side}
  cc -O1 -I"$here/../include" "$here/dump_events.c" -L"$build" -lpellago \
    -Wl,-rpath,"$(cd "$build" && pwd)" -o "$work/bin/dump-$side"
done
cc -O1 "$here/mutate_lists.c" -o "$work/bin/mutate"

files() { [ $# -eq 0 ] || find "$@" -type f ! -name LICENSE ! -name SOURCE ! -name 'README*' \
  ! -name '.*' -print0 | sort -z; }
mapfile -d '' plain < <(files "${lists[@]}")
mapfile -d '' inputs < <(files "${seeds[@]+"${seeds[@]}"}")
"$work/bin/mutate" "$work/mutated-lists" "${MUTATIONS:-4}" "${SEED:-1}" "${plain[@]}"
[ ${#inputs[@]} -eq 0 ] ||
  "$work/bin/mutate" "$work/mutated-seeds" "${MUTATIONS:-4}" "${SEED:-1}" "${inputs[@]}"
mapfile -d '' mutatedLists < <(files "$work/mutated-lists")
mapfile -d '' mutatedSeeds < <(files "$work/mutated-seeds")

failed=0
check() { # name, dump arguments...
  local name=$1
  shift
  "$work/bin/dump-old" "$@" >"$work/$name.old" 2>&1 || true
  "$work/bin/dump-new" "$@" >"$work/$name.new" 2>&1 || true
  if cmp -s "$work/$name.old" "$work/$name.new"; then
    echo "$name: same ($(grep -c '^ result=0 ' "$work/$name.new") records)"
  else
    echo "$name: DIFFERENT" >&2
    diff "$work/$name.old" "$work/$name.new" | head -20 >&2
    failed=1
  fi
}
check lists "${plain[@]}"
check mutated-lists "${mutatedLists[@]}"
if [ ${#inputs[@]} -gt 0 ]; then
  check seeds --setup "$work/input" "${inputs[@]}"
  check mutated-seeds --setup "$work/input" "${mutatedSeeds[@]}"
fi
exit $failed
