#!/usr/bin/env bash
# Builds everything, then shows the sample list's events, converts it to a "*DS" list and reads it
# from Python through the package that the build lays out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAGO_REQUIRE_ALL=ON >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
build/tools/pellago/pellago events examples/sample.edl
echo
build/tools/pellago/pellago convert examples/sample.edl - --to "DS list"
echo
PELLAGO_LIBRARY=$PWD/build/libpellago.so.1 PYTHONPATH=$PWD/build/python /usr/bin/python3 - <<'PY'
import pellago

with pellago.open("examples/sample.edl") as edl:
    print(edl.title, "|", edl.format_name, "|", edl.rate, "frames a second")
    for ev in edl:
        print(ev.number, ev.reel, " ".join(ev.tracks), ev.source_in, ev.record_in, ev.clip_name)
PY
