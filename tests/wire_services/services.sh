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
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

port_in_use() {
    [ -n "$(ss -Htuln "sport = :$1" 2>/dev/null)" ]
}

tcp_listening() {
    [ -n "$(ss -Htln "sport = :$1" 2>/dev/null)" ]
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

write_config() {  # the ports of echo, daytime, time and finger
    local -A ports=([echo]=$1 [daytime]=$2 [time]=$3 [finger]=$4)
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

# all_up PORT...: every service listens on TCP, and echo, daytime and time on UDP too.
all_up() {
    each_port tcp_listening "$@" && each_port udp_bound "${@:1:3}"
}

launch_xinetd() {
    write_config "$@"
    /usr/sbin/xinetd -dontfork -f "$state/xinetd.conf" >"$state/xinetd.out" 2>&1 </dev/null &
}

start() {
    [ -x /usr/sbin/xinetd ] || { echo "xinetd is not installed" >&2; exit 1; }
    [ -x /usr/sbin/in.fingerd ] || { echo "in.fingerd is not installed" >&2; exit 1; }
    state=$(make_state_dir "$state")
    start_on_free_ports --ports "${#names[@]}" --probe port_in_use --ready all_up --log "$state/xinetd.out" \
        xinetd launch_xinetd
    local port_files=("${names[@]/%/_port}")
    record_server "$state/pid" "${port_files[@]/#/$state/}"
    echo "xinetd (pid $server_pid): echo ${server_ports[0]}, daytime ${server_ports[1]}, time ${server_ports[2]}, finger ${server_ports[3]}"
}

stop() {
    stop_recorded_process "$state/pid"
    rm -f "$state"/*_port
}

run_start_or_stop "$action"
