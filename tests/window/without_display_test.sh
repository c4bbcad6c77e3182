#!/bin/sh
# tempest3 without options and without a display: one German line, exit 2.
program=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 2 ] || { echo "exit status $status, expected 2"; exit 1; }
case $output in
  *"keine Anzeige gefunden"*"--cpu-test"*) ;;
  *) echo "the line pointing to --cpu-test is missing"; exit 1 ;;
esac
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "more than one line"; exit 1; }
