#!/usr/bin/env python3
"""The sweep of the WebAssembly module under node's WASI gives the very bytes
of the native program's, in JSON and in CSV, faults included; a bad option
gives exit status 2 and nothing on standard output there too.

usage: sweep_wasi.py NATIVE_VORTANO (the module in $VORTANO_MODULE)"""

import os
import subprocess
import sys

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_wasi.mjs")
SWEEPS = [
    ["--sweep", "--loop-diameter", "1.1", "--conductor", "22", "--power", "100",
     "--from", "1.8", "--to", "30", "--step", "0.05", "--format", "json"],
    ["--sweep", "--side", "0.5", "--shape", "octagon", "--conductor", "12", "--power", "10",
     "--bands", "160,40,10", "--step", "0.01", "--format", "csv"],
    ["--sweep", "--length", "3", "--conductor", "0", "--frequencies", "7.1,0,-7", "--format",
     "csv"],
    ["--sweep", "--length", "4", "--conductor", "22", "--frequencies", "14.2,29.7,0"],
]


def run(command):
    return subprocess.run(command, capture_output=True, timeout=300)


def main():
    native, failures = sys.argv[1], 0
    for arguments in SWEEPS + [["--bogus"]]:
        here, there = run([native] + arguments), run(["node", "--no-warnings", RUNNER] + arguments)
        same = (here.stdout, here.stderr, here.returncode) == \
            (there.stdout, there.stderr, there.returncode)
        print(("same" if same else "DIFFERENT"), len(here.stdout), "bytes,", "status",
              here.returncode, " ".join(arguments))
        if not same:
            print("  native: status %d, %r" % (here.returncode, here.stderr))
            print("  WASI:   status %d, %r" % (there.returncode, there.stderr))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
