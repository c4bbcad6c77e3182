#!/usr/bin/env bash
# Starts or stops a UDP echo server (socat) on 127.0.0.1 and a free port picked at run time.
#   udp_echo.sh start STATE_DIR   writes STATE_DIR/port and STATE_DIR/pid
#   udp_echo.sh stop STATE_DIR    stops it and waits until it is gone
set -euo pipefail

action=$1
state=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

launch_socat() {
    # Each datagram is answered from the listening port by a child of its own.
    socat "UDP4-RECVFROM:$1,bind=127.0.0.1,fork" EXEC:cat </dev/null >/dev/null 2>&1 &
}

start() {
    require_program socat
    mkdir -p "$state"
    start_on_free_ports --probe udp_bound "the UDP echo server" launch_socat
    record_server "$state/pid" "$state/port"
    echo "UDP echo server on 127.0.0.1:${server_ports[0]} (pid $server_pid)"
}

stop() {
    stop_recorded_process "$state/pid"
    rm -f "$state/port"
}

run_start_or_stop "$action"
