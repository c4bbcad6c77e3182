#!/usr/bin/env bash
# The report of the fixture history, written by the program and opened in
# headless Chromium: it must render without a console message, and its
# screenshot is kept in OUTPUT_FOLDER. Chromium gets a profile and home of
# this test's own, no background networking, and no name resolves, so
# nothing leaves the machine.
# usage: render_test.sh TEMPEST3 FIXTURE_HISTORY OUTPUT_FOLDER
set -u
program=$1 fixture=$2 output=$3
folder=$(mktemp -d "${TMPDIR:-/tmp}/report_render_test.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
mkdir -p "$output" || exit 1
cp "$program" "$folder/tempest3" && cp "$fixture" "$folder/history.jsonl" || exit 1
printf '[results]\ngrecord=10532\n[reg]\nnick=<b>Kim & Co</b>\n' >"$folder/te3.ini"
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

report=$folder/bericht.html
"$folder/tempest3" --report "$report" --from-history 3 --suite cpu 2>"$folder/stderr" || fail "the report is written"
grep -q 'Zeile 3: beschädigt' "$folder/stderr" || fail "the damaged line is warned about"

chromium_flags=(--headless=new --disable-gpu --no-first-run --no-default-browser-check
  --disable-background-networking --disable-component-update --disable-sync --disable-default-apps
  --disable-extensions --disable-breakpad --metrics-recording-only --host-resolver-rules="MAP * ~NOTFOUND"
  --user-data-dir="$folder/profile" --window-size=900,1100)
[[ $EUID -eq 0 ]] && chromium_flags+=(--no-sandbox)  # Chromium refuses its sandbox to root
run_chromium() { HOME=$folder timeout 60 chromium "${chromium_flags[@]}" "$@"; }

run_chromium --screenshot="$output/report.png" "file://$report" >/dev/null 2>&1 || fail "chromium takes a screenshot"
[[ $(head -c 4 "$output/report.png" 2>/dev/null | od -An -c | tr -d ' ') == '211PNG' ]] || fail "the screenshot is a PNG"

run_chromium --enable-logging=stderr --v=0 --dump-dom "file://$report" >"$folder/dom" 2>"$folder/log"
grep -q 'Zeit je Schritt' "$folder/dom" || fail "the page is rendered"
[[ $(grep -c '<rect class="bar"' "$folder/dom") -eq 4 ]] || fail "the chart has one bar per step"
if grep 'CONSOLE' "$folder/log"; then fail "no console messages"; fi

exit $((failures > 0))
