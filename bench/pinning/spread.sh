#!/usr/bin/env bash
# Score spread of the CPU-Test pinned (the default) and with --no-pin, next to
# single-thread sysbench kept on one processor, measured in interleaved rounds
# so that all three see the same machine. The program runs from a copy in a
# folder of its own, so no te3.ini of the user's is touched.
# usage: spread.sh BUILD_FOLDER [ROUNDS] [SYSBENCH_SECONDS]
set -eu
build=$1 rounds=${2:-5} seconds=${3:-10}
folder=$(mktemp -d "${TMPDIR:-/tmp}/pinning_spread.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cp "$build/tempest/shell/tempest3" "$folder/tempest3"
score() { grep -o '"score":[0-9]*' | head -1 | cut -d: -f2; }
for ((round = 1; round <= rounds; ++round)); do
  "$folder/tempest3" --cpu-test --yes --json | score >>"$folder/pinned"
  "$folder/tempest3" --cpu-test --yes --json --no-pin | score >>"$folder/unpinned"
  taskset -c 1 sysbench cpu --threads=1 --time="$seconds" run | awk '/events per second/ {print $4}' >>"$folder/sysbench"
  echo "round $round: $(tail -1 "$folder/pinned") / $(tail -1 "$folder/unpinned") teps, $(tail -1 "$folder/sysbench") events/s" >&2
done
python3 - "$folder" <<'PY'
import statistics, sys
for what in ("pinned", "unpinned", "sysbench"):
    values = [float(line) for line in open(f"{sys.argv[1]}/{what}") if line.strip()]
    cv = statistics.stdev(values) / statistics.mean(values) * 100 if len(values) > 1 else 0
    print(f"{what:9} median {statistics.median(values):.1f}  min {min(values):.1f}  max {max(values):.1f}  CV {cv:.2f} %")
PY
