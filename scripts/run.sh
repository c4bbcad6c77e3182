#!/usr/bin/env bash
# Builds the optimised program and opens its window; without a display it runs
# the CPU-Test in the terminal, started without asking. Arguments, when given,
# go to tempest3 instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tempest3
if (($# == 0)) && [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "Keine Anzeige gefunden: der CPU-Test läuft im Terminal." >&2
  set -- --cpu-test --yes
fi
exec build/release/tempest/shell/tempest3 "$@"
