#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) and runs each for a while,
# one after the other (default 60 s each). Not part of CI.
#   fuzz/wire_codec/run.sh [seconds] [target...]
# Corpora grow under build/fuzz/corpus/<target>; a crash leaves its input
# in the current directory and stops the script.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(base64_decode uu_decode read_line url_decode header_list buffer_stream)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target (${seconds}s)"
  log=build/fuzz/corpus/$target.log
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build/fuzz/fuzz/wire_codec/fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|artifact_prefix)' "$log" || true
  if [ "$status" -ne 0 ]; then echo "$target FAILED (see $log)"; exit 1; fi
done
