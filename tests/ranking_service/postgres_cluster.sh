#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster on a free port of 127.0.0.1
# for the storage tests. initdb refuses to run as root, so as root the
# cluster belongs to the postgres user.
#   postgres_cluster.sh start STATE_DIR   writes STATE_DIR/conninfo, or STATE_DIR/skipped with the reason
#   postgres_cluster.sh stop STATE_DIR    stops the cluster and removes its folder
set -euo pipefail

action=$1
state=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

start() {
    mkdir -p "$state"
    rm -f "$state/conninfo" "$state/skipped"
    local bin
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
        echo "the PostgreSQL server (initdb) is not installed" >"$state/skipped"
        cat "$state/skipped"
        return 0
    fi
    root=$(mktemp -d "${TMPDIR:-/tmp}/tempest_postgres.XXXXXX")
    echo "$root" >"$state/root"
    echo "$bin" >"$state/bin"
    chmod 755 "$root"
    [ "$(id -u)" != 0 ] || chown postgres "$root"
    as_owner "$bin/initdb" -D "$root/data" -A trust -U tester >"$root/initdb.log" 2>&1 || {
        cat "$root/initdb.log" >&2
        exit 1
    }
    local port
    for _ in $(seq 1 20); do
        draw_free_ports 1 port_answers || continue
        port=${drawn_ports[0]}
        if as_owner "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $root -c fsync=off -c synchronous_commit=off" \
            start >/dev/null; then
            echo "host=127.0.0.1 port=$port user=tester" >"$state/conninfo"
            echo "PostgreSQL on 127.0.0.1:$port (files in $root)"
            return 0
        fi
    done
    cat "$root/server.log" >&2
    echo "could not start PostgreSQL" >&2
    exit 1
}

stop() {
    if [ -f "$state/root" ] && [ -f "$state/conninfo" ]; then
        as_owner "$(cat "$state/bin")/pg_ctl" -D "$(cat "$state/root")/data" -m fast -w -t 60 stop >/dev/null || true
    fi
    remove_recorded_folder "$state/root" "*/tempest_postgres.*"
    rm -f "$state/conninfo" "$state/skipped" "$state/bin"
}

run_start_or_stop "$action"
