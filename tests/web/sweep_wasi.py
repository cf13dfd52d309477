#!/usr/bin/env python3
"""The sweep of the WebAssembly module under node's WASI gives the very bytes
of the native program's, in JSON and in CSV, faults included; a bad option
gives exit status 2 and nothing on standard output there too. Lists of
bands and frequencies longer than a command line holds (as an address
may) get their rows, or the refusal with the count, and never a crash.

usage: sweep_wasi.py NATIVE_VORTANO (the module in $VORTANO_MODULE)"""

import json
import os
import subprocess
import sys
import tempfile

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_wasi.mjs")
SWEEPS = [
    ["--sweep", "--loop-diameter", "1.1", "--conductor", "22", "--power", "100",
     "--from", "1.8", "--to", "30", "--step", "0.05", "--format", "json"],
    ["--sweep", "--side", "0.5", "--shape", "octagon", "--conductor", "12", "--power", "10",
     "--bands", "160,40,10", "--step", "0.01", "--format", "csv"],
    ["--sweep", "--length", "3", "--conductor", "0", "--frequencies", "7.1,0,-7", "--format",
     "csv"],
    ["--sweep", "--length", "4", "--conductor", "22", "--frequencies", "14.2,29.7,0"],
    # The physics model in double, two turns up to past their resonance,
    # where the current along the loop turns negative.
    ["--sweep", "--length", "3", "--conductor", "22", "--from", "15", "--to", "30", "--step",
     "0.5", "--model", "physics", "--turns", "2", "--capacitor-q", "1000", "--extra-loss",
     "0.01", "--format", "csv"],
]


LOOP = ["--sweep", "--length", "3", "--conductor", "22"]
# (arguments, rows of CSV, or the count the sweep refuses)
LONG_LISTS = [
    (["--bands=" + ",".join(["20"] * 300000)], 900000),
    (["--bands=" + ",".join(["20"] * 333334)], "1000002"),
    (["--bands=" + ",".join(["20"] * 333333), "--max-rows=2000"], "999999"),
    (["--frequencies=" + ",".join(["7.1"] * 1000001)], "1000001"),
]


def run(command):
    return subprocess.run(command, capture_output=True, timeout=300)


def long_lists():
    failures = 0
    for arguments, expected in LONG_LISTS:
        with tempfile.NamedTemporaryFile("w", suffix=".json") as listed:
            json.dump(LOOP + arguments + ["--format=csv"], listed)
            listed.flush()
            there = subprocess.run(["node", "--no-warnings", "--single-threaded-gc", RUNNER], capture_output=True,
                                   timeout=300,
                                   env=dict(os.environ, VORTANO_ARGUMENTS=listed.name))
        if isinstance(expected, int):
            good = there.returncode == 0 and there.stdout.count(b"\n") == expected + 1
        else:
            good = there.returncode == 2 and there.stdout == b"" and there.stderr.startswith(
                f"vortano: the sweep would have {expected} rows".encode())
        print(("as expected" if good else "WRONG"), "status", there.returncode,
              arguments[0][:24] + "...", there.stderr[:100])
        failures += not good
    return failures


def main():
    native, failures = sys.argv[1], 0
    for arguments in SWEEPS + [["--bogus"]]:
        here, there = run([native] + arguments), run(["node", "--no-warnings", "--single-threaded-gc", RUNNER] + arguments)
        same = (here.stdout, here.stderr, here.returncode) == \
            (there.stdout, there.stderr, there.returncode)
        print(("same" if same else "DIFFERENT"), len(here.stdout), "bytes,", "status",
              here.returncode, " ".join(arguments))
        if not same:
            print("  native: status %d, %r" % (here.returncode, here.stderr))
            print("  WASI:   status %d, %r" % (there.returncode, there.stderr))
            failures += 1
    failures += long_lists()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
