#!/usr/bin/env bash
# Starts or stops the loopback echo server the socket tests talk to.
#   echo_server.sh start STATE_DIR   picks a free port, starts socat, writes STATE_DIR/port and STATE_DIR/pid
#   echo_server.sh stop STATE_DIR    stops it and waits until it is gone
set -euo pipefail

action=$1
state=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

launch_socat() {
    socat "TCP-LISTEN:$1,bind=127.0.0.1,reuseaddr,fork" EXEC:cat </dev/null >/dev/null 2>&1 &
}

start() {
    require_program socat
    mkdir -p "$state"
    start_on_free_ports "the echo server" launch_socat
    record_server "$state/pid" "$state/port"
    echo "echo server on 127.0.0.1:${server_ports[0]} (pid $server_pid)"
}

stop() {
    stop_recorded_process "$state/pid"
    rm -f "$state/port"
}

run_start_or_stop "$action"
