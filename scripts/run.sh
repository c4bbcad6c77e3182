#!/usr/bin/env bash
# Builds the optimised program and runs the benchmark; extra arguments go to tempest3.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tempest3
exec build/release/tempest/shell/tempest3 "${@:---cpu-test}"
