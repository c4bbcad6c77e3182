#!/usr/bin/env bash
# Starts or stops a throwaway FTP server on 127.0.0.1 for the FTP tests.
#   vsftpd_server.sh start STATE_DIR   makes a local user with a random password, picks a
#                                      free port, starts vsftpd; writes port, user, password,
#                                      home and pid into STATE_DIR
#   vsftpd_server.sh stop STATE_DIR    stops it, removes the user and the home folder
# Needs root (a local login through PAM) and the vsftpd package.
set -euo pipefail

action=$1
state=$2

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    command -v vsftpd >/dev/null || { echo "vsftpd is not installed" >&2; exit 1; }
    [ "$(id -u)" = 0 ] || { echo "starting vsftpd needs root" >&2; exit 1; }
    mkdir -p "$state"
    state=$(cd "$state" && pwd)
    local user="cvftp$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')"
    local password
    password=$(od -An -N12 -tx4 /dev/urandom | tr -d ' ')
    local home
    home=$(mktemp -d /tmp/cvwire_ftp_home.XXXXXX)
    # PAM's vsftpd service wants a shell listed in /etc/shells.
    useradd -M -d "$home" -s /bin/bash "$user"
    echo "$user:$password" | chpasswd
    chown "$user:" "$home"
    echo "$user" >"$state/user"
    echo "$password" >"$state/password"
    echo "$home" >"$state/home"
    mkdir -p "$state/empty"
    chmod 755 "$state/empty"
    for _ in $(seq 1 20); do
        local port=$((20000 + RANDOM % 40000))
        port_answers "$port" && continue
        cat >"$state/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
chroot_local_user=NO
pam_service_name=vsftpd
secure_chroot_dir=$state/empty
seccomp_sandbox=NO
isolate_network=NO
pasv_enable=YES
pasv_address=127.0.0.1
port_enable=YES
connect_from_port_20=NO
xferlog_enable=NO
vsftpd_log_file=$state/vsftpd.log
CONF
        vsftpd "$state/vsftpd.conf" </dev/null >"$state/stdout.log" 2>&1 &
        local pid=$!
        for _ in $(seq 1 50); do
            if port_answers "$port"; then
                echo "$port" >"$state/port"
                echo "$pid" >"$state/pid"
                echo "vsftpd on 127.0.0.1:$port for $user (pid $pid)"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
    done
    cat "$state/stdout.log" >&2 || true
    echo "could not start vsftpd" >&2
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
    fi
    if [ -f "$state/user" ]; then
        local user
        user=$(cat "$state/user")
        # Sessions of the user end with the server; wait until userdel may go on.
        for _ in $(seq 1 50); do
            pgrep -u "$user" >/dev/null 2>&1 || break
            sleep 0.1
        done
        userdel "$user" 2>/dev/null || true
    fi
    if [ -f "$state/home" ]; then
        rm -rf "$(cat "$state/home")"
    fi
    rm -f "$state/pid" "$state/port" "$state/user" "$state/password" "$state/home"
}

case "$action" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
