#!/usr/bin/env bash
# The ranking page in headless Chromium: the service with a few entries (one
# of them a nickname holding a script), a screenshot saved as OUT_PNG, the
# table and chart in the rendered page, and no console errors.
#   page_in_chromium_test.sh SERVICE_BINARY OUT_PNG
# Chromium runs with its background networking off and every host name but
# 127.0.0.1 unresolvable, so nothing leaves loopback.
set -euo pipefail
service_binary=$1
out_png=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/loopback_server.sh"

if ! command -v chromium >/dev/null; then
    echo "chromium is not installed: the page test is skipped"
    exit 77
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/tempest_ranking_page.XXXXXX")
service_pid=
cleanup() {
    [ -z "$service_pid" ] || stop_process "$service_pid"
    rm -rf "$root"
}
trap cleanup EXIT

service_listens() {
    grep -q '^listening on ' "$root/service.out" 2>/dev/null
}

"$service_binary" --port 0 --data "$root/data" >"$root/service.out" 2>"$root/service.log" </dev/null &
service_pid=$!
wait_until "$service_pid" service_listens || { echo "the service did not start" >&2; exit 1; }
base="http://127.0.0.1:$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$root/service.out")"

# submit NICK RESULT CPU: one upload, as the program encodes it.
submit() {
    /usr/bin/python3 - "$base" "$@" <<'PY'
import sys, urllib.parse, urllib.request
base, nick, result, cpu = sys.argv[1:]
query = urllib.parse.urlencode({"Nick": nick, "Passwort": "geheim", "Mail": "m@example.test", "Homepage": "",
                                "CPU": cpu, "Ergebnis": result, "Takt": "1800", "OCTakt": "2000"},
                               quote_via=urllib.parse.quote)
with urllib.request.urlopen(f"{base}/submit.php?{query}", timeout=60) as answer:
    assert answer.headers["X-Ranking-Outcome"] == "stored", answer.read()
PY
}
submit "Max" 10532 "AMD Athlon XP"
submit "<script>alert(1)</script>" 9000 "Intel Pentium IV"
submit "Erika" 7000 "AMD Athlon XP"
submit "Ohne" -512 "Anderer..."

flags=(--headless=new --disable-gpu --window-size=1024,900 --user-data-dir="$root/profile"
    --no-first-run --no-default-browser-check --disable-background-networking --disable-component-update
    --disable-sync --disable-default-apps --disable-extensions --disable-domain-reliability
    --disable-client-side-phishing-detection --metrics-recording-only --disable-breakpad
    --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1")
[ "$(id -u)" != 0 ] || flags+=(--no-sandbox)

rm -f "$out_png"
timeout 120 chromium "${flags[@]}" --screenshot="$out_png" "$base/?mark=9000" >"$root/screenshot.log" 2>&1 || true
[ -s "$out_png" ] || { cat "$root/screenshot.log" >&2; echo "no screenshot" >&2; exit 1; }
[ "$(head -c 8 "$out_png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "the screenshot is no PNG" >&2; exit 1; }

timeout 120 chromium "${flags[@]}" --enable-logging=stderr --v=0 --dump-dom "$base/?mark=9000" \
    >"$root/dom.html" 2>"$root/console.log" || true
fail() {
    echo "$1" >&2
    exit 1
}
grep -q '<table id="rangliste">' "$root/dom.html" || fail "no ranking table in the page"
[ "$(grep -o '<tr><td' "$root/dom.html" | wc -l)" = 4 ] || fail "the table does not hold the four entries"
grep -q '<svg id="verteilung"' "$root/dom.html" || fail "no chart in the page"
grep -q '<rect class="bar"' "$root/dom.html" || fail "the chart has no bars"
grep -q '<line class="mark"' "$root/dom.html" || fail "the chart does not mark the result"
grep -q '&lt;script&gt;alert(1)&lt;/script&gt;' "$root/dom.html" || fail "the nickname is not shown as text"
grep -q 'kein Ergebnis' "$root/dom.html" || fail "the entry without a result is not marked"
if grep 'CONSOLE' "$root/console.log"; then
    fail "the page wrote to the console"
fi
echo "page rendered, screenshot in $out_png"
