#!/bin/sh
# Screenshots of the real window under Xvfb, and the step times of both suites
# in the window next to a terminal run.
# Usage: screenshots.sh BUILD_FOLDER OUTPUT_FOLDER
set -eu
build=$1
out=$2
mkdir -p "$out"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
tour="$build/bench/window/window_tour"
xvfb-run -a -s "-screen 0 700x460x24" "$tour" --cpu --system --shots "$out" > "$out/window.json"
xvfb-run -a -s "-screen 0 1400x900x24" env QT_SCALE_FACTOR=2 sh -c '
  "$0" --stay 6000 & pid=$!
  sleep 3
  import -window root "$1/scale2.png"
  wait "$pid"' "$tour" "$out"
# The terminal run works on a copy of the program, so the user's te3.ini stays untouched.
copy=$(mktemp -d)
cp "$build/tempest/shell/tempest3" "$copy/"
"$copy/tempest3" --system-test --yes --json > "$out/terminal.json"
rm -rf "$copy"
