#!/bin/sh
# Takes a screenshot of the widget gallery as a real X window under Xvfb.
# Usage: screenshot.sh <widget_gallery binary> <output.png>
# QT_SCALE_FACTOR=2 in the environment shows it as on a screen of twice the density.
set -eu
gallery=$1
output=$2
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 2400x1500x24" env QT_QPA_PLATFORM=xcb "$gallery" --screenshot "$output"
