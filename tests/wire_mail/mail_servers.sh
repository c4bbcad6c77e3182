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
source "$here/../support/loopback_server.sh"

# launch_smtp PORT: captures mail into spool/ and delivers it to the Maildirs under $pop3_run.
launch_smtp() {
    (cd "$state" && PYTHONPATH="$here" exec "$python" -m aiosmtpd -n -l "127.0.0.1:$1" \
        -c smtp_capture.Capture "$state/spool" "$pop3_run/mail" >"$state/smtp.log" 2>&1) &
}

# Mail processes must not run as root; the login processes use the packaged users.
choose_mail_user() {
    mail_user=nobody mail_group=nogroup
    [ "$(id -u)" -eq 0 ] || { mail_user=$(id -un); mail_group=$(id -gn); }
    chown -R "$mail_user:$mail_group" "$pop3_run/mail"
    printf 'alice:{PLAIN}alicepw\nbob:{PLAIN}bobpw\ncarol:{PLAIN}carolpw\n' >"$pop3_run/users"
}

# launch_pop3 PORT: serves the Maildirs under $pop3_run on PORT.
launch_pop3() {
    local run=$pop3_run user=$mail_user group=$mail_group port=$1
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
}

start() {
    require_program dovecot
    "$python" -c 'import aiosmtpd' || { echo "python3-aiosmtpd is not installed" >&2; exit 1; }
    stop
    rm -rf "$state"
    mkdir -p "$state/spool"
    state=$(make_state_dir "$state")
    # The server's users must reach the Maildirs, and its sockets need a short path.
    pop3_run=$(mktemp -d /tmp/cvwire-pop3.XXXXXX)
    chmod 755 "$pop3_run"
    echo "$pop3_run" >"$state/pop3_run"
    "$python" "$here/seed_mailboxes.py" "$pop3_run/mail" "$state/expected"
    start_on_free_ports --log "$state/smtp.log" "the SMTP server" launch_smtp
    record_server "$state/smtp.pid" "$state/smtp_port"
    choose_mail_user
    start_on_free_ports --log "$state/pop3.out" "the POP3 server" launch_pop3
    record_server "$state/pop3.pid" "$state/pop3_port"
    echo "SMTP on 127.0.0.1:$(cat "$state/smtp_port"), POP3 on 127.0.0.1:$(cat "$state/pop3_port")"
}

stop() {
    [ -d "$state" ] || return 0
    stop_recorded_process "$state/smtp.pid"
    stop_recorded_process "$state/pop3.pid"
    remove_recorded_folder "$state/pop3_run" "/tmp/cvwire-pop3.*"
}

run_start_or_stop "$action"
