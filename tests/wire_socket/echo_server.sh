#!/usr/bin/env bash
# Starts or stops the loopback echo server the socket tests talk to.
#   echo_server.sh start STATE_DIR   picks a free port, starts socat, writes STATE_DIR/port and STATE_DIR/pid
#   echo_server.sh stop STATE_DIR    stops it and waits until it is gone
set -euo pipefail

action=$1
state=$2

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    command -v socat >/dev/null || { echo "socat is not installed" >&2; exit 1; }
    mkdir -p "$state"
    for _ in $(seq 1 20); do
        local port=$((20000 + RANDOM % 40000))
        port_answers "$port" && continue
        socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" EXEC:cat </dev/null >/dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 1 50); do
            if port_answers "$port"; then
                echo "$port" >"$state/port"
                echo "$pid" >"$state/pid"
                echo "echo server on 127.0.0.1:$port (pid $pid)"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
    done
    echo "could not start the echo server" >&2
    exit 1
}

stop() {
    [ -f "$state/pid" ] || exit 0
    local pid
    pid=$(cat "$state/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$state/pid" "$state/port"
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
