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

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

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

start() {
    command -v nginx >/dev/null || { echo "nginx is not installed" >&2; exit 1; }
    mkdir -p "$state"
    local root
    root=$(mktemp -d "${TMPDIR:-/tmp}/tempest_ranking.XXXXXX")
    echo "$root" >"$state/root"
    make_certificates "$root"
    cp "$root/ca.pem" "$state/ca.pem"
    for _ in $(seq 1 20); do
        local http=$((20000 + RANDOM % 40000)) https=$((20000 + RANDOM % 40000))
        [ "$http" != "$https" ] || continue
        port_answers "$http" && continue
        port_answers "$https" && continue
        write_site "$root" "$http" "$https"
        nginx -p "$root" -c "$root/nginx.conf" -e "$root/error.log" </dev/null >"$root/stdout.log" 2>&1 &
        local pid=$!
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            if port_answers "$http" && port_answers "$https"; then
                echo "$http" >"$state/http_port"
                echo "$https" >"$state/https_port"
                echo "$pid" >"$state/pid"
                echo "nginx on 127.0.0.1:$http and :$https (pid $pid, files in $root)"
                exit 0
            fi
            sleep 0.1
        done
        # Most likely someone else took a port meanwhile: try others.
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    echo "could not start nginx:" >&2
    cat "$root/stdout.log" "$root/error.log" >&2 2>/dev/null || true
    exit 1
}

stop() {
    if [ -f "$state/pid" ]; then
        local pid
        pid=$(cat "$state/pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    if [ -f "$state/root" ]; then
        local root
        root=$(cat "$state/root")
        case "$root" in
        */tempest_ranking.*) rm -rf "$root" ;;
        esac
    fi
    rm -f "$state/pid" "$state/http_port" "$state/https_port" "$state/root" "$state/ca.pem"
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
