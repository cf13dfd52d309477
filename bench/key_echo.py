#!/usr/bin/env python3
"""What an echoed key costs on a pseudo-terminal of 80 x 25, keys typed one
at a time, each once the echo of the one before has arrived: a digit and
an erase, over and over, in the first entry, then the worked example.

usage: key_echo.py BUILD_DIR

  1. instructions per echoed key (callgrind): runs with more and with fewer
     keys, their difference per key, so that the start and the end cancel;
  2. processor time per echoed key against raw cat echoing the same keys on
     a pseudo-terminal of its own, measured the same way (user and system,
     from wait4), the median of alternating runs.
"""

import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import tty

ENTRIES = b"3\r22\r14.2\r100\r1\rn\r"
KEY_PAIR = b"7\x7f"  # a digit, then the erase character of a new terminal


def start_on_terminal(argv, raw):
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        if raw:
            tty.setraw(0)
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("COLORTERM", None)
        os.execvpe(argv[0], argv, env)
    return pid, master


def read_some(master, timeout):
    """What the program sends within timeout; None once it hung up."""
    readable, _, _ = select.select([master], [], [], timeout)
    if not readable:
        return b""
    try:
        data = os.read(master, 65536)
    except OSError:
        return None
    if b"\x1b[6n" in data:
        os.write(master, b"\x1b[1;1R")  # the cursor position report
    return data or None


def read_until_quiet(master, quiet):
    while True:
        data = read_some(master, quiet)
        if not data:
            return data


def type_keys(master, keys, longest):
    """Each key once the echo of the one before has arrived."""
    for key in keys:
        os.write(master, bytes([key]))
        if not read_some(master, longest):
            raise RuntimeError("no echo of %r" % bytes([key]))
        read_until_quiet(master, 0.0)


def typed_run(argv, pairs, raw=False, start_quiet=0.3, longest=5.0):
    """Types `pairs` digit-and-erase pairs (then, for the program, the worked
    example) and returns the processor seconds of the run."""
    pid, master = start_on_terminal(argv, raw)
    read_until_quiet(master, start_quiet)
    type_keys(master, KEY_PAIR * pairs, longest)
    if not raw:
        os.write(master, ENTRIES)
        while read_some(master, longest) is not None:
            pass
    os.close(master)
    _, status, usage = os.wait4(pid, 0)
    if not raw and os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s ended with status %d" % (argv[-1], status))
    return usage.ru_utime + usage.ru_stime


def instructions(driver, pairs, work):
    profile = os.path.join(work, "echo-%d.out" % pairs)
    typed_run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile, driver], pairs,
              start_quiet=3.0, longest=30.0)
    with open(profile) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    raise RuntimeError("no total in " + profile)


def row(name, value, goal_text, met):
    print("%-58s %14s  %-12s %s" % (name, value, goal_text, "met" if met else "MISSED"))
    return 0 if met else 1


def main():
    build = sys.argv[1]
    exe = os.path.abspath(os.path.join(build, "vortano"))
    driver = os.path.abspath(os.path.join(build, "bench", "vortano_for_valgrind"))
    cat = shutil.which("cat")
    few, many = 50, 1050
    per_key = None
    if shutil.which("valgrind") and os.path.exists(driver):
        few_pairs, many_pairs = 10, 110
        with tempfile.TemporaryDirectory(prefix="vortano-echo-") as work:
            counted = [instructions(driver, n, work) for n in (few_pairs, many_pairs)]
        per_key = (counted[1] - counted[0]) / (2 * (many_pairs - few_pairs))
    ours, cats = [], []
    for _ in range(5):
        ours.append((typed_run([exe], many) - typed_run([exe], few)) / (2 * (many - few)))
        cats.append((typed_run([cat], many, raw=True) - typed_run([cat], few, raw=True)) /
                    (2 * (many - few)))
    ours_key, cat_key = statistics.median(ours), statistics.median(cats)

    print()
    print("Keys typed one at a time, each echoed before the next (ratios taken in this run)")
    print("%-58s %14s  %-12s %s" % ("figure", "measured", "goal", ""))
    missed = 0
    goals = 1
    if per_key is None:
        print("instructions per echoed key: not counted (valgrind or %s missing)" % driver)
    else:
        goals += 1
        missed += row("terminal: instructions per echoed key (callgrind)", "%.0f" % per_key,
                      "<= 20,000", per_key <= 20_000)
    ratio = ours_key / max(cat_key, 1e-9)
    missed += row("terminal: processor time per echoed key, against raw cat", "%.2f x" % ratio,
                  "<= 1.2 x", ratio <= 1.2)
    print("  (medians %.1f us against %.1f us a key)" % (ours_key * 1e6, cat_key * 1e6))
    print()
    print("%d of %d goals met" % (goals - missed, goals))


if __name__ == "__main__":
    main()
