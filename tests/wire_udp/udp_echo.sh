#!/usr/bin/env bash
# Starts or stops a UDP echo server (socat) on 127.0.0.1 and a free port picked at run time.
#   udp_echo.sh start STATE_DIR   writes STATE_DIR/port and STATE_DIR/pid
#   udp_echo.sh stop STATE_DIR    stops it and waits until it is gone
set -euo pipefail

action=$1
state=$2

udp_bound() {
    [ -n "$(ss -Huln "sport = :$1" 2>/dev/null)" ]
}

start() {
    command -v socat >/dev/null || { echo "socat is not installed" >&2; exit 1; }
    mkdir -p "$state"
    for _ in $(seq 1 20); do
        local port=$((20000 + RANDOM % 40000))
        udp_bound "$port" && continue
        # Each datagram is answered from the listening port by a child of its own.
        socat "UDP4-RECVFROM:$port,bind=127.0.0.1,fork" EXEC:cat </dev/null >/dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 1 50); do
            if udp_bound "$port"; then
                echo "$port" >"$state/port"
                echo "$pid" >"$state/pid"
                echo "UDP echo server on 127.0.0.1:$port (pid $pid)"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
    done
    echo "could not start the UDP echo server" >&2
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
