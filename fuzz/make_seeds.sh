#!/usr/bin/env bash
# Builds the seed corpus of every fuzz target from the real-world list corpus and the test
# fixtures: each list file behind the setup bytes that the target reads first.
# Usage: make_seeds.sh OUT_DIR CORPUS_DIR [FIXTURE_DIR]
set -euo pipefail
out=${1:?output folder}
corpus=${2:?corpus folder}
fixtures=${3:-}

# Formats the round-trip and write seeds cycle through: one of each writer layout and header.
formats=(1 2 5 6 7 20 21 22 23 24 27 40 41 42 44 45 46 250 251 38)

rm -rf "$out"
mkdir -p "$out"/{fuzz_read,fuzz_round_trip,fuzz_write,fuzz_timecode,fuzz_otio}

# Writes the setup bytes (octal escapes for printf) and then the file as seed NAME into DIR.
seed() {
  local dir=$1 name=$2 setup=$3 file=$4
  { printf "$setup"; cat "$file"; } >"$dir/$name"
}

octal() { printf '\\%03o' "$1"; }

lists=()
for dir in "$corpus" $fixtures; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' file; do lists+=("$file"); done < <(
    find "$dir" -type f ! -name LICENSE ! -name SOURCE ! -name 'README*' ! -name '.*' -print0 |
      sort -z)
done
[ ${#lists[@]} -gt 0 ] || { echo "no list files under $corpus" >&2; exit 1; }

index=0
for file in "${lists[@]}"; do
  csv=0
  case "${file,,}" in *.csv) csv=1 ;; esac
  format=${formats[index % ${#formats[@]}]}
  # fuzz_read and fuzz_round_trip: options, caller's format (0: none), timecode mode (0:
  # default), output format, four bytes of list flags.
  name=$(printf 'list-%04d' "$index")
  seed "$out/fuzz_read" "$name" "$(octal $csv)\000\000\000\000\000\000\000" "$file"
  # The same list in the standard dialect (list flag 0x10), also read as a comma-separated log.
  seed "$out/fuzz_read" "$name-std" "$(octal $csv)\000\000\000\020\000\000\000" "$file"
  seed "$out/fuzz_read" "$name-std-csv" "\001\000\000\000\020\000\000\000" "$file"
  seed "$out/fuzz_round_trip" "$name" "$(octal $csv)\000\000$(octal "$format")\000\000\000\000" "$file"
  # fuzz_write takes everything from the bytes; a list file gives it texts to write.
  seed "$out/fuzz_write" "$name" "$(octal "$format")" "$file"
  index=$((index + 1))
done

# The standard CMX dialect (list flag 0x10, the fifth setup byte) on lists with transition
# pairs, AUD, M2 and note lines; fuzz_write writes them in CMX 3600 under the same flag.
standard=0
for file in "${lists[@]}"; do
  case "$file" in
  */standard_cmx/* | */dissolve_test.edl | */KEY_TRANSITION.EDL | */test_24psf.edl | \
    */ISSUE_14_conform_edl_issue_03.edl) ;;
  *) continue ;;
  esac
  name=$(printf 'standard-%02d' "$standard")
  seed "$out/fuzz_read" "$name" "\000\000\000\000\020\000\000\000" "$file"
  seed "$out/fuzz_round_trip" "$name" "\000\000\000\007\020\000\000\000" "$file"
  seed "$out/fuzz_write" "$name" "\007\000\020\000\000\000" "$file"
  standard=$((standard + 1))
done

# fuzz_timecode: mode byte, mode-word bits, token-parser flags, then the text.
tokens=$(mktemp "$out/.tokens.XXXXXX")
{
  grep -ohaE '[0-9]{1,3}[:;.,+=-][0-9]{2}[:;.,+=-][0-9]{2}[:;.,+=-][0-9]{2,3}' "${lists[@]}" |
    sort -u | awk 'NR <= 200'
  printf '%s\n' '00:00:00:00' '23:59:59:29' '00:00:59;29' '00:01:00;02' '01000000' '1:2' ':10' \
    '0110' '99:99:99:99' '4294967295' '01.00.00.24' '00-00-00-23' '00+00+00+23' '00,00,00,59' \
    '00=00=00=59'
} >"$tokens"
index=0
while IFS= read -r token; do
  printf "$(octal $((index % 140)))$(octal $((index % 16)))\\000%s" "$token" \
    >"$out/fuzz_timecode/$(printf 'token-%04d' "$index")"
  index=$((index + 1))
done <"$tokens"
rm -f "$tokens"

# fuzz_otio: OpenTimelineIO's own timelines, beside the corpus, as they are (those short enough
# for the fuzzer's input length).
otio=$(dirname "$corpus")/otio
if [ -d "$otio" ]; then
  index=0
  while IFS= read -r -d '' file; do
    cp "$file" "$out/fuzz_otio/$(printf 'timeline-%03d' "$index")"
    index=$((index + 1))
  done < <(find "$otio" -name '*.otio' -size -16k -print0 | sort -z)
fi
echo "seeds in $out: $(find "$out" -type f ! -name '.*' | wc -l)"
