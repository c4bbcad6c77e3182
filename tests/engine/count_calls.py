#!/usr/bin/env python3
"""Counts the calls the built probe makes to one function, under callgrind.

usage: count_calls.py PROBE FUNCTION EXPECTED ARGS...
Exits non-zero unless the function was called exactly EXPECTED times.
"""
import os
import subprocess
import sys
import tempfile

probe, function, expected, args = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
with tempfile.TemporaryDirectory() as folder:
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--compress-strings=no", "--compress-pos=no",
                    f"--callgrind-out-file={out}", probe, *args],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    calls = 0
    target = None
    with open(out) as profile:
        for line in profile:
            if line.startswith("cfn="):
                target = line[4:].strip()
            elif line.startswith("calls=") and target is not None:
                if target.startswith(f"tempest::{function}("):
                    calls += int(line[6:].split()[0])
                target = None
print(f"{function}: {calls} calls, expected {expected}")
sys.exit(0 if calls == expected else 1)
