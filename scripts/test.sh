#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   scripts/test.sh          optimised build (preset "release")
#   scripts/test.sh asan     AddressSanitizer + UndefinedBehaviorSanitizer build
#   scripts/test.sh clang    everything built by clang at -O3, the kernels' call counts included
#   scripts/test.sh tsan     ThreadSanitizer build of the targets and tests its preset names
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
