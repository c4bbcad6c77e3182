#!/usr/bin/env bash
# Builds the optimised program and runs the benchmark (the CPU-Test, started
# without asking); arguments, when given, go to tempest3 instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tempest3
if (($# == 0)); then set -- --cpu-test --yes; fi
exec build/release/tempest/shell/tempest3 "$@"
