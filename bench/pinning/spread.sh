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
for what in pinned unpinned sysbench; do
  awk -v what="$what" '{ v[NR] = $1; s += $1 } END {
      m = s / NR; for (i = 1; i <= NR; ++i) q += (v[i] - m) ^ 2
      n = asort(v); med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "%-9s median %.1f  min %.1f  max %.1f  CV %.2f %%\n", what, med, v[1], v[n], 100 * sqrt(q / (NR - 1)) / m }' \
    "$folder/$what"
done
