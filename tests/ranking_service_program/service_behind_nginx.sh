#!/usr/bin/env bash
# Starts or stops the ranking service behind nginx with https, as the sample
# configuration sets it up, on free ports of 127.0.0.1 with a test
# certificate authority made here. The service binary comes from
# $RANKING_SERVICE_BINARY.
#   service_behind_nginx.sh start STATE_DIR   writes STATE_DIR/https_port, ca.pem, root, service_pid, nginx_pid
#   service_behind_nginx.sh stop STATE_DIR    stops both and removes their folder
set -euo pipefail

action=$1
state=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sample="$here/../../ranking_service/nginx/tempest3-ranking.conf"
source "$here/../support/loopback_server.sh"

service_listens() {
    grep -q '^listening on ' "$root/service.out" 2>/dev/null
}

start_service() {
    "$RANKING_SERVICE_BINARY" --port 0 --data "$root/data" --trusted-proxy 127.0.0.1 \
        >"$root/service.out" 2>"$root/service.log" </dev/null &
    local pid=$!
    echo "$pid" >"$state/service_pid"
    wait_until "$pid" service_listens || { cat "$root/service.log" >&2; echo "the service did not start" >&2; exit 1; }
    service_port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$root/service.out")
}

# A test authority and a certificate for 127.0.0.1 that it signed.
make_test_authority() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tempest ranking test CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
        -keyout "$root/ca.key" -out "$root/ca.pem" 2>/dev/null
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
        -CA "$root/ca.pem" -CAkey "$root/ca.key" \
        -addext "subjectAltName=IP:127.0.0.1" -addext "basicConstraints=CA:FALSE" \
        -keyout "$root/server.key" -out "$root/server.pem" 2>/dev/null
    chmod a+r "$root/server.key"
}

# launch_nginx PORT: the sample configuration, pointed at this folder.
launch_nginx() {
    sed -e "s|listen 443 ssl;|listen 127.0.0.1:$1 ssl;|" \
        -e "s|server 127.0.0.1:8088;|server 127.0.0.1:$service_port;|" \
        -e "s|/etc/ssl/certs/ranking.example.org.pem|$root/server.pem|" \
        -e "s|/etc/ssl/private/ranking.example.org.key|$root/server.key|" \
        -e "s|/var/log/nginx/|$root/|" \
        "$sample" >"$root/site.conf"
    cat >"$root/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $root/nginx.pid;
error_log $root/nginx-main.log crit;
events { worker_connections 64; }
http {
    client_body_temp_path $root/tmp/body;
    proxy_temp_path $root/tmp/proxy;
    fastcgi_temp_path $root/tmp/fastcgi;
    uwsgi_temp_path $root/tmp/uwsgi;
    scgi_temp_path $root/tmp/scgi;
    include $root/site.conf;
}
CONF
    nginx -p "$root" -c "$root/nginx.conf" -e "$root/nginx-main.log" </dev/null >"$root/nginx.out" 2>&1 &
}

start() {
    require_program nginx
    require_program openssl
    mkdir -p "$state"
    root=$(mktemp -d "${TMPDIR:-/tmp}/tempest_ranking_program.XXXXXX")
    echo "$root" >"$state/root"
    mkdir -p "$root/tmp"
    chmod 755 "$root"
    chmod 777 "$root/tmp"
    start_service
    make_test_authority
    cp "$root/ca.pem" "$state/ca.pem"
    start_on_free_ports --log "$root/nginx.out" --log "$root/tempest3-ranking.error.log" nginx launch_nginx
    record_server "$state/nginx_pid" "$state/https_port"
    echo "service on 127.0.0.1:$service_port behind nginx https on 127.0.0.1:${server_ports[0]} (files in $root)"
}

stop() {
    stop_recorded_process "$state/nginx_pid"
    stop_recorded_process "$state/service_pid"
    remove_recorded_folder "$state/root" "*/tempest_ranking_program.*"
    rm -f "$state/https_port" "$state/ca.pem"
}

run_start_or_stop "$action"
