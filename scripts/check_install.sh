#!/usr/bin/env bash
# Installs everything into a temporary prefix and builds a small C program against it, once
# through the CMake package (shared and static library) and once through pkg-config; each
# program must write and print its list. Also checks that a configure without the tool's and
# the tests' packages names them and goes on. BUILD_DIR may be given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build-install}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAGO_WERROR=ON \
  -DPELLAGO_REQUIRE_ALL=ON -DPELLAGO_STATIC=ON -DPELLAGO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "check_install: $*" >&2
  exit 1
}
libdir=$(cd "$prefix" && dirname "$(find . -name pellago.pc)" | sed 's,^\./,,; s,/pkgconfig$,,')
for file in include/pellago/pellago.h "$libdir/libpellago.a" "$libdir/cmake/Pellago/PellagoConfig.cmake" \
  "$libdir/cmake/Pellago/PellagoConfigVersion.cmake" bin/pellago share/man/man1/pellago.1; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
soname=$(objdump -p "$prefix/$libdir/libpellago.so" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = libpellago.so.1 ] || fail "SONAME is '$soname'"
[ -e "$prefix/$libdir/$soname" ] || fail "not installed: $libdir/$soname"
"$prefix/bin/pellago" events examples/sample.edl >/dev/null || fail "the installed tool fails"

# Each consumer writes a list and prints it; the printed list starts with its title.
check_run() {
  local output
  output=$("$@" "$work/list.edl") || fail "$1 failed"
  [ "$(printf '%s\n' "$output" | sed -n 2p)" = "TITLE: Pellago example" ] ||
    fail "$1 printed: $output"
  echo "$(basename "$1"): ran"
}
cmake -S tests/consumer -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
check_run "$work/consumer/consumer_shared"
check_run "$work/consumer/consumer_static"

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# shellcheck disable=SC2046 # the flags are separate words
cc -std=c99 -Wall -Werror -o "$work/consumer_pkg_config" examples/write_cmx3600.c \
  $(pkg-config --cflags --libs pellago)
LD_LIBRARY_PATH=$prefix/$libdir check_run "$work/consumer_pkg_config"

# Without the packages of the tool and the tests, the library alone is configured.
log=$work/configure.log
cmake -S . -B "$work/bare" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON \
  >"$log" 2>&1 || fail "configure without packages failed: $(cat "$log")"
said=$(tr -s ' \n' '  ' <"$log")
for package in libgtest-dev libcli11-dev nlohmann-json3-dev; do
  [[ $said == *"(Debian package $package)"* ]] || fail "configure did not name $package"
done
echo "check_install: passed"
