#!/usr/bin/env bash
# Starts or stops a private news server (innd with nnrpd readers) on a free
# loopback port for the news tests. Groups local.seeded (three articles) and
# local.test (for posting); readers without a login may read, "newsuser" with
# password "newspass" may also post.
#   news_server.sh start STATE_DIR   writes STATE_DIR/port and STATE_DIR/run (the server's folder)
#   news_server.sh stop STATE_DIR
set -euo pipefail

action=$1
state=$2
bin=/usr/lib/news/bin
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

# No load limit: a busy test machine must not turn readers away.
write_config() {
    local run=$1 port=$2
    cat >"$run/etc/inn.conf" <<CONF
domain:        localdomain
pathhost:      news.localdomain
organization:  "Loopback test server"
mta:           "/bin/true %s"
port:          $port
bindaddress:   127.0.0.1
ovmethod:      tradindexed
hismethod:     hisv6
enableoverview: true
noreader:      false
readerswhenstopped: true
nnrpdloadlimit: 0
pgpverify:     false
doinnwatch:    false
docancels:     "require-auth"
maxartsize:    4000000
localmaxartsize: 4000000
pathnews:      /usr/lib/news
pathbin:       $bin
pathcontrol:   $bin/control
pathfilter:    /etc/news/filter
pathetc:       $run/etc
pathdb:        $run/db
pathrun:       $run/run
pathlog:       $run/log
pathtmp:       $run/tmp
pathspool:     $run/spool
patharticles:  $run/spool/articles
pathoverview:  $run/spool/overview
pathincoming:  $run/spool/incoming
pathoutgoing:  $run/spool/outgoing
patharchive:   $run/spool/archive
pathhttp:      $run/tmp
CONF
}

# Posts the seed articles with a plain conversation (login, POST, article, ".").
seed() {
    /usr/bin/python3 - "$1" <<'PY'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
f = s.makefile("rb")
def reply(expect):
    line = f.readline().decode()
    if not line.startswith(expect):
        sys.exit("unexpected reply: " + line)
def send(text):
    s.sendall(text.encode())
reply("20")
for command, expect in (("AUTHINFO USER newsuser", "381"), ("AUTHINFO PASS newspass", "281")):
    send(command + "\r\n"); reply(expect)
for i in (1, 2, 3):
    send("POST\r\n"); reply("340")
    send("From: Seeder <seed@example.com>\r\nNewsgroups: local.seeded\r\nSubject: Seed article %d\r\n"
         "Message-ID: <seed%d@example.com>\r\n\r\nSeed article %d.\r\n..leading dot line\r\n.\r\n" % (i, i, i))
    reply("240")
send("QUIT\r\n")
PY
}

# launch_innd PORT: runs the server in $run on PORT.
launch_innd() {
    write_config "$run" "$1"
    # innd binds as root, then runs as news.
    "$bin/innd" -f >"$run/log/stdout.log" 2>&1 &
}

start() {
    stop
    mkdir -p "$state"
    run=$(mktemp -d /tmp/cvwire-news-XXXXXX)
    echo "$run" >"$state/run"
    mkdir -p "$run"/{etc,db,run,log,tmp} "$run"/spool/{articles,overview,incoming/tmp,outgoing,archive}
    cp -a /etc/news/. "$run/etc/"
    export INNCONF=$run/etc/inn.conf
    # No peers: every connection goes to a reader process.
    echo 'streaming: true' >"$run/etc/incoming.conf"
    printf 'ME:!*/!local::\n' >"$run/etc/newsfeeds"
    cat >"$run/etc/readers.conf" <<CONF
auth "anonymous" {
    hosts: "*"
    default: "<anonymous>"
}
auth "users" {
    hosts: "*"
    auth: "ckpasswd -f $run/etc/nntp.passwd"
}
access "anonymous" {
    users: "<anonymous>"
    newsgroups: "*"
    access: R
}
access "users" {
    users: "*,!<anonymous>"
    newsgroups: "*"
    access: RP
}
CONF
    echo "newsuser:$(openssl passwd -6 newspass)" >"$run/etc/nntp.passwd"
    cat >"$run/db/active" <<ACTIVE
control 0000000000 0000000001 n
control.cancel 0000000000 0000000001 n
junk 0000000000 0000000001 n
local.seeded 0000000000 0000000001 y
local.test 0000000000 0000000001 y
ACTIVE
    printf 'local.seeded\tSeeded articles.\nlocal.test\tPosting tests.\n' >"$run/db/newsgroups"
    touch "$run/db/active.times" "$run/db/history"
    write_config "$run" 0  # the history tools read the folders from it
    chown -R news:news "$run"
    chmod 0755 "$run"
    chmod 0644 "$run/etc/nntp.passwd"
    (cd "$run/db" && su news -s /bin/sh -c "INNCONF=$INNCONF $bin/makedbz -i -o")
    start_on_free_ports --log "$run/log/stdout.log" --log "$run/log/news.err" "the news server" launch_innd
    record_server "$state/pid" "$state/port"
    seed "${server_ports[0]}"
}

# innd may not see SIGTERM until its next wake-up; ctlinnd stops it at once.
shut_down_innd() {
    INNCONF=$(cat "$state/run")/etc/inn.conf "$bin/ctlinnd" -t 5 shutdown "tests done" >/dev/null 2>&1 ||
        kill "$1" 2>/dev/null || true
}

stop() {
    # Without its folder there is nothing of ours to stop: ctlinnd would reach another server.
    [ -f "$state/run" ] || return 0
    stop_recorded_process "$state/pid" shut_down_innd
    remove_recorded_folder "$state/run" "/tmp/cvwire-news-*"
    rm -f "$state/port"
}

run_start_or_stop "$action"
