#!/usr/bin/env bash
# The program's command line: help, version, bad options, a declined start.
set -u
program=$1
folder=$(dirname "$program")
failures=0
check() {  # description, expected exit code, actual exit code
  if [[ $2 -ne $3 ]]; then echo "FAIL: $1 (exit $3, expected $2)"; failures=$((failures + 1)); fi
}

"$program" --help | grep -q -- '--system-test'; check "--help lists the suites" 0 $?
"$program" --version | grep -q '3.3.1'; check "--version" 0 $?
"$program" --bogus 2>/dev/null; check "unknown option" 2 $?
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>/dev/null; check "no display, no window" 2 $?

rm -f "$folder/te3.ini"
output=$(echo nein | "$program" --cpu-test 2>&1); code=$?
check "answering nein does not start" 1 $code
grep -q 'Wollen Sie fortfahren?' <<<"$output"; check "the question is asked" 0 $?
[[ ! -e "$folder/te3.ini" ]]; check "nothing is written" 0 $?

exit $((failures > 0))
