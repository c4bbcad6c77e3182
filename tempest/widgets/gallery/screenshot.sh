#!/bin/sh
# Takes a screenshot of the widget gallery as a real X window under Xvfb.
# Usage: screenshot.sh <widget_gallery binary> <output.png>
set -eu
gallery=$1
output=$2
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$0" --quit-after 4000 &
  pid=$!
  sleep 2
  import -window root "$1"
  wait "$pid"
' "$gallery" "$output"
