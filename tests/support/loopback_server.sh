# Start and stop steps shared by the fixture scripts that run real servers on 127.0.0.1.
# Sourced by them; every function works under set -euo pipefail.

# port_answers PORT: something accepts TCP connections on 127.0.0.1:PORT.
port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# udp_bound PORT: a socket is bound to UDP port PORT (connecting tells nothing for UDP).
udp_bound() {
    [ -n "$(ss -Huln "sport = :$1" 2>/dev/null)" ]
}

# each_port PROBE PORT...: PROBE holds for every PORT.
each_port() {
    local probe=$1 port
    shift
    for port in "$@"; do
        "$probe" "$port" || return 1
    done
}

# require_program NAME: stops the script when the server program NAME is missing.
require_program() {
    command -v "$1" >/dev/null || { echo "$1 is not installed" >&2; exit 1; }
}

# process_alive PID: the process still runs. A zombie counts as gone: the servers outlive
# the script that started them, and nobody may reap them.
process_alive() {
    [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

# make_state_dir DIR: creates DIR and prints its absolute path, so that configuration files
# may name files in it whatever folder the server starts in.
make_state_dir() {
    mkdir -p "$1"
    (cd "$1" && pwd)
}

# draw_free_ports COUNT PROBE: sets drawn_ports to COUNT different random ports in 20000-59999
# on which PROBE finds nothing; fails when a draw repeats a port or hits one in use.
draw_free_ports() {
    local count=$1 probe=$2 port
    drawn_ports=()
    while [ "${#drawn_ports[@]}" -lt "$count" ]; do
        port=$((20000 + RANDOM % 40000))
        case " ${drawn_ports[*]} " in *" $port "*) return 1 ;; esac
        if "$probe" "$port"; then
            return 1
        fi
        drawn_ports+=("$port")
    done
}

# ports_held_by PID PORT...: each PORT has listening or bound sockets, and PID holds all of them.
ports_held_by() {
    local pid=$1 port sockets
    shift
    for port in "$@"; do
        sockets=$(ss -Htulnp "sport = :$port" 2>/dev/null)
        if [ -z "$sockets" ] || grep -qv "pid=$pid," <<<"$sockets"; then
            return 1
        fi
    done
}

# serves_drawn_ports PID READY...: READY PORT... holds for the drawn ports and PID holds their
# sockets: the answers come from the server just started, not from a process that took a port
# between the draw and the launch.
serves_drawn_ports() {
    local pid=$1
    shift
    "$@" "${drawn_ports[@]}" && ports_held_by "$pid" "${drawn_ports[@]}"
}

# wait_until PID COMMAND...: waits up to 10 s for COMMAND to succeed; fails as soon as PID ends.
wait_until() {
    local pid=$1
    shift
    for _ in $(seq 1 100); do
        "$@" && return 0
        process_alive "$pid" || return 1
        sleep 0.1
    done
    return 1
}

# stop_process PID [REQUEST]: asks the process to end (REQUEST PID, by default SIGTERM), waits
# up to 10 s and kills it if it is still there.
stop_process() {
    local pid=$1 request=${2:-}
    if [ -n "$request" ]; then
        "$request" "$pid"
    else
        kill "$pid" 2>/dev/null || true
    fi
    for _ in $(seq 1 100); do
        process_alive "$pid" || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

# start_on_free_ports [--ports N] [--probe PROBE] [--ready READY] [--log FILE]... NAME LAUNCHER
#   Draws N (default 1) free ports (PROBE PORT finds nothing there; default port_answers), calls
#   LAUNCHER PORT..., which starts the server in the background, and waits until READY PORT...
#   holds (default: PROBE holds on every port). A port that another process takes meanwhile
#   makes the server fail or stay silent: it is stopped and other ports are drawn, 20 times at
#   most. Sets server_pid and server_ports; when every attempt fails, prints the FILEs and
#   "could not start NAME" on stderr and exits with 1.
start_on_free_ports() {
    local count=1 probe=port_answers ready=() logs=()
    while [ $# -gt 2 ]; do
        case $1 in
        --ports) count=$2 ;;
        --probe) probe=$2 ;;
        --ready) ready=("$2") ;;
        --log) logs+=("$2") ;;
        *) echo "start_on_free_ports: unknown option $1" >&2; exit 2 ;;
        esac
        shift 2
    done
    [ "${#ready[@]}" -gt 0 ] || ready=(each_port "$probe")
    local name=$1 launcher=$2 pid
    for _ in $(seq 1 20); do
        draw_free_ports "$count" "$probe" || continue
        "$launcher" "${drawn_ports[@]}"
        pid=$!
        if wait_until "$pid" serves_drawn_ports "$pid" "${ready[@]}"; then
            server_pid=$pid
            server_ports=("${drawn_ports[@]}")
            return 0
        fi
        stop_process "$pid"
        wait "$pid" 2>/dev/null || true
    done
    local log
    for log in "${logs[@]}"; do
        cat "$log" >&2 2>/dev/null || true
    done
    echo "could not start $name" >&2
    exit 1
}

# record_server PID_FILE PORT_FILE...: writes server_pid and server_ports, in order, into the files.
record_server() {
    echo "$server_pid" >"$1"
    shift
    local i
    for i in "${!server_ports[@]}"; do
        echo "${server_ports[$i]}" >"${@:i+1:1}"
    done
}

# stop_recorded_process PID_FILE [REQUEST]: stops the process PID_FILE names (see stop_process),
# if there is one, and removes the file.
stop_recorded_process() {
    [ -f "$1" ] || return 0
    stop_process "$(cat "$1")" "${2:-}"
    rm -f "$1"
}

# remove_recorded_folder FILE PATTERN: removes the folder FILE names, but only when its path
# matches PATTERN, the script's own temporary folder name; then removes FILE.
remove_recorded_folder() {
    [ -f "$1" ] || return 0
    local folder
    folder=$(cat "$1")
    case "$folder" in
    $2) rm -rf "$folder" ;;
    esac
    rm -f "$1"
}

# run_start_or_stop ACTION: calls the script's start or stop function as its command line asks.
run_start_or_stop() {
    case "$1" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
    esac
}
