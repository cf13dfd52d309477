#!/usr/bin/env python3
"""Redirected runs that must end by themselves, normally, whatever the
streams do.

usage: redirected_robustness.py VORTANO random-input PEAK_MEMORY
       redirected_robustness.py VORTANO closed-pipe GOLDEN_DIR
       redirected_robustness.py VORTANO closed-streams GOLDEN_DIR

random-input: a megabyte of random bytes (fixed seed) as standard input, in
  three forms: as drawn; without the break character; without it and the
  line ends, one endless entry read to its end. Each run ends with exit
  status 0 and stays small in memory, as the tool PEAK_MEMORY (built from
  peak_memory.cpp) measures it; PEAK_MEMORY "none" leaves memory unmeasured.
closed-pipe: standard output is a pipe whose reader is gone, before the start
  or after the first prompt, for the keys of three golden cases: a normal
  end, an error report and a break.
  The program must not die of SIGPIPE: the writes fail unseen and it ends
  with exit status 0.
closed-streams: every combination of standard input, output and error closed
  before the start (as cron jobs and daemons leave them), the others being
  the worked example's keys and files. A closed input is an empty one, a
  closed output takes nothing: each run ends with exit status 0, and what
  does reach an open output is the golden session or the end-of-input
  report.
"""

import itertools
import os
import random
import re
import shlex
import signal
import subprocess
import sys
import tempfile

SEED = 20240601
MEGABYTE = 1 << 20
MAX_RSS_KB = 16 * 1024
RUN_SECONDS = 20

BREAK = b"\x03"
END_OF_INPUT_REPORT = re.compile(
    rb"\r\nInput oltre la fine del file nel modulo VORTM2   all'indirizzo [0-9A-F]{4}:[0-9A-F]{4}\r\n$")

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL {what}")


def describe(status):
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return f"exit status {status}"


def run_measured(peak_memory, vortano, data):
    """Runs with stdin from a file and stdout to a file; returns the output,
    the exit status and the peak resident memory in KB (0 unmeasured)."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout:
        stdin.write(data)
        stdin.seek(0)
        meter = [] if peak_memory == "none" else [peak_memory]
        completed = subprocess.run(meter + shlex.split(vortano), stdin=stdin, stdout=stdout,
                                   stderr=subprocess.PIPE, timeout=RUN_SECONDS)
        stdout.seek(0)
        if not meter:
            return stdout.read(), completed.returncode, 0
        report = re.search(rb"peak_rss_kb (\d+)\n$", completed.stderr)
        if report is None:
            raise RuntimeError(f"no peak memory reported: {completed.stderr!r}")
        return stdout.read(), completed.returncode, int(report.group(1))


def random_input(vortano, peak_memory):
    noise = random.Random(SEED).randbytes(MEGABYTE)
    streams = (
        ("random bytes", noise),
        ("random bytes without the break character", noise.replace(BREAK, b"")),
        ("one endless entry", noise.translate(None, BREAK + b"\r\n")),
    )
    for what, data in streams:
        output, status, peak_kb = run_measured(peak_memory, vortano, data)
        expect(status == 0, f"{what}: exit status {status} (above 128: ended by a signal)")
        expect(peak_kb < MAX_RSS_KB, f"{what}: {peak_kb} KB resident, bound {MAX_RSS_KB} KB")
        if what == "one endless entry":
            expect(END_OF_INPUT_REPORT.search(output) is not None,
                   f"{what}: output does not end with the end-of-input report: {output[-120:]!r}")


def closed_pipe(vortano, golden):
    for name in ("worked_example", "end_of_input_at_prompt", "break_key"):
        keys = open(os.path.join(golden, f"{name}.in"), "rb").read()

        # The reader is gone before the program starts: every write fails.
        reader, writer = os.pipe()
        os.close(reader)
        with tempfile.TemporaryFile() as stdin:
            stdin.write(keys)
            stdin.seek(0)
            status = subprocess.run(shlex.split(vortano), stdin=stdin, stdout=writer,
                                    stderr=subprocess.DEVNULL, timeout=RUN_SECONDS).returncode
        os.close(writer)
        expect(status == 0, f"{name}, reader closed before the start: {describe(status)}")

        # As `vortano < keys | head -c 10`, with the reader gone for certain
        # before the rest is written: the keys come only after the first
        # prompt has been read and the pipe closed.
        process = subprocess.Popen(shlex.split(vortano), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        first = process.stdout.read(10)
        process.stdout.close()
        try:
            process.stdin.write(keys)
            process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            status = process.wait(timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            status = process.wait()
            expect(False, f"{name}, reader closed after 10 bytes: no end within {RUN_SECONDS} s")
        expect(len(first) == 10, f"{name}: only {first!r} before the first prompt")
        expect(status == 0, f"{name}, reader closed after 10 bytes: {describe(status)}")


def closed_streams(vortano, golden):
    keys = open(os.path.join(golden, "worked_example.in"), "rb").read()
    session = open(os.path.join(golden, "worked_example.out"), "rb").read()
    for closed in itertools.chain.from_iterable(
            itertools.combinations((0, 1, 2), n) for n in range(4)):
        what = "closed " + (", ".join(("stdin", "stdout", "stderr")[fd] for fd in closed) or
                            "nothing")
        with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout, \
                tempfile.TemporaryFile() as stderr:
            stdin.write(keys)
            stdin.seek(0)
            try:
                status = subprocess.run(shlex.split(vortano), stdin=stdin, stdout=stdout,
                                        stderr=stderr, timeout=RUN_SECONDS,
                                        preexec_fn=lambda: [os.close(fd) for fd in closed]
                                        ).returncode
            except subprocess.TimeoutExpired:
                expect(False, f"{what}: no end within {RUN_SECONDS} s")
                continue
            stdout.seek(0)
            stderr.seek(0)
            output, errors = stdout.read(), stderr.read()
        expect(status == 0, f"{what}: {describe(status)}")
        expect(errors == b"", f"{what}: {errors[:120]!r} on stderr")
        if 1 in closed:
            expect(output == b"", f"{what}: {output[:120]!r} in the output file")
        elif 0 in closed:
            expect(END_OF_INPUT_REPORT.search(output) is not None,
                   f"{what}: output does not end with the end-of-input report: {output[-120:]!r}")
        else:
            expect(output == session, f"{what}: output differs from the golden session")


def main():
    checks = {"random-input": random_input, "closed-pipe": closed_pipe,
              "closed-streams": closed_streams}
    if len(sys.argv) == 4 and sys.argv[2] in checks:
        checks[sys.argv[2]](sys.argv[1], sys.argv[3])
    else:
        print(__doc__)
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
