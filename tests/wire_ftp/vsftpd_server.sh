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
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

write_config() {
    cat >"$state/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$1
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
}

launch_vsftpd() {
    write_config "$1"
    vsftpd "$state/vsftpd.conf" </dev/null >"$state/stdout.log" 2>&1 &
}

start() {
    require_program vsftpd
    [ "$(id -u)" = 0 ] || { echo "starting vsftpd needs root" >&2; exit 1; }
    state=$(make_state_dir "$state")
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
    start_on_free_ports --log "$state/stdout.log" vsftpd launch_vsftpd
    record_server "$state/pid" "$state/port"
    echo "vsftpd on 127.0.0.1:${server_ports[0]} for $user (pid $server_pid)"
}

# remove_user NAME: deletes the throwaway login once its sessions, which end with the server, are gone.
remove_user() {
    for _ in $(seq 1 50); do
        pgrep -u "$1" >/dev/null 2>&1 || break
        sleep 0.1
    done
    userdel "$1" 2>/dev/null || true
}

stop() {
    stop_recorded_process "$state/pid"
    if [ -f "$state/user" ]; then
        local user
        user=$(cat "$state/user")
        # Only a login this script made.
        case "$user" in cvftp*) remove_user "$user" ;; esac
    fi
    remove_recorded_folder "$state/home" "/tmp/cvwire_ftp_home.*"
    rm -f "$state/port" "$state/user" "$state/password"
}

run_start_or_stop "$action"
