#!/usr/bin/env bash
# Starts the test suite's loopback ranking service (nginx, http and https),
# runs the HTTP download benchmark against it and stops the service again.
#   bench/net/run_bench.sh [build folder, default build/release] [benchmark arguments...]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
shift || true
state=$(mktemp -d /tmp/tempest_http_bench_state.XXXXXX)
trap 'tests/ranking/ranking_server.sh stop "$state"; rm -rf "$state"' EXIT
tests/ranking/ranking_server.sh start "$state"
TEMPEST_RANKING_STATE=$state "$build/bench/net/http_download_bench" "$@"
