#!/usr/bin/env bash
# Cross-builds for 64-bit Windows with mingw-w64 (pellago.dll with its import library
# libpellago.dll.a, the static library libpellago.a, pellago.exe and the tests) and runs the whole
# test suite under wine64. Installs mingw-w64 and wine64 first when run as root. BUILD_DIR
# (default build-windows), WINEPREFIX (default a prefix in the build folder) and extra CMake
# options may be given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh mingw-w64 wine64
build=${BUILD_DIR:-build-windows}
mkdir -p "$build"
export WINEPREFIX=${WINEPREFIX:-$(cd "$build" && pwd)/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}

# One Wine server for the whole run. Wine's own services start apart from the build and the tests:
# they would hold on to the output of the program that started them, and ctest and the build wait
# for that output to end. The first run makes the prefix.
sh cmake/wine-run.sh "$WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1
wineserver -w
if wineserver -p; then
  trap 'wineserver -k || true' EXIT
fi
sh cmake/wine-run.sh "$WINEPREFIX" wineboot </dev/null >/dev/null 2>&1

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAGO_WERROR=ON -DPELLAGO_REQUIRE_ALL=ON \
  -DPELLAGO_STATIC=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
# Under load Wine now and then fails to start a process (a test program, or the tool inside a
# test) before any of its code runs; such a test is run once more. A second failure fails.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2
