#!/usr/bin/env bash
# Runs the codec benchmark (64 MiB, both methods, and coreutils base64 on the
# same bytes, interleaved, five times) and prints our throughput over
# coreutils' from the medians. Both sides are measured in CPU time.
#   bench/wire_codec/ratio.sh [build/release]
set -euo pipefail
build=${1:-build/release}
"$build/bench/wire_codec/wire_codec_bench" --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
awk -F, '
  $1 ~ /_median"$/ {
    name = $1; gsub(/"|_median|\/manual_time/, "", name)
    rate[name] = $6 / 1048576
    printf "%-22s %8.0f MiB/s\n", name, rate[name]
  }
  END {
    printf "encode  Base64 / coreutils: %.2f\n", rate["BM_Encode/mime"] / rate["BM_CoreutilsEncode"]
    printf "decode  Base64 / coreutils: %.2f\n", rate["BM_Decode/mime"] / rate["BM_CoreutilsDecode"]
    printf "encode  uuencode / coreutils Base64: %.2f\n", rate["BM_Encode/uu"] / rate["BM_CoreutilsEncode"]
    printf "decode  uuencode / coreutils Base64: %.2f\n", rate["BM_Decode/uu"] / rate["BM_CoreutilsDecode"]
  }'
