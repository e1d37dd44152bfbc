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
  # With the rate inferred from the record times (list flag 0x20), in both dialects.
  seed "$out/fuzz_read" "$name-infer" "\000\000\000\000\060\000\000\000" "$file"
  seed "$out/fuzz_read" "$name-infer-default" "\000\000\000\000\040\000\000\000" "$file"
  seed "$out/fuzz_round_trip" "$name" "\000\000\000\007\020\000\000\000" "$file"
  seed "$out/fuzz_round_trip" "$name-infer" "\000\000\000\007\060\000\000\000" "$file"
  seed "$out/fuzz_write" "$name" "\007\000\020\000\000\000" "$file"
  standard=$((standard + 1))
done

# Shapes that attacks on the readers found, written here since no list of the corpus has them:
# quoted comma-separated fields longer than a line (a doubled quote on the seam of two pieces,
# empty lines inside quotes, a quote left open to the end), empty reels, channel fields as wide
# as the writer makes them, and numbers past 32 bits. Each is read in both dialects (as a
# comma-separated log where it is one), converted to CMX 3600 and written.
shapes=$(mktemp -d "$out/.shapes.XXXXXX")
long=$(head -c 4194 /dev/zero | tr '\0' x)
{
  printf 'Name,Start,End,Comments,Tape\n'
  printf 'a1,01:00:00:00,01:00:01:00,"%s"",%s",T1\n' "${long:28}" "$long"
  printf 'a2,01:00:01:00,01:00:02:00,"first\n\nafter a blank line",T2\n'
  printf 'a3,01:00:02:00,01:00:03:00,"x\r\n\r\n\r\ny",T3\n'
  printf 'a4,01:00:03:00,01:00:04:00,"open\na5,01:00:04:00,01:00:05:00,c5,T5\n'
} >"$shapes/long-quoted.csv"
printf 'Name,Start,End\nnone,,\n"two;\nlines",,\nb,01:00:00;00,01:00:01;00\n' \
  >"$shapes/times-late.csv"
printf 'Heading\nFPS\t29.97\n\nColumn\nName\tStart\tEnd\tComments\n\nData\nnone\t\t\t\n%s\n' \
  "b	01:00:00;00	01:00:01;00	$long" >"$shapes/no-tape.ale"
{
  printf 'TITLE: shapes\nFCM: NON-DROP FRAME\n'
  printf '001           V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n'
  printf '002           AA/V  W001 015 01:00:00:00 01:00:01:00 00:00:01:00 00:00:02:00\n'
  printf '003  DAY 1 CAM V1A1A2A3A4A5A6A7A8A9A10A11 W001 015 01:00:00:00 01:00:01:00 00:00:02:00 00:00:03:00\n'
  printf '004  R V1V2V3V4V5V6V7V8A1A2A3A4A5A6A7A8A9A10A11A12A13A14A15A16 C 01:00:00:00 01:00:01:00 00:00:03:00 00:00:04:00\n'
  printf '2147483647  AX V D 030 01:00:00:00 01:00:01:00 00:00:04:00 00:00:05:00\n'
  printf '2147483648  AX V C 01:00:00:00 01:00:01:00 00:00:05:00 00:00:06:00\n'
  printf '18446744073709551616 AX V C 01:00:00:00 01:00:01:00 00:00:06:00 00:00:07:00\n'
  printf '008  AX NONE K B 4294967296 01:00:00:00 01:00:01:00 00:00:07:00 00:00:08:00\n'
  printf '009  AX V C 99:99:99:99 4294967295 00:00:08:00 00:00:09:00\n'
} >"$shapes/shapes.edl"
for file in "$shapes"/*; do
  name=shape-$(basename "$file")
  csv=0
  case "$file" in *.csv) csv=1 ;; esac
  seed "$out/fuzz_read" "$name" "$(octal $csv)\000\000\000\000\000\000\000" "$file"
  seed "$out/fuzz_read" "$name-std" "$(octal $csv)\000\000\000\020\000\000\000" "$file"
  seed "$out/fuzz_round_trip" "$name" "$(octal $csv)\000\000\007\020\000\000\000" "$file"
  seed "$out/fuzz_write" "$name" "\007\000\020\000\000\000" "$file"
done
rm -rf "$shapes"

# fuzz_timecode: mode byte, mode-word bits, token-parser flags, then the text.
tokens=$(mktemp "$out/.tokens.XXXXXX")
{
  grep -ohaE '[0-9]{1,3}[:;.,+=-][0-9]{2}[:;.,+=-][0-9]{2}[:;.,+=-][0-9]{2,3}' "${lists[@]}" |
    sort -u | awk 'NR <= 200'
  printf '%s\n' '00:00:00:00' '23:59:59:29' '00:00:59;29' '00:01:00;02' '01000000' '1:2' ':10' \
    '0110' '99:99:99:99' '4294967295' '01.00.00.24' '00-00-00-23' '00+00+00+23' '00,00,00,59' \
    '00=00=00=59' '4294967296' '18446744073709551616' '99:99:99:99:99' '2147483648:00'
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
