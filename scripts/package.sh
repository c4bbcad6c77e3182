#!/usr/bin/env bash
# Builds the Debian packages (tempest3, libcvwire50-5, libcvwire50-dev) into
# build/package/packages and tries them without installing: unpacked into a
# throwaway root, the program runs there with a throwaway HOME and XDG
# folders, a consumer builds against the unpacked development files, and
# lintian reads every package.
#   scripts/package.sh             build, try, lintian
#   scripts/package.sh --install   also apt-get install them when none is installed yet, then purge them
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset package >/dev/null
cmake --build --preset package
out=build/package/packages
rm -rf "$out"
for product in tempest3 cvwire50; do
  (cd build/package && cpack -D TEMPEST_PACKAGE=$product -B "$PWD/packages" >/dev/null)
done
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)
ls -1 "${debs[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/tempest3_packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done

# The unpacked program finds its pages below root/usr/share and keeps te3.ini
# and the downloads in the throwaway folders, never in the user's own.
mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data" "$work/state"
run() {  # with a deadline well above a CPU-Test on a busy machine
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" timeout 900 "$root/usr/bin/tempest3" "$@"
}
run --version
run --cpu-test --yes >"$work/cpu_test.txt"
grep 'teps' "$work/cpu_test.txt" | tail -n 1
[[ -f $work/config/tempest3/te3.ini ]] || { echo "FAIL: te3.ini not in XDG_CONFIG_HOME" >&2; exit 1; }
appstreamcli validate-tree --no-net "$root"

tests/install/consumer_test.sh "$root/usr"

# Errors fail the script; warnings are shown.
lintian --fail-on error "${debs[@]}"

if [[ ${1:-} == --install ]]; then
  names=(tempest3 libcvwire50-5 libcvwire50-dev)
  installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${names[@]}" 2>/dev/null | grep '^installed' || true)
  if [[ -n $installed ]]; then
    echo "installed already, so apt-get install is skipped: ${installed//installed /}"
  else
    apt-get install -y -q "${debs[@]/#/$PWD/}" >/dev/null
    trap 'apt-get purge -y -q "${names[@]}" >/dev/null; rm -rf "$work"' EXIT
    tempest3 --version
    [[ $(pkg-config --modversion cvwire50) == 5.0.0 ]]
    tests/install/consumer_test.sh /usr
  fi
fi
