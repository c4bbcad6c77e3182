#!/usr/bin/env bash
# Builds the ranking service if needed and runs it in the foreground on
# 127.0.0.1, after printing the [sync] keys that point the program at it.
#   scripts/ranking.sh [--port N] [--data DIR] [--configure] [SERVICE OPTIONS...]
#     --port N       the port (default 8088)
#     --data DIR     the folder of the SQLite file (default $XDG_DATA_HOME/tempest3-ranking)
#     --configure    also writes the keys into the te3.ini of the program built here
# Other options go to the service as they are (docs/ranking_service.md).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8088
configure=0
service_options=()
while (($# > 0)); do
  case $1 in
  --port) port=$2; shift 2 ;;
  --configure) configure=1; shift ;;
  --host) echo "ranking.sh serves on 127.0.0.1 only; put a proxy in front for other addresses" >&2; exit 2 ;;
  *) service_options+=("$1"); shift ;;
  esac
done

scripts/install-deps.sh
cmake --preset release >/dev/null
targets=(tempest3-ranking)
((configure == 0)) || targets+=(tempest3)
cmake --build --preset release --target "${targets[@]}" >/dev/null

service=build/release/ranking_service/tempest3-ranking
sync_keys=("$service" sync-keys "http://127.0.0.1:$port/")
((configure == 0)) || sync_keys+=(--configure build/release/tempest/shell/tempest3)
echo "[sync]"
"${sync_keys[@]}"
echo
exec "$service" --port "$port" "${service_options[@]}"
