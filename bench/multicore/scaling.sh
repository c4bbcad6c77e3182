#!/usr/bin/env bash
# Scaling of the CPU-Test over THREADS threads (single-thread score, multi-core
# score, efficiency, each step's efficiency) next to sysbench cpu with one and
# THREADS threads, in interleaved rounds. The program runs from a copy in a
# folder of its own, so no te3.ini of the user's is touched.
# usage: scaling.sh BUILD_FOLDER [ROUNDS] [THREADS] [SYSBENCH_SECONDS]
set -eu
build=$1 rounds=${2:-3} threads=${3:-2} seconds=${4:-10}
folder=$(mktemp -d "${TMPDIR:-/tmp}/multicore_scaling.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cp "$build/tempest/shell/tempest3" "$folder/tempest3"
events() { sysbench cpu --threads="$1" --time="$seconds" run | awk '/events per second/ {print $4}'; }
for ((round = 1; round <= rounds; ++round)); do
  "$folder/tempest3" --cpu-test --threads "$threads" --yes --json >"$folder/run$round.json"
  one=$(events 1) many=$(events "$threads")
  python3 - "$folder/run$round.json" "$one" "$many" "$threads" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))
one, many, threads = float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
steps = " ".join(f"{s['name']} {s['efficiency']:.2f}" for s in run["multiCoreSteps"])
print(f"tempest3: single {run['score']} teps, {run['threads']} threads {run['multiCoreScore']} teps, "
      f"efficiency {run['efficiency']:.3f} (cpus {run['multiCoreCpus']})")
print(f"  steps: {steps}")
print(f"sysbench: 1 thread {one:.1f} events/s, {threads} threads {many:.1f} events/s, "
      f"efficiency {many / (threads * one):.3f}")
PY
done
