#!/usr/bin/env bash
# Builds a small program against an installed libcvwire50, once through its
# CMake package and once through pkg-config, and runs both. Only PREFIX is
# searched, never the machine's own folders.
#   consumer_test.sh PREFIX            the library installed below PREFIX (e.g. an unpacked usr)
#   consumer_test.sh --install BUILD   first installs BUILD's library components into a throwaway prefix
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/cvwire50_consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [[ $1 == --install ]]; then
  prefix=$work/prefix
  for component in cvwire50_runtime cvwire50_development; do
    cmake --install "$2" --prefix "$prefix" --component "$component" >/dev/null
  done
else
  prefix=$(cd "$1" && pwd)
fi
expected='a+b%26c two'

cmake -S "$here/consumer" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$work/cmake" >/dev/null
[[ $("$work/cmake/consumer") == "$expected" ]] || { echo "FAIL: find_package(cvwire50 5) consumer"; exit 1; }

pc_dir=$(dirname "$(find "$prefix" -path '*/pkgconfig/cvwire50.pc' | head -n 1)")
pkgconfig() { PKG_CONFIG_LIBDIR=$pc_dir pkg-config --define-variable=prefix="$prefix" "$@" cvwire50; }
[[ $(pkgconfig --modversion) == 5.0.0 ]] || { echo "FAIL: pkg-config --modversion gives $(pkgconfig --modversion)"; exit 1; }
# shellcheck disable=SC2046  # the flags are words
c++ -std=c++20 "$here/consumer/main.cpp" -o "$work/pkg_consumer" $(pkgconfig --cflags --libs)
libdir=$(pkgconfig --variable=libdir)
[[ $(LD_LIBRARY_PATH=$libdir "$work/pkg_consumer") == "$expected" ]] || { echo "FAIL: pkg-config consumer"; exit 1; }
echo "find_package(cvwire50 5) and pkg-config cvwire50 $(pkgconfig --modversion): both consumers run"
