#!/usr/bin/env bash
# The differential check of two builds of the tool: `pellago events` in every output form
# (table, --json, --csv) and both dialects (with and without --no-standard) over each list
# file and mutations of it, standard output, standard error and exit code compared byte for
# byte.
# Usage: bench/compare_tool_output.sh OLD_PELLAGO NEW_PELLAGO WORK_DIR FILE_OR_DIR...
# MUTATIONS sets the mutations of each file (default 4, 0 for none), SEED their seed (default 1);
# RATES names --rate values to read every file with as well (default none: the tool's default).
set -euo pipefail
old=${1:?usage: compare_tool_output.sh OLD_PELLAGO NEW_PELLAGO WORK_DIR FILE_OR_DIR...}
new=${2:?}
work=${3:?}
shift 3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/mutated" "$work/out"

mapfile -d '' plain < <(find "$@" -type f ! -name LICENSE ! -name SOURCE ! -name 'README*' \
  ! -name '.*' -print0 | sort -z)
mutated=()
if [ "${MUTATIONS:-4}" -gt 0 ]; then
  cc -O1 "$here/mutate_lists.c" -o "$work/mutate"
  "$work/mutate" "$work/mutated" "${MUTATIONS:-4}" "${SEED:-1}" "${plain[@]}"
  mapfile -d '' mutated < <(find "$work/mutated" -type f -print0 | sort -z)
fi

runs=0
differ=0
for file in "${plain[@]}" "${mutated[@]+"${mutated[@]}"}"; do
  for rate in "" ${RATES:-}; do
    for dialect in "" --no-standard; do
      for form in "" --json --csv; do
        options=($form $dialect ${rate:+--rate "$rate"})
        for side in old new; do
          set +e
          "${!side}" events "${options[@]}" "$file" >"$work/out/$side.out" 2>"$work/out/$side.err"
          echo "$?" >"$work/out/$side.rc"
          set -e
        done
        runs=$((runs + 1))
        for part in out err rc; do
          if ! cmp -s "$work/out/old.$part" "$work/out/new.$part"; then
            echo "differs ($part): events ${options[*]} $file"
            differ=$((differ + 1))
            break
          fi
        done
      done
    done
  done
done
echo "$runs runs over $((${#plain[@]} + ${#mutated[@]})) files, $differ differ"
[ "$differ" -eq 0 ]
