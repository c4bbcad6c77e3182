#!/usr/bin/env bash
# The program's command line: help, version, bad options, a declined start and
# the start-up check of the Systemtest record. The program runs from a copy in
# a folder of this test's own, so the te3.ini beside the built program (the
# user's records) is never touched.
set -u
folder=$(mktemp -d "${TMPDIR:-/tmp}/command_line_test.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
cp "$1" "$folder/tempest3" || exit 1
program=$folder/tempest3
records=$folder/te3.ini
failures=0
check() {  # description, expected exit code, actual exit code
  if [[ $2 -ne $3 ]]; then echo "FAIL: $1 (exit $3, expected $2)"; failures=$((failures + 1)); fi
}
damage='te3.ini beschädigt. Lösche persönlichen Rekord.'

"$program" --help | grep -q -- '--system-test'; check "--help lists the suites" 0 $?
"$program" --version | grep -q '3.3.1'; check "--version" 0 $?
"$program" --bogus 2>/dev/null; check "unknown option" 2 $?
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>/dev/null; check "no display, no window" 2 $?
for runs in 0 -1 abc 2x 1001 ''; do
  "$program" --cpu-test --runs "$runs" 2>/dev/null; check "--runs '$runs' is refused" 2 $?
done
"$program" --cpu-test --runs 2>/dev/null; check "--runs without a count" 2 $?
for processor in -1 abc 1x ''; do
  "$program" --cpu-test --cpu "$processor" 2>/dev/null; check "--cpu '$processor' is refused" 2 $?
done
"$program" --cpu-test --cpu 2>/dev/null; check "--cpu without a number" 2 $?
for threads in 0 -1 abc 2x ALL ''; do
  "$program" --cpu-test --threads "$threads" 2>/dev/null; check "--threads '$threads' is refused" 2 $?
done
"$program" --system-test --threads 1 2>/dev/null; check "--threads is for the CPU-Test only" 2 $?
# One usable processor: two threads would measure the scheduler.
errors=$(taskset -c 0 "$program" --cpu-test --threads 2 --yes 2>&1 >/dev/null); code=$?
check "--threads above the usable processors is refused" 2 $code
grep -q 'nur 1 Prozessor(en) nutzen' <<<"$errors"; check "the refusal names the usable processors" 0 $?

# No te3.ini: no record yet, so no damage message, and nothing is written.
output=$(echo nein | "$program" --cpu-test 2>&1); code=$?
check "answering nein does not start" 1 $code
grep -q 'Wollen Sie fortfahren?' <<<"$output"; check "the question is asked" 0 $?
grep -q 'beschädigt' <<<"$output"; check "no damage message without a file" 1 $?
[[ ! -e $records ]]; check "nothing is written" 0 $?

# Several runs ask once, before the first; declined, none runs.
output=$(echo nein | "$program" --cpu-test --runs 3 2>&1); code=$?
check "answering nein to three runs does not start" 1 $code
[[ $(grep -c 'Wollen Sie fortfahren?' <<<"$output") -eq 1 ]]; check "the question is asked once" 0 $?
grep -q 'Lauf 1/3' <<<"$output"; check "no run begins" 1 $?

# A record forged without its check value is reset at start-up, with the message on stderr.
printf '[results]\ncput=40048\nprecord=400048\n' >"$records"
errors=$(echo nein | "$program" --cpu-test 2>&1 >/dev/null)
grep -qxF "$damage" <<<"$errors"; check "the damage message" 0 $?
[[ $(cat "$records") == $'[results]\ncput=40048\nprecord=2048\nprecordraw=0' ]]; check "the pair is reset, cput kept" 0 $?

# A consistent pair passes without a message and stays as it is.
printf '[results]\nprecord=40048\nprecordraw=9500\n' >"$records"
errors=$(echo nein | "$program" --system-test 2>&1 >/dev/null)
grep -q 'beschädigt' <<<"$errors"; check "no message for a consistent pair" 1 $?
[[ $(cat "$records") == $'[results]\nprecord=40048\nprecordraw=9500' ]]; check "a consistent pair is kept" 0 $?

# The history beside the program: listed newest first; a damaged line is
# skipped with a warning; reports come from its runs.
history=$folder/history.jsonl
output=$("$program" --history 2>&1); code=$?
check "--history without a history" 0 $code
[[ $output == 'Der Verlauf enthält noch keine Läufe.' ]]; check "an empty history says so" 0 $?
[[ $("$program" --history --json) == '[]' ]]; check "an empty history in JSON" 0 $?
entry() {  # date, host, suite, score
  printf '{"schema":1,"date":"%s","host":"%s","version":"3.3.1","suite":"%s","run":{"steps":[{"name":"TAK8","units":6500000}],"score":%s}}\n' "$@"
}
{ entry 2026-12-01T10:00:00+0100 window CPU-Test 100000; echo '{"schema":1,"date":'
  entry 2026-12-02T10:00:00+0100 terminal Systemtest 9500; } >"$history"
output=$("$program" --history 2>"$folder/stderr"); code=$?
check "--history with a damaged line" 0 $code
[[ $output == $'2026-12-02T10:00:00+0100  Systemtest  terminal  9500 teps\n2026-12-01T10:00:00+0100  CPU-Test  window  100000 teps' ]]
check "runs listed newest first" 0 $?
grep -q "history.jsonl, Zeile 2: beschädigt, übersprungen" "$folder/stderr"; check "the damaged line is named" 0 $?
"$program" --history --json 2>/dev/null | grep -qF '[{"date":"2026-12-02T10:00:00+0100","suite":"Systemtest","host":"terminal","version":"3.3.1","score":9500,"flags":{"clockDropped":false,"othersBusy":false}},{"date":"2026-12-01T10:00:00+0100"'
check "--history --json" 0 $?

for options in "--from-history 2" "--report $folder/r.html" "--report $folder/r.html --from-history 0" \
               "--report $folder/r.html --from-history 2 --suite gpu" "--report $folder/r.html --suite cpu" \
               "--report $folder/r.html --from-history 2 --cpu-test"; do
  # shellcheck disable=SC2086
  "$program" $options 2>/dev/null; check "'$options' is refused" 2 $?
done
"$program" --report "$folder/r.html" --from-history 2 2>/dev/null; check "report of the newest run's suite" 0 $?
grep -q 'Tempest III – Bericht: Systemtest' "$folder/r.html"; check "the newest run's suite is reported" 0 $?
"$program" --report "$folder/r.html" --from-history 5 --suite cpu 2>/dev/null; check "report of the CPU-Tests" 0 $?
grep -q 'Tempest III – Bericht: CPU-Test' "$folder/r.html"; check "the chosen suite is reported" 0 $?
: >"$history"
errors=$("$program" --report "$folder/r.html" --from-history 5 2>&1); code=$?
check "no runs, no report" 1 $code
grep -q 'enthält keine Läufe' <<<"$errors"; check "no runs is said" 0 $?
entry 2026-12-01T10:00:00+0100 window CPU-Test 100000 >"$history"
errors=$("$program" --report "$folder/te3.ini/r.html" --from-history 1 2>&1); code=$?
check "a report that cannot be written" 1 $code
grep -q "nach $folder/te3.ini/r.html kann nicht geschrieben werden" <<<"$errors"; check "the failed write is said" 0 $?

# Installed (bin beside share/tempest3) and without HOME: the records go below
# the user's home folder from the password database, never below the working folder.
mkdir -p "$folder/usr/bin" "$folder/usr/share/tempest3" || exit 1
cp "$1" "$folder/usr/bin/tempest3" || exit 1
home=$(getent passwd "$(id -u)" | cut -d: -f6)
output=$(cd "$folder" && env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME "$folder/usr/bin/tempest3" --help); code=$?
check "--help without HOME" 0 $code
grep -qF "Rekorde stehen in $home/.config/tempest3/te3.ini," <<<"$output"; check "records below the user's home" 0 $?

# A file where the user's folder would go: the error names the folder, exit 1.
touch "$folder/blocked"
errors=$(HOME=$folder/blocked XDG_CONFIG_HOME= "$folder/usr/bin/tempest3" --cpu-test --yes 2>&1 >/dev/null); code=$?
check "a folder that cannot be made" 1 $code
grep -qF "Der Ordner $folder/blocked/.config/tempest3 kann nicht angelegt werden" <<<"$errors"; check "the folder is named" 0 $?

exit $((failures > 0))
