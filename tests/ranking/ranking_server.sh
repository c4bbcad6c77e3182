#!/usr/bin/env bash
# Starts or stops the loopback ranking service the synchronisation tests use:
# nginx on two free ports of 127.0.0.1, plain http and https with a test
# certificate made here for 127.0.0.1.
#   ranking_server.sh start STATE_DIR   writes STATE_DIR/http_port, https_port, ca.pem, root, pid
#   ranking_server.sh stop STATE_DIR    stops nginx and removes its folder
# The site:
#   /r/getList.php, /r/bench/v_id.res    rankings with 10532 as world record, version 331
#   /new/getList.php, /new/bench/v_id.res   the same rankings, version 332
#   /r/submit.php, /new/submit.php       the upload; each request URI goes to upload.log in the root folder
#   /r/big.html                          an answer larger than the upload strip takes
set -euo pipefail

action=$1
state=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

write_site() {
    local root=$1 http=$2 https=$3
    mkdir -p "$root/www/r/bench" "$root/www/new/bench" "$root/tmp"
    for site in r new; do
        printf '1;Max;AMD Athlon XP;1800;10532;2004\r\n2;Erika;Intel Core;3000;9000;2005\r\n' >"$root/www/$site/getList.php"
        printf 'danke\n' >"$root/www/$site/submit.php"
    done
    head -c 100000 /dev/zero | tr '\0' 'x' >"$root/www/r/big.html"
    printf 'V331\r\n' >"$root/www/r/bench/v_id.res"
    printf 'V332\r\n' >"$root/www/new/bench/v_id.res"
    chmod 755 "$root"
    chmod -R a+rX "$root/www"
    chmod 777 "$root/tmp"
    cat >"$root/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $root/nginx.pid;
error_log $root/error.log info;
events { worker_connections 64; }
http {
    log_format uri '\$request_uri';
    access_log $root/access.log;
    client_body_temp_path $root/tmp/body;
    proxy_temp_path $root/tmp/proxy;
    fastcgi_temp_path $root/tmp/fastcgi;
    uwsgi_temp_path $root/tmp/uwsgi;
    scgi_temp_path $root/tmp/scgi;
    default_type text/plain;
    server {
        listen 127.0.0.1:$http;
        listen 127.0.0.1:$https ssl;
        ssl_certificate $root/server.pem;
        ssl_certificate_key $root/server.key;
        server_name localhost;
        root $root/www;
        location ~ /submit\.php\$ {
            access_log $root/upload.log uri;
        }
    }
}
CONF
}

make_certificates() {
    local root=$1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tempest test CA" \
        -keyout "$root/ca.key" -out "$root/ca.pem" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$root/server.key" \
        -out "$root/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >"$root/server.ext"
    openssl x509 -req -in "$root/server.csr" -CA "$root/ca.pem" -CAkey "$root/ca.key" -CAcreateserial \
        -days 2 -extfile "$root/server.ext" -out "$root/server.pem" 2>/dev/null
    chmod a+r "$root/server.key"
}

# launch_nginx HTTP_PORT HTTPS_PORT: serves the site in $root on both ports.
launch_nginx() {
    write_site "$root" "$1" "$2"
    nginx -p "$root" -c "$root/nginx.conf" -e "$root/error.log" </dev/null >"$root/stdout.log" 2>&1 &
}

start() {
    require_program nginx
    mkdir -p "$state"
    root=$(mktemp -d "${TMPDIR:-/tmp}/tempest_ranking.XXXXXX")
    echo "$root" >"$state/root"
    make_certificates "$root"
    cp "$root/ca.pem" "$state/ca.pem"
    start_on_free_ports --ports 2 --log "$root/stdout.log" --log "$root/error.log" nginx launch_nginx
    record_server "$state/pid" "$state/http_port" "$state/https_port"
    echo "nginx on 127.0.0.1:${server_ports[0]} and :${server_ports[1]} (pid $server_pid, files in $root)"
}

stop() {
    stop_recorded_process "$state/pid"
    remove_recorded_folder "$state/root" "*/tempest_ranking.*"
    rm -f "$state/http_port" "$state/https_port" "$state/ca.pem"
}

run_start_or_stop "$action"
