#!/usr/bin/env python3
"""Runs the same redirected sessions through two builds and compares what
they print, byte for byte, with their exit status.

Each session is drawn from a seeded generator: the five entries, any number
of repeat passes, with everyday values, zeros, negatives, numbers too large
or too small for the formulas, numbers in other forms (exponents, blanks,
radix prefixes, type suffixes), bad entries that are asked again, every
shape answer, and inputs that end early. Faults and their reports are part
of what must agree.

usage: compare_sessions.py REFERENCE PROGRAM [--seed N] [--count N]

Each of REFERENCE and PROGRAM may be a command of several words (an
emulator and the program).
"""

import argparse
import concurrent.futures
import random
import shlex
import subprocess
import sys

RUN_SECONDS = 60

EDGE_NUMBERS = ["0", "-0", "-1", "1E-12", "1E10", "3.4E38", "1E-38", "1E-45", "1.5E-40",
                "65535", "-2.5", "1D3", "&H1F", "&O17", "7%", "3!", "2#", "100&", "- 1 2 . 5",
                ""]
BAD_ENTRIES = ["abc", "1E39", "2.5%", "3,5", "12abc", "40000%", "--1"]
SHAPES = ["1", "2", "3", "4", "", "c", "11", " 2"]


def number(rng, low, high):
    """An entry for a quantity usually between low and high."""
    roll = rng.random()
    if roll < 0.15:
        return rng.choice(EDGE_NUMBERS)
    if roll < 0.2:
        return rng.choice(BAD_ENTRIES)
    value = rng.uniform(low, high)
    style = rng.random()
    if style < 0.5:
        return "%.*g" % (rng.randint(1, 8), value)
    if style < 0.8:
        return "%.1f" % value
    return "%.3E" % value


def session(rng):
    lines = [
        number(rng, 0.1, 40),  # length, metres
        number(rng, 1, 120),  # diameter, millimetres
        number(rng, 0.1, 500),  # frequency, megahertz
        number(rng, 1, 2000),  # power, watts
        rng.choice(SHAPES),
    ]
    for _ in range(rng.choice([0, 0, 1, 1, 2, 3, 6])):
        lines.append(rng.choice(["s", "S"]))
        lines.append(number(rng, 0.1, 500))
    lines.append(rng.choice(["n", "N", "", "no", "x"]))
    if rng.random() < 0.1:
        lines = lines[:rng.randrange(len(lines))]  # the input ends early
    data = "".join(line + "\n" for line in lines)
    if rng.random() < 0.3:
        data = data.replace("\n", "\r\n")
    return data.encode("ascii")


def run(command, data):
    completed = subprocess.run(command, input=data, capture_output=True, timeout=RUN_SECONDS)
    return completed.stdout, completed.stderr, completed.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=20240612)
    parser.add_argument("--count", type=int, default=300)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    sessions = [session(rng) for _ in range(args.count)]
    reference = shlex.split(args.reference)
    program = shlex.split(args.program)

    def compare(data):
        return run(reference, data), run(program, data)

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for data, (want, got) in zip(sessions, pool.map(compare, sessions)):
            if want == got:
                continue
            failed += 1
            if failed <= 5:
                print("FAIL for the input %r:" % data)
                print("  reference: status %d, %d bytes, standard error %r"
                      % (want[2], len(want[0]), want[1]))
                print("  program:   status %d, %d bytes, standard error %r"
                      % (got[2], len(got[0]), got[1]))
                at = next((i for i, (a, b) in enumerate(zip(want[0], got[0])) if a != b),
                          min(len(want[0]), len(got[0])))
                print("  first difference at byte %d: %r against %r"
                      % (at, want[0][max(at - 40, 0):at + 40], got[0][max(at - 40, 0):at + 40]))
    print("%d passed, %d failed" % (len(sessions) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
