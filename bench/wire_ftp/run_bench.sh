#!/usr/bin/env bash
# Starts the test suite's throwaway vsftpd, runs the FTP download benchmark
# against it and stops the server again.
#   bench/wire_ftp/run_bench.sh [build folder, default build/release] [benchmark arguments...]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
shift || true
state=$(mktemp -d /tmp/cvwire_ftp_bench_state.XXXXXX)
trap 'tests/wire_ftp/vsftpd_server.sh stop "$state"; rm -rf "$state"' EXIT
tests/wire_ftp/vsftpd_server.sh start "$state"
CVWIRE_FTP_STATE=$state "$build/bench/wire_ftp/wire_ftp_bench" "$@"
