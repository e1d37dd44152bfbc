#!/usr/bin/env bash
# Installs the Python package both ways the README shows and imports it as a user would: with
# `cmake --install` (-DPELLAGO_INSTALL_PYTHON=ON) into a temporary prefix, where the module finds
# the library of the prefix by itself; and with pip, offline, into a virtual environment that
# sees Debian's packages, the library named by PELLAGO_LIBRARY or lying beside the package.
# BUILD_DIR may be given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build-python-install}
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "check_python_install: $*" >&2
  exit 1
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAGO_WERROR=ON \
  -DPELLAGO_REQUIRE_ALL=ON -DPELLAGO_TESTS=OFF -DPELLAGO_INSTALL_PYTHON=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null
package=$(find "$prefix" -name __init__.py -path '*/pellago/*')
[ -n "$package" ] || fail "cmake --install installed no package"
site=$(dirname "$(dirname "$package")")
for file in py.typed _pellago.pyi; do
  [ -e "$site/pellago/$file" ] || fail "not installed: pellago/$file"
done

# Reads the example list and prints where the library came from.
check() {
  local name=$1
  shift
  local output
  output=$(cd "$work" && env -u PELLAGO_LIBRARY "$@" -c '
import pellago, sys
events = pellago.read(sys.argv[1])
assert [e.reel for e in events][:2] == ["HBR01", "HBR02"], events
print(pellago.library_path())' "$OLDPWD/examples/standard.edl") || fail "$name: the package does not work"
  echo "$name: library $output" >&2
  printf '%s' "$output"
}

# cmake --install: the module's run path leads the system's loader to the prefix's library.
found=$(check "cmake --install" env PYTHONPATH="$site" "$python" | tail -n 1)
[ "$found" = libpellago.so.1 ] || fail "cmake --install: loaded $found"

# pip, offline, from a copy of the source tree (pip builds in the folder it is given).
mkdir "$work/source"
cp -r python include "$work/source/"
rm -rf "$work/source/python/build" "$work/source/python/"*.egg-info
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-build-isolation "$work/source/python" ||
  fail "pip install failed"
libdir=$(dirname "$(find "$prefix" -name libpellago.so.1 | head -n 1)")
found=$(check "pip, PELLAGO_LIBRARY" env PELLAGO_LIBRARY="$libdir/libpellago.so.1" \
  "$work/venv/bin/python" | tail -n 1)
[ "$found" = "$libdir/libpellago.so.1" ] || fail "pip: PELLAGO_LIBRARY not taken: $found"
venv_package=$(find "$work/venv" -name __init__.py -path '*/pellago/*')
cp "$libdir/libpellago.so.1" "$(dirname "$venv_package")/"
found=$(check "pip, beside the package" "$work/venv/bin/python" | tail -n 1)
[ "$found" = "$(dirname "$venv_package")/libpellago.so.1" ] || fail "pip: not beside: $found"

# A library that is not there: an ImportError that says where to point.
message=$(cd "$work" && PELLAGO_LIBRARY=$work/none.so "$work/venv/bin/python" -c 'import pellago' 2>&1 || true)
[[ $message == *"ImportError: pellago: the Pellago library was not found; set PELLAGO_LIBRARY"* ]] ||
  fail "a missing library gave: $message"
echo "check_python_install: passed"
