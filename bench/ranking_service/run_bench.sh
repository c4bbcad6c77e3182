#!/usr/bin/env bash
# The ranking service measured on loopback, everything in one run:
#  1. the password hash and check, apart;
#  2. the list's cost with 1 k, 100 k and 1 M stored results (SQLite and PostgreSQL);
#  3. list requests per second from one and two service processes on SQLite
#     and on PostgreSQL, next to nginx serving the same list as a file (ratios
#     to nginx);
#  4. submissions per second, the same four ways (ratios to one SQLite process).
# PostgreSQL runs in a throwaway cluster (tests/ranking_service/postgres_cluster.sh).
#   bench/ranking_service/run_bench.sh [ROUNDS [SIZE...]]
# (default 5 rounds of 500 ms per target; sizes 1000 100000 1000000 stored results)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/loopback_server.sh
rounds=${1:-5}
shift || true
sizes=("${@:-1000 100000 1000000}")

cmake --build --preset release --target tempest3-ranking ranking_load_driver ranking_list_latency_bench \
    ranking_seed >/dev/null
bench=build/release/bench/ranking_service
service=build/release/ranking_service/tempest3-ranking
root=$(mktemp -d "${TMPDIR:-/tmp}/tempest_ranking_bench.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do stop_process "$pid"; done
    tests/ranking_service/postgres_cluster.sh stop "$root/postgres" >/dev/null
    rm -rf "$root"
}
trap cleanup EXIT

tests/ranking_service/postgres_cluster.sh start "$root/postgres" >/dev/null
conninfo=$(cat "$root/postgres/conninfo" 2>/dev/null || true)
[ -n "$conninfo" ] || echo "PostgreSQL left out: $(cat "$root/postgres/skipped")"

echo "== password hashing and the list's cost"
"$bench/ranking_list_latency_bench" ${conninfo:+--postgres "$conninfo"} ${sizes[*]}

# start_service NAME OPTION...: one service process; sets started_port.
start_service() {
    local out="$root/$1.out"
    shift
    "$service" --port 0 "$@" --submit-limit 1000000 >"$out" 2>/dev/null </dev/null &
    pids+=($!)
    wait_until "$!" grep -q '^listening on ' "$out"
    started_port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$out")
}

launch_nginx() {
    cat >"$root/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $root/nginx.pid;
error_log $root/nginx.log crit;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $root/tmp;
    proxy_temp_path $root/tmp;
    fastcgi_temp_path $root/tmp;
    uwsgi_temp_path $root/tmp;
    scgi_temp_path $root/tmp;
    server { listen 127.0.0.1:$1; root $root/www; default_type text/plain; }
}
CONF
    nginx -p "$root" -c "$root/nginx.conf" -e "$root/nginx.log" </dev/null >/dev/null 2>&1 &
}

"$bench/ranking_seed" 1000 --data "$root/sqlite"
start_service sqlite1 --data "$root/sqlite"; sqlite1=$started_port
start_service sqlite2 --data "$root/sqlite"; sqlite2=$started_port
list_targets=() submit_targets=()
submit="submit.php?Nick=bench&Passwort=geheim&Mail=m%40example.test&Homepage=&CPU=AMD%20K6&Ergebnis={n}&Takt=300&OCTakt=350"
add_targets() {
    list_targets+=("$1 x1=http://127.0.0.1:$2/getList.php" "$1 x2=http://127.0.0.1:$2/getList.php,http://127.0.0.1:$3/getList.php")
    submit_targets+=("$1 x1=http://127.0.0.1:$2/$submit" "$1 x2=http://127.0.0.1:$2/$submit,http://127.0.0.1:$3/$submit")
}
add_targets SQLite "$sqlite1" "$sqlite2"
if [ -n "$conninfo" ]; then
    "$bench/ranking_seed" 1000 --database "$conninfo dbname=postgres"
    start_service postgres1 --database "$conninfo dbname=postgres"; postgres1=$started_port
    start_service postgres2 --database "$conninfo dbname=postgres"; postgres2=$started_port
    add_targets PostgreSQL "$postgres1" "$postgres2"
    start_service postgres_aged --database "$conninfo dbname=postgres" --list-max-age-ms 250
    list_targets+=("PostgreSQL x1, max age 250 ms=http://127.0.0.1:$started_port/getList.php")
fi

mkdir -p "$root/www" "$root/tmp"
/usr/bin/python3 -c 'import sys, urllib.request; sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1], timeout=30).read())' \
    "http://127.0.0.1:$sqlite1/getList.php" >"$root/www/getList.php"
chmod -R a+rX "$root"
start_on_free_ports --log "$root/nginx.log" nginx launch_nginx
pids+=("$server_pid")

echo "== list requests, 4 clients, $(wc -l <"$root/www/getList.php") lines ($(wc -c <"$root/www/getList.php") bytes)"
"$bench/ranking_load_driver" "$rounds" 500 4 "nginx, the list as a file=http://127.0.0.1:${server_ports[0]}/getList.php" \
    "${list_targets[@]}"
echo "== submissions (each checks the password), 4 clients"
"$bench/ranking_load_driver" "$rounds" 1000 4 "${submit_targets[@]}"
