#!/usr/bin/env python3
"""Compares this build's extended arithmetic with a reference build's, step
by step: the same operands go to both builds' float_probe, and

  - every checked step (add, sub, mul, div, sqrt, store into a single) must
    give the same bits and the same fault;
  - the steps inside power and natural_log, y × log2(x) and 2^x − 1, each
    rounded once, must lie at most one unit in the last place of the
    extended significand apart; rounding to an integer and scaling by a
    power of two must agree exactly;
  - natural_log must give the same fault and results at most one unit
    apart, and so must power, save for what one unit of t = y × log2(x)
    becomes in 2^t: about 1.4 |t| units of the result.

The operands are a table of edge cases (zeros of both signs, denormals, the
least normal, numbers next to one, near overflow, infinities, the single
format's limits) taken pairwise, and a seeded random sweep over the whole
exponent range with the extremes weighted.

usage: differential.py REFERENCE_PROBE PROBE [--seed N] [--count N]

Each PROBE may be a command of several words (an emulator and the probe).
"""

import argparse
import math
import random
import shlex
import subprocess
import sys

BIAS = 16383
TOP = 1 << 63
ALL_ONES = (1 << 64) - 1


def bits(sign, biased, significand):
    return (sign << 79) | (biased << 64) | significand


def normal(value_exponent, significand=TOP, sign=0):
    return bits(sign, value_exponent + BIAS, significand)


def negate(x):
    return x ^ (1 << 79)


ZERO = 0
INFINITY = bits(0, 0x7FFF, TOP)
ONE = normal(0)
LARGEST = normal(BIAS, ALL_ONES)
LEAST_NORMAL = normal(1 - BIAS)
LEAST_DENORMAL = 1
LARGEST_DENORMAL = TOP - 1


def edge_operands():
    positive = [
        ZERO, LEAST_DENORMAL, 3, LARGEST_DENORMAL, 1 << 40, LEAST_NORMAL,
        normal(1 - BIAS, TOP | 1), normal(-16000), normal(-8222),
        ONE, normal(0, TOP | 1), normal(-1, ALL_ONES), normal(1), normal(1, TOP | TOP >> 1),
        normal(-2, 0xAAAAAAAAAAAAAAAB), normal(0, 0xB504F333F9DE6484),
        normal(BIAS), normal(BIAS, ALL_ONES - 1), LARGEST, normal(BIAS - 1, ALL_ONES),
        normal(8000), normal(-8000),
        # single: its largest, halfway beyond it, its least normal and denormals
        normal(127, 0xFFFFFF0000000000), normal(127, 0xFFFFFF8000000000),
        normal(-126), normal(-127, 0xFFFFFF0000000000), normal(-149), normal(-150),
        normal(-150, TOP | 1), normal(-149, TOP | TOP >> 1),
        normal(0, TOP | 1 << 39), normal(0, TOP | 1 << 39 | 1), normal(0, TOP | 3 << 39),
        INFINITY,
    ]
    return positive + [negate(x) for x in positive]


def random_operand(rng):
    sign = rng.getrandbits(1)
    kind = rng.random()
    if kind < 0.05:
        return bits(sign, 0, rng.getrandbits(rng.randint(1, 63)))  # a denormal
    if kind < 0.1:
        return bits(sign, rng.choice([1, 2, 0x7FFE, 0x7FFD]), TOP | rng.getrandbits(63))
    if kind < 0.13:
        return rng.choice(EDGES)
    if kind < 0.3:
        exponent = rng.randint(-160, 160)  # the single's range and just beyond it
    elif kind < 0.6:
        exponent = rng.randint(-40, 40)
    else:
        exponent = rng.randint(1 - BIAS, BIAS)
    significand = TOP | rng.getrandbits(63)
    if rng.random() < 0.2:  # few significant bits: exact results and ties
        significand &= ~((1 << rng.randint(1, 62)) - 1) & ALL_ONES
    return bits(sign, exponent + BIAS, significand)


def near(rng, x):
    """A number a few units in the last place from x, for cancellation."""
    biased = (x >> 64) & 0x7FFF
    significand = x & ALL_ONES
    if biased in (0, 0x7FFF):
        return x
    moved = significand + rng.randint(-4, 4)
    if not TOP <= moved <= ALL_ONES:
        return x
    return (x & ~ALL_ONES) | moved


EDGES = edge_operands()


def step_requests(rng, count):
    requests = []
    for a in EDGES:
        requests.append(("sqrt", a))
        requests.append(("store", a))
        for b in EDGES:
            for op in ("add", "sub", "mul", "div"):
                requests.append((op, a, b))
    for _ in range(count):
        a = random_operand(rng)
        b = random_operand(rng) if rng.random() < 0.8 else near(rng, a)
        requests.append((rng.choice(("add", "sub", "mul", "div")), a, b))
        requests.append((rng.choice(("sqrt", "store")), random_operand(rng)))
    return requests


def function_requests(rng, count):
    specials = [ZERO, negate(ZERO), LEAST_DENORMAL, ONE, negate(ONE), INFINITY, negate(INFINITY),
                LARGEST, normal(1), normal(-1), normal(3, 0xA000000000000000)]
    requests = [("ln", x) for x in EDGES]
    for x in specials:
        for y in specials + [normal(0, TOP | TOP >> 1), normal(14, 0xFFFF000000000000),
                             normal(63), normal(64), normal(63, TOP | 1)]:
            requests.append(("pow", x, y))
    for _ in range(count):
        x = bits(0, rng.randint(BIAS - 200, BIAS + 200), TOP | rng.getrandbits(63))
        if rng.random() < 0.1:
            x = random_operand(rng) & ~(1 << 79)
        y = random_operand(rng) if rng.random() < 0.2 else bits(
            rng.getrandbits(1), rng.randint(BIAS - 20, BIAS + 15), TOP | rng.getrandbits(63))
        requests.append(("pow", x, y))
        # a negative base with an integer exponent
        n = rng.randint(1, 3000) * rng.choice((1, -1))
        requests.append(("pow", negate(x), float_bits(n)))
        requests.append(("ln", x))
    return requests


def primitive_requests(rng, count):
    requests = []
    for _ in range(count):
        y = random_operand(rng) if rng.random() < 0.1 else bits(
            rng.getrandbits(1), rng.randint(BIAS - 70, BIAS + 20), TOP | rng.getrandbits(63))
        x = bits(0, rng.randint(BIAS - 300, BIAS + 300), TOP | rng.getrandbits(63))
        if rng.random() < 0.1:
            x = bits(0, BIAS - rng.randint(0, 1), ALL_ONES - rng.getrandbits(20))  # next to 1
        requests.append(("ylog2x", y, x))
        f = bits(rng.getrandbits(1), rng.randint(BIAS - 70, BIAS - 2), TOP | rng.getrandbits(63))
        if rng.random() < 0.05:
            f = bits(rng.getrandbits(1), 0, rng.getrandbits(63))
        requests.append(("twopm1", f))
        t = bits(rng.getrandbits(1), rng.randint(BIAS - 3, BIAS + 14), TOP | rng.getrandbits(63))
        if rng.random() < 0.3:  # halfway between two integers
            e = rng.randint(1, 14)
            t = bits(rng.getrandbits(1), BIAS + e, (rng.getrandbits(e) << (63 - e)) | TOP
                     | 1 << (62 - e))
        requests.append(("rint", t))
        r = bits(0, BIAS + rng.randint(-1, 0), TOP | rng.getrandbits(63))
        requests.append(("scale", r, float_bits(rng.randint(-16500, 16500))))
    for r in EDGES:
        requests.append(("scale", r, float_bits(rng.randint(-70, 70))))
    return requests


def float_bits(n):
    """An integer of magnitude below 2^63 as extended bits."""
    sign = 1 if n < 0 else 0
    n = abs(n)
    if n == 0:
        return bits(sign, 0, 0)
    exponent = n.bit_length() - 1
    return bits(sign, exponent + BIAS, n << (63 - exponent))


def text(request):
    return " ".join([request[0]] + ["%020X" % x for x in request[1:]]) + "\n"


def run_probe(command, requests):
    completed = subprocess.run(command, input="".join(map(text, requests)), capture_output=True,
                               text=True, timeout=600)
    if completed.returncode != 0:
        sys.exit("%s failed (%d): %s" % (command, completed.returncode, completed.stderr))
    answers = [line.split() for line in completed.stdout.splitlines()]
    if len(answers) != len(requests):
        sys.exit("%s answered %d of %d requests" % (command, len(answers), len(requests)))
    return answers


def ordinal(x):
    """The position of x among the extended numbers, negative below zero,
    so that neighbours differ by one."""
    biased = (x >> 64) & 0x7FFF
    significand = x & ALL_ONES
    magnitude = significand if biased == 0 else (biased - 1) * TOP + significand
    return -magnitude if x >> 79 else magnitude


def value(x):
    """x as a float, or None when it lies beyond the float range."""
    biased = (x >> 64) & 0x7FFF
    if biased in (0, 0x7FFF):
        return 0.0 if biased == 0 else None
    try:
        magnitude = math.ldexp((x & ALL_ONES) / TOP, biased - BIAS)
    except OverflowError:
        return None
    return -magnitude if x >> 79 else magnitude


def log2_of(x):
    return ((x >> 64) & 0x7FFF) - BIAS + math.log2((x & ALL_ONES) / TOP)


def tolerance(request):
    """Units in the last place two results may lie apart."""
    op = request[0]
    if op in ("ylog2x", "twopm1", "ln"):
        return 1
    if op != "pow":
        return 0
    x, y = request[1], request[2]
    y_value = value(y)
    if y_value is None:
        return 1
    t = abs(y_value * log2_of(x & ~(1 << 79)))
    return 1 + math.ceil(1.4 * t)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("probe")
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--count", type=int, default=20000)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    steps = step_requests(rng, args.count)
    functions = function_requests(rng, args.count // 4) + primitive_requests(rng, args.count // 4)
    requests = steps + functions
    expected = run_probe(shlex.split(args.reference), requests)
    actual = run_probe(shlex.split(args.probe), requests)

    failed = 0
    apart = 0
    for request, want, got in zip(requests, expected, actual):
        if want == got:
            continue
        close = (want[0] == got[0] == "0" and abs(ordinal(int(want[1], 16))
                                                  - ordinal(int(got[1], 16))) <= tolerance(request))
        if close:
            apart += 1
            continue
        failed += 1
        if failed <= 20:
            print("FAIL %s: reference %s, this build %s" % (text(request).strip(), want, got))
    print("%d step requests, %d function requests; %d function results apart within bounds"
          % (len(steps), len(functions), apart))
    print("%d passed, %d failed" % (len(requests) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
