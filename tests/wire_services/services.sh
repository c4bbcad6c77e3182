#!/usr/bin/env bash
# Starts or stops the small services the protocol tests talk to, all on 127.0.0.1:
# xinetd's internal echo, daytime and time services (TCP and UDP on one port each)
# and finger through in.fingerd, on free ports picked at run time.
#   services.sh start STATE_DIR   writes STATE_DIR/{echo,daytime,time,finger}_port and STATE_DIR/pid
#   services.sh stop STATE_DIR    stops xinetd and waits until it is gone
set -euo pipefail

action=$1
state=$2
names=(echo daytime time finger)

port_in_use() {
    [ -n "$(ss -Htuln "sport = :$1" 2>/dev/null)" ]
}

tcp_listening() {
    [ -n "$(ss -Htln "sport = :$1" 2>/dev/null)" ]
}

udp_bound() {
    [ -n "$(ss -Huln "sport = :$1" 2>/dev/null)" ]
}

free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        port_in_use "$port" || { echo "$port"; return; }
    done
}

internal_service() {  # name id socket_type protocol wait port
    cat <<CONF
service $1
{
	type        = INTERNAL UNLISTED
	id          = $2
	socket_type = $3
	protocol    = $4
	wait        = $5
	port        = $6
	bind        = 127.0.0.1
	user        = root
}
CONF
}

write_config() {
    local -n ports=$1
    {
        echo "defaults
{
	instances = 50
	log_type  = FILE $state/xinetd.log
}"
        local name
        for name in echo daytime time; do
            internal_service "$name" "$name-stream" stream tcp no "${ports[$name]}"
            internal_service "$name" "$name-dgram" dgram udp yes "${ports[$name]}"
        done
        echo "service finger
{
	type        = UNLISTED
	socket_type = stream
	protocol    = tcp
	wait        = no
	port        = ${ports[finger]}
	bind        = 127.0.0.1
	user        = nobody
	server      = $(command -v in.fingerd || echo /usr/sbin/in.fingerd)
}"
    } >"$state/xinetd.conf"
}

all_up() {
    local -n ports=$1
    local name
    for name in "${names[@]}"; do tcp_listening "${ports[$name]}" || return 1; done
    for name in echo daytime time; do udp_bound "${ports[$name]}" || return 1; done
}

start() {
    [ -x /usr/sbin/xinetd ] || { echo "xinetd is not installed" >&2; exit 1; }
    [ -x /usr/sbin/in.fingerd ] || { echo "in.fingerd is not installed" >&2; exit 1; }
    mkdir -p "$state"
    local attempt
    for attempt in $(seq 1 10); do
        declare -A chosen=()
        local name
        for name in "${names[@]}"; do chosen[$name]=$(free_port); done
        write_config chosen
        /usr/sbin/xinetd -dontfork -f "$state/xinetd.conf" >"$state/xinetd.out" 2>&1 </dev/null &
        local pid=$!
        for _ in $(seq 1 50); do
            if all_up chosen; then
                for name in "${names[@]}"; do echo "${chosen[$name]}" >"$state/${name}_port"; done
                echo "$pid" >"$state/pid"
                echo "xinetd (pid $pid): echo ${chosen[echo]}, daytime ${chosen[daytime]}, time ${chosen[time]}, finger ${chosen[finger]}"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        # Another process took a port meanwhile: try other ones.
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "attempt $attempt failed:" >&2
        cat "$state/xinetd.out" >&2 || true
    done
    echo "could not start xinetd" >&2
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
    rm -f "$state/pid" "$state"/*_port
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
