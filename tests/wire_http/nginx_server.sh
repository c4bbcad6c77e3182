#!/usr/bin/env bash
# Starts or stops the loopback web server the HTTP tests talk to.
#   nginx_server.sh start STATE_DIR   picks a free port, writes the site and the configuration into
#                                     a fresh temporary folder, starts nginx in the foreground (as a
#                                     child), writes STATE_DIR/port, STATE_DIR/pid and STATE_DIR/root
#   nginx_server.sh stop STATE_DIR    stops it, waits until it is gone and removes the folder
# The site:
#   /index.html          a small page
#   /dav/                PUT, DELETE, COPY, MOVE
#   /echo                answers with the request body
#   /cookie/set          302 to /cookie/show with Set-Cookie: session=abc123
#   /cookie/show         answers "cookie=" and the Cookie field it got
#   /loop/a, /loop/b     302 to each other
#   /private/            Basic authentication, user tester, password secret
set -euo pipefail

action=$1
state=$2
echo_module=/usr/lib/nginx/modules/ngx_http_echo_module.so

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

write_site() {
    local root=$1 port=$2
    mkdir -p "$root/www/dav" "$root/www/private" "$root/tmp"
    printf '<html><body>hello from the test server</body></html>\n' >"$root/www/index.html"
    printf 'members only\n' >"$root/www/private/index.html"
    printf 'tester:{PLAIN}secret\n' >"$root/htpasswd"
    # The workers may run as another user: they read the site and write below dav/.
    chmod 755 "$root"
    chmod -R a+rX "$root/www" "$root/htpasswd"
    chmod 777 "$root/www/dav" "$root/tmp"
    cat >"$root/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $root/nginx.pid;
error_log $root/error.log info;
load_module $echo_module;
events { worker_connections 64; }
http {
    access_log $root/access.log;
    client_body_temp_path $root/tmp/body;
    proxy_temp_path $root/tmp/proxy;
    fastcgi_temp_path $root/tmp/fastcgi;
    uwsgi_temp_path $root/tmp/uwsgi;
    scgi_temp_path $root/tmp/scgi;
    client_body_buffer_size 1m;
    client_max_body_size 16m;
    types { text/html html; text/plain txt; }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        server_name localhost;
        root $root/www;
        location /dav/ {
            dav_methods PUT DELETE COPY MOVE;
            create_full_put_path on;
        }
        location = /echo {
            default_type text/plain;
            echo_read_request_body;
            echo_request_body;
        }
        location = /cookie/set {
            add_header Set-Cookie "session=abc123; Path=/; HttpOnly";
            return 302 /cookie/show;
        }
        location = /cookie/show {
            default_type text/plain;
            echo "cookie=\$http_cookie";
        }
        location = /loop/a { return 302 /loop/b; }
        location = /loop/b { return 302 /loop/a; }
        location /private/ {
            auth_basic "cvwire tests";
            auth_basic_user_file $root/htpasswd;
        }
    }
}
CONF
}

start() {
    command -v nginx >/dev/null || { echo "nginx is not installed" >&2; exit 1; }
    [ -f "$echo_module" ] || { echo "the nginx echo module is not installed" >&2; exit 1; }
    mkdir -p "$state"
    local root
    root=$(mktemp -d "${TMPDIR:-/tmp}/cvwire_http.XXXXXX")
    echo "$root" >"$state/root"
    for _ in $(seq 1 20); do
        local port=$((20000 + RANDOM % 40000))
        port_answers "$port" && continue
        write_site "$root" "$port"
        nginx -p "$root" -c "$root/nginx.conf" -e "$root/error.log" </dev/null >"$root/stdout.log" 2>&1 &
        local pid=$!
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            if port_answers "$port"; then
                echo "$port" >"$state/port"
                echo "$pid" >"$state/pid"
                echo "nginx on 127.0.0.1:$port (pid $pid, files in $root)"
                exit 0
            fi
            sleep 0.1
        done
        # Most likely someone else took the port meanwhile: try another.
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
        */cvwire_http.*) rm -rf "$root" ;;
        esac
    fi
    rm -f "$state/pid" "$state/port" "$state/root"
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
