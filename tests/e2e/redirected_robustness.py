#!/usr/bin/env python3
"""Redirected runs that must end by themselves, normally, whatever the
streams do.

usage: redirected_robustness.py VORTANO random-input PEAK_MEMORY
       redirected_robustness.py VORTANO closed-pipe GOLDEN_DIR
       redirected_robustness.py VORTANO failed-write GOLDEN_DIR
       redirected_robustness.py VORTANO closed-streams GOLDEN_DIR

random-input: a megabyte of random bytes (fixed seed) as standard input, in
  three forms: as drawn; without the break character; without it and the
  line ends, one endless entry read to its end. Each run ends with exit
  status 0 and stays small in memory, as the tool PEAK_MEMORY (built from
  peak_memory.cpp) measures it; PEAK_MEMORY "none" leaves memory unmeasured.
closed-pipe: standard output is a pipe whose reader is gone, before the start
  or after the first prompt, for the keys of three golden cases (a normal
  end, an error report and a break), and after a few lines of an endless
  input (`yes | vortano | head -3`). The program ends at once, as a filter
  does: killed by SIGPIPE, nothing on standard error (on Windows, which has
  no such signal, exit status 141). With SIGPIPE ignored by the parent the
  write is a failure like any other (failed-write). The command line's
  answers (--help, --version, a sweep) end the same way.
failed-write: standard output on a full disk (/dev/full), the keys from a
  file and from an endless pipe, and a file that may grow only so far
  (ulimit -f, its signal left as it is or ignored): the program ends with
  exit status 1 and one line on standard error, and the file keeps what was
  written before the failure. The command line's answers end the same way,
  with the same reason.
closed-streams: every combination of standard input, output and error closed
  before the start (as cron jobs and daemons leave them), the others being
  the worked example's keys and files. A closed input is an empty one, a
  closed output takes nothing: each run ends with exit status 0, and what
  does reach an open output is the golden session or the end-of-input
  report. The command line's answers (--help, --version, a sweep) into a
  closed output are failed writes: exit status 1 and the failure's line.
"""

import itertools
import os
import random
import re
import resource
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


# The Windows build (under wine) has no SIGPIPE: a quiet end of its own.
WINDOWS = shlex.split(sys.argv[1])[-1].endswith(".exe") if len(sys.argv) > 1 else False
VANISHED_READER_STATUS = 141 if WINDOWS else -signal.SIGPIPE
FAILED_WRITE_LINE = re.compile(rb"vortano: cannot write to standard output: (.+)\n")


def finish(process, what):
    """The exit status and standard error of a process that must end by
    itself within RUN_SECONDS; it is killed otherwise."""
    try:
        process.wait(timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        expect(False, f"{what}: no end within {RUN_SECONDS} s")
    errors = process.stderr.read()
    process.stderr.close()
    return process.returncode, errors


def expect_failed_write(what, status, errors, reason):
    """Exit status 1 and the one line on standard error, with the system's
    reason (Windows words it in its own way)."""
    expect(status == 1, f"{what}: {describe(status)}, expected exit status 1")
    line = FAILED_WRITE_LINE.fullmatch(errors)
    expect(line is not None and (WINDOWS or line.group(1) == reason),
           f"{what}: standard error {errors!r}, expected the failure's line ({reason})")


def endless_input():
    return subprocess.Popen(["yes"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def vanished_reader(vortano, broken_pipe_ignored=False):
    """`yes | vortano | head -3`: the reader goes away after three lines of
    an input that never ends. Returns the exit status and standard error."""
    answers = endless_input()
    process = subprocess.Popen(
        shlex.split(vortano), stdin=answers.stdout, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        if broken_pipe_ignored else None)
    answers.stdout.close()
    lines = [process.stdout.readline() for _ in range(3)]
    expect(all(lines), f"endless input: only {lines!r} before the reader went away")
    process.stdout.close()
    status, errors = finish(process, "endless input, reader gone after three lines")
    answers.wait(timeout=RUN_SECONDS)
    return status, errors


# The command line's answers, each written to standard output as a whole;
# the sweep's is a few megabytes, more than any pipe holds.
ANSWERS = {
    "--help": ["--help"],
    "--version": ["--version"],
    "a sweep": ["--sweep", "--length", "3", "--conductor", "22", "--from", "1", "--to", "30",
                "--step", "0.001", "--format", "csv"],
}


def answer_run(vortano, arguments, **streams):
    return subprocess.run(shlex.split(vortano) + arguments, stdin=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=RUN_SECONDS, **streams)


def closed_pipe_answers(vortano):
    for what, arguments in ANSWERS.items():
        reader, writer = os.pipe()
        os.close(reader)
        run = answer_run(vortano, arguments, stdout=writer)
        os.close(writer)
        expect(run.returncode == VANISHED_READER_STATUS and run.stderr == b"",
               f"{what}, reader closed before the start: {describe(run.returncode)}, "
               f"{run.stderr!r}")
    # As `vortano --sweep ... | head -c 10`.
    process = subprocess.Popen(shlex.split(vortano) + ANSWERS["a sweep"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    first = process.stdout.read(10)
    process.stdout.close()
    status, errors = finish(process, "a sweep, reader closed after 10 bytes")
    expect(len(first) == 10 and status == VANISHED_READER_STATUS and errors == b"",
           f"a sweep, reader closed after 10 bytes: {describe(status)}, {errors!r}")
    if not WINDOWS:
        reader, writer = os.pipe()
        os.close(reader)
        run = answer_run(vortano, ANSWERS["a sweep"], stdout=writer,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        os.close(writer)
        expect_failed_write("a sweep, SIGPIPE ignored by the parent", run.returncode, run.stderr,
                            b"Broken pipe")


def closed_pipe(vortano, golden):
    for name in ("worked_example", "end_of_input_at_prompt", "break_key"):
        keys = open(os.path.join(golden, f"{name}.in"), "rb").read()

        # The reader is gone before the program starts: the first write fails.
        reader, writer = os.pipe()
        os.close(reader)
        with tempfile.TemporaryFile() as stdin:
            stdin.write(keys)
            stdin.seek(0)
            run = subprocess.run(shlex.split(vortano), stdin=stdin, stdout=writer,
                                 stderr=subprocess.PIPE, timeout=RUN_SECONDS)
        os.close(writer)
        expect(run.returncode == VANISHED_READER_STATUS,
               f"{name}, reader closed before the start: {describe(run.returncode)}")
        expect(run.stderr == b"", f"{name}, reader closed before the start: {run.stderr!r}")

        # As `vortano < keys | head -c 10`, with the reader gone for certain
        # before the rest is written: the keys come only after the first
        # prompt has been read and the pipe closed.
        process = subprocess.Popen(shlex.split(vortano), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = process.stdout.read(10)
        process.stdout.close()
        try:
            process.stdin.write(keys)
            process.stdin.close()
        except BrokenPipeError:
            pass
        status, errors = finish(process, f"{name}, reader closed after 10 bytes")
        expect(len(first) == 10, f"{name}: only {first!r} before the first prompt")
        expect(status == VANISHED_READER_STATUS,
               f"{name}, reader closed after 10 bytes: {describe(status)}")
        expect(errors == b"", f"{name}, reader closed after 10 bytes: {errors!r}")

    status, errors = vanished_reader(vortano)
    expect(status == VANISHED_READER_STATUS, f"endless input: {describe(status)}")
    expect(errors == b"", f"endless input: {errors!r} on stderr")
    if not WINDOWS:
        status, errors = vanished_reader(vortano, broken_pipe_ignored=True)
        expect_failed_write("endless input, SIGPIPE ignored by the parent", status, errors,
                            b"Broken pipe")
    closed_pipe_answers(vortano)


def failed_write(vortano, golden):
    keys = open(os.path.join(golden, "worked_example.in"), "rb").read()
    session = open(os.path.join(golden, "worked_example.out"), "rb").read()
    if not os.path.exists("/dev/full"):
        print("no /dev/full: the full disk is left out")
    else:
        with tempfile.TemporaryFile() as stdin, open("/dev/full", "wb") as full:
            stdin.write(keys)
            stdin.seek(0)
            run = subprocess.run(shlex.split(vortano), stdin=stdin, stdout=full,
                                 stderr=subprocess.PIPE, timeout=RUN_SECONDS)
        expect_failed_write("answers from a file, output on a full disk", run.returncode,
                            run.stderr, b"No space left on device")
        # The command line's answers, with the very line the program gives.
        for what, arguments in ANSWERS.items():
            with open("/dev/full", "wb") as full:
                answer = answer_run(vortano, arguments, stdout=full)
            expect_failed_write(f"{what}, output on a full disk", answer.returncode, answer.stderr,
                                b"No space left on device")
            expect(answer.stderr == run.stderr,
                   f"{what}, output on a full disk: {answer.stderr!r}, the program {run.stderr!r}")

        answers = endless_input()
        with open("/dev/full", "wb") as full:
            process = subprocess.Popen(shlex.split(vortano), stdin=answers.stdout, stdout=full,
                                       stderr=subprocess.PIPE)
        answers.stdout.close()
        status, errors = finish(process, "endless input, output on a full disk")
        answers.wait(timeout=RUN_SECONDS)
        expect_failed_write("endless input, output on a full disk", status, errors,
                            b"No space left on device")

    # A file that may grow only so far (as a quota, or `ulimit -f`, allows),
    # its signal left to the program or ignored: the write past it fails,
    # and the file keeps what came before it. Wine's own files would meet
    # the limit too.
    if WINDOWS:
        return
    limit = len(session) // 2

    for disposition in (signal.SIG_DFL, signal.SIG_IGN):
        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            signal.signal(signal.SIGXFSZ, disposition)

        what = "a file limited in size" + (", SIGXFSZ ignored" if disposition == signal.SIG_IGN
                                           else "")
        with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout:
            stdin.write(keys)
            stdin.seek(0)
            run = subprocess.run(shlex.split(vortano), stdin=stdin, stdout=stdout,
                                 stderr=subprocess.PIPE, preexec_fn=limited, timeout=RUN_SECONDS)
            stdout.seek(0)
            kept = stdout.read()
        expect_failed_write(what, run.returncode, run.stderr, b"File too large")
        expect(kept == session[:limit],
               f"{what}: {len(kept)} bytes kept, expected the session's first {limit}")
        with tempfile.TemporaryFile() as stdout:
            answer = answer_run(vortano, ANSWERS["a sweep"], stdout=stdout, preexec_fn=limited)
            stdout.seek(0)
            kept = stdout.read()
        expect_failed_write(f"a sweep, {what}", answer.returncode, answer.stderr,
                            b"File too large")
        expect(len(kept) == limit, f"a sweep, {what}: {len(kept)} bytes kept, {limit} allowed")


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
    # The command line's answers into a closed output: all they are for is
    # lost, and they say so, as filters do, on every system.
    for what, arguments in ANSWERS.items():
        run = answer_run(vortano, arguments, preexec_fn=lambda: os.close(1))
        expect_failed_write(f"{what}, closed stdout", run.returncode, run.stderr,
                            b"Bad file descriptor")


def main():
    checks = {"random-input": random_input, "closed-pipe": closed_pipe,
              "failed-write": failed_write, "closed-streams": closed_streams}
    if len(sys.argv) == 4 and sys.argv[2] in checks:
        checks[sys.argv[2]](sys.argv[1], sys.argv[3])
    else:
        print(__doc__)
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
