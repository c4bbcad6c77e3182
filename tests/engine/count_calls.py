#!/usr/bin/env python3
"""Counts the calls the built probe makes to one function, under callgrind.

usage: count_calls.py [--threads=N] PROBE FUNCTION EXPECTED ARGS...
Exits non-zero unless the function was called exactly EXPECTED times; with
--threads=N, exactly EXPECTED times in each of N threads and never elsewhere.
"""
import glob
import os
import subprocess
import sys
import tempfile

args = sys.argv[1:]
threads = None
if args[0].startswith("--threads="):
    threads = int(args.pop(0).split("=", 1)[1])
probe, function, expected, args = args[0], args[1], int(args[2]), args[3:]


def count(path):
    calls = 0
    target = None
    with open(path) as profile:
        for line in profile:
            if line.startswith("cfn="):
                target = line[4:].strip()
            elif line.startswith("calls=") and target is not None:
                if target.startswith(f"tempest::{function}("):
                    calls += int(line[6:].split()[0])
                target = None
    return calls


with tempfile.TemporaryDirectory() as folder:
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--compress-strings=no", "--compress-pos=no",
                    f"--separate-threads={'yes' if threads else 'no'}",
                    f"--callgrind-out-file={out}", probe, *args],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if threads is None:
        calls = count(out)
        print(f"{function}: {calls} calls, expected {expected}")
        sys.exit(0 if calls == expected else 1)
    per_thread = [count(path) for path in sorted(glob.glob(out + "-*"))]
print(f"{function}: {per_thread} calls per thread, expected {expected} in each of {threads}")
calling = [calls for calls in per_thread if calls]
sys.exit(0 if calling == [expected] * threads else 1)
