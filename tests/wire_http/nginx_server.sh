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
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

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

# launch_nginx PORT: serves the site in $root on PORT.
launch_nginx() {
    write_site "$root" "$1"
    nginx -p "$root" -c "$root/nginx.conf" -e "$root/error.log" </dev/null >"$root/stdout.log" 2>&1 &
}

start() {
    require_program nginx
    [ -f "$echo_module" ] || { echo "the nginx echo module is not installed" >&2; exit 1; }
    mkdir -p "$state"
    root=$(mktemp -d "${TMPDIR:-/tmp}/cvwire_http.XXXXXX")
    echo "$root" >"$state/root"
    start_on_free_ports --log "$root/stdout.log" --log "$root/error.log" nginx launch_nginx
    record_server "$state/pid" "$state/port"
    echo "nginx on 127.0.0.1:${server_ports[0]} (pid $server_pid, files in $root)"
}

stop() {
    stop_recorded_process "$state/pid"
    remove_recorded_folder "$state/root" "*/cvwire_http.*"
    rm -f "$state/port"
}

run_start_or_stop "$action"
