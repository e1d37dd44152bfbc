#!/usr/bin/env bash
# Checks the Debian packages the build needs, and those named as arguments; installs the missing
# ones when run as root.
set -euo pipefail
packages=(cmake make g++ clang libgtest-dev googletest libbenchmark-dev libclang-rt-14-dev
  libcli11-dev nlohmann-json3-dev pkg-config python3 python3-dev python3-setuptools
  python3-wheel python3-pytest python3-venv python3-pip "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
