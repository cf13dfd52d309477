#!/usr/bin/env python3
"""Compares this build's checked steps, rounding to an integer and scaling
with a reference build's over millions of operands: both float_probes make
the same operands from the seed (float_probe --sweep) and print a digest of
their answers for each block, which must all agree.

usage: sweep_compare.py REFERENCE_PROBE PROBE [--seed N] [--count N]

Each PROBE may be a command of several words (an emulator and the probe).
"""

import argparse
import shlex
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("probe")
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--count", type=int, default=10000000)
    args = parser.parse_args()
    sweep = ["--sweep", str(args.seed), str(args.count)]
    # Both at once: the two builds need not wait for each other.
    running = [subprocess.Popen(shlex.split(command) + sweep, stdout=subprocess.PIPE, text=True)
               for command in (args.reference, args.probe)]
    outputs = [process.communicate()[0].splitlines() for process in running]
    for command, process in zip((args.reference, args.probe), running):
        if process.returncode != 0:
            sys.exit("%s failed (%d)" % (command, process.returncode))
    expected, actual = outputs
    blocks = -(-args.count // 1000000)
    if len(expected) != blocks or len(actual) != blocks:
        sys.exit("expected %d blocks, got %d and %d" % (blocks, len(expected), len(actual)))
    differing = [(want, got) for want, got in zip(expected, actual) if want != got]
    for want, got in differing:
        print("DIFFER reference %s, this build %s" % (want, got))
    print("%d operands of each of 8 steps in %d blocks, %d blocks differ"
          % (args.count, blocks, len(differing)))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
