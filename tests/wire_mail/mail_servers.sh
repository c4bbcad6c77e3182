#!/usr/bin/env bash
# Starts or stops the loopback mail servers the mail tests talk to: a capturing
# SMTP server and a POP3 server over Maildirs seeded by seed_mailboxes.py.
#   mail_servers.sh start STATE_DIR   writes STATE_DIR/smtp_port, pop3_port, spool/, expected/ and
#                                     STATE_DIR/pop3_run, the folder with the Maildirs in mail/
#   mail_servers.sh stop STATE_DIR
set -euo pipefail

action=$1
state=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # the Debian interpreter that has the SMTP server module

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        port_answers "$port" || { echo "$port"; return; }
    done
    return 1
}

# wait_for PID PORT LOG: until the port answers or the process died.
wait_for() {
    for _ in $(seq 1 100); do
        port_answers "$2" && return 0
        kill -0 "$1" 2>/dev/null || { cat "$3" >&2; return 1; }
        sleep 0.1
    done
    return 1
}

start_smtp() {
    local port pid
    for _ in $(seq 1 5); do
        port=$(free_port)
        (cd "$state" && PYTHONPATH="$here" exec "$python" -m aiosmtpd -n -l "127.0.0.1:$port" \
            -c smtp_capture.Capture "$state/spool" "$(cat "$state/pop3_run")/mail" >"$state/smtp.log" 2>&1) &
        pid=$!
        if wait_for "$pid" "$port" "$state/smtp.log"; then
            echo "$pid" >"$state/smtp.pid"
            echo "$port" >"$state/smtp_port"
            return 0
        fi
        kill "$pid" 2>/dev/null || true
    done
    echo "could not start the SMTP server" >&2
    return 1
}

start_pop3() {
    # Mail processes must not run as root; the login processes use the packaged users.
    local user=nobody group=nogroup
    [ "$(id -u)" -eq 0 ] || { user=$(id -un); group=$(id -gn); }
    local run
    run=$(cat "$state/pop3_run")
    chown -R "$user:$group" "$run/mail"
    printf 'alice:{PLAIN}alicepw\nbob:{PLAIN}bobpw\ncarol:{PLAIN}carolpw\n' >"$run/users"
    local port pid
    for _ in $(seq 1 5); do
        port=$(free_port)
        cat >"$state/dovecot.conf" <<CONF
base_dir = $run
state_dir = $run/state
log_path = $state/pop3.log
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
auth_failure_delay = 0
mail_location = maildir:$run/mail/%u
pop3_uidl_format = %08Xu%08Xv
first_valid_uid = 0
passdb {
  driver = passwd-file
  args = $run/users
}
userdb {
  driver = static
  args = uid=$user gid=$group home=$run/mail/%u
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $port
  }
  inet_listener pop3s {
    port = 0
  }
}
service anvil {
  chroot =
  # No growing login delay after the tests' deliberate wrong password.
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
CONF
        dovecot -F -c "$state/dovecot.conf" >"$state/pop3.out" 2>&1 &
        pid=$!
        if wait_for "$pid" "$port" "$state/pop3.out"; then
            echo "$pid" >"$state/pop3.pid"
            echo "$port" >"$state/pop3_port"
            return 0
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    echo "could not start the POP3 server" >&2
    return 1
}

start() {
    command -v dovecot >/dev/null || { echo "dovecot is not installed" >&2; exit 1; }
    "$python" -c 'import aiosmtpd' || { echo "python3-aiosmtpd is not installed" >&2; exit 1; }
    stop
    rm -rf "$state"
    mkdir -p "$state/spool"
    # The server's users must reach the Maildirs, and its sockets need a short path.
    local run
    run=$(mktemp -d /tmp/cvwire-pop3.XXXXXX)
    chmod 755 "$run"
    echo "$run" >"$state/pop3_run"
    "$python" "$here/seed_mailboxes.py" "$run/mail" "$state/expected"
    start_smtp
    start_pop3
    echo "SMTP on 127.0.0.1:$(cat "$state/smtp_port"), POP3 on 127.0.0.1:$(cat "$state/pop3_port")"
}

stop_pid() {
    [ -f "$1" ] || return 0
    local pid
    pid=$(cat "$1")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$1"
}

stop() {
    [ -d "$state" ] || return 0
    stop_pid "$state/smtp.pid"
    stop_pid "$state/pop3.pid"
    if [ -f "$state/pop3_run" ]; then
        rm -rf "$(cat "$state/pop3_run")"
        rm -f "$state/pop3_run"
    fi
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
