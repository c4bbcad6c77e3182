#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each in turn for
# a while (default 60 s). Not part of CI.
#   scripts/fuzz.sh [seconds] [target...]      e.g. scripts/fuzz.sh 60 fuzz_uu_decode
# Corpora grow under build/fuzz/corpus/<target>; a crash leaves its input in
# the current directory and stops the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
mapfile -t areas < <(ninja -C build/fuzz -t targets all | grep -oE '^fuzz/[A-Za-z0-9_]+/all' )
ninja -C build/fuzz "${areas[@]}" >/dev/null
mapfile -t binaries < <(find build/fuzz/fuzz -type f -executable -name '*fuzz*' | sort)
for binary in "${binaries[@]}"; do
  target=$(basename "$binary")
  if (($# > 0)) && [[ ! " $* " == *" $target "* ]]; then continue; fi
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target (${seconds}s)"
  log=build/fuzz/corpus/$target.log
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|SUMMARY)' "$log" || true
  if [ "$status" -ne 0 ]; then echo "$target FAILED (see $log)"; exit 1; fi
done
