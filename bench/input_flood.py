#!/usr/bin/env python3
"""Input faster than the screen: keys that arrive far faster than anyone
types, on a pseudo-terminal of 80 x 25, each figure against its goal.

usage: input_flood.py BUILD_DIR

  1. 1 MB of digits pasted into the first entry (the line takes its first
     240, and the entry is asked again: too large a number), then the
     worked example's entries: the processor time of the whole run, and
     that time against the same bytes from a redirected standard input;
  2. 100,000 Up keys typed ahead within the first entry, "3", the same way.

Processor time is the program's own (user and system, from wait4), so that
the figures hold on a loaded machine.
"""

import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

ENTRIES = b"3\r22\r14.2\r100\r1\rn\r"
PASTE = b"1234567890" * 100_000
UP_KEYS = b"\x1b[A" * 100_000
# Longest silence after the last key before the run counts as hung.
LONGEST_SILENCE = 20.0


def processor_seconds(usage):
    return usage.ru_utime + usage.ru_stime


def on_terminal(exe, keys):
    """Runs the program on a pseudo-terminal, types `keys` once its first
    prompt is up, reads everything it sends, and returns its processor
    seconds and its exit status."""
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("COLORTERM", None)
        os.execve(exe, [exe], env)
    os.set_blocking(master, False)
    pending = keys
    started = False
    quiet_since = time.monotonic()
    while True:
        writing = [master] if started and pending else []
        readable, writable, _ = select.select([master], writing, [], 0.05)
        if readable:
            try:
                data = os.read(master, 65536)
            except OSError:  # the program ended and the terminal hung up
                break
            if not data:
                break
            if b"\x1b[6n" in data:
                os.write(master, b"\x1b[1;1R")  # the cursor position report
            quiet_since = time.monotonic()
        elif not started and time.monotonic() - quiet_since > 0.3:
            started = True  # the entry screen is drawn and raw mode is on
        elif not pending and time.monotonic() - quiet_since > LONGEST_SILENCE:
            os.kill(pid, 15)
        if writable:
            try:
                pending = pending[os.write(master, pending[:65536]):]
            except BlockingIOError:
                pass
    os.close(master)
    _, status, usage = os.wait4(pid, 0)
    return processor_seconds(usage), os.waitstatus_to_exitcode(status)


def redirected(exe, keys, work):
    path = os.path.join(work, "keys.in")
    with open(path, "wb") as f:
        f.write(keys)
    with open(path, "rb") as source, open(os.devnull, "wb") as sink:
        pid = os.posix_spawn(exe, [exe], os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, source.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, sink.fileno(), 1),
            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
        ])
        _, status, usage = os.wait4(pid, 0)
    return processor_seconds(usage), os.waitstatus_to_exitcode(status)


def row(name, value, goal_text, met):
    print("%-58s %14s  %-12s %s" % (name, value, goal_text, "met" if met else "MISSED"))
    return 0 if met else 1


def main():
    exe = os.path.abspath(os.path.join(sys.argv[1], "vortano"))
    paste_keys = PASTE + b"\r" + ENTRIES
    up_keys = b"3" + UP_KEYS + b"\r" + ENTRIES[2:]
    with tempfile.TemporaryDirectory(prefix="vortano-flood-") as work:
        pasted, pasted_status = on_terminal(exe, paste_keys)
        streamed, streamed_status = redirected(exe, paste_keys, work)
        ups, ups_status = on_terminal(exe, up_keys)
    for name, status in (("paste", pasted_status), ("redirected paste", streamed_status),
                         ("Up keys", ups_status)):
        if status != 0:
            print("the %s run ended with status %d" % (name, status))

    print()
    print("Input faster than the screen (processor time of the program)")
    print("%-58s %14s  %-12s %s" % ("figure", "measured", "goal", ""))
    missed = 0
    missed += row("terminal: 1 MB of digits pasted into an entry", "%.3f s" % pasted, "<= 1 s",
                  pasted <= 1.0)
    ratio = pasted / max(streamed, 1e-3)
    missed += row("terminal: the same paste against it redirected", "%.1f x" % ratio, "<= 10 x",
                  ratio <= 10)
    print("  (%.3f s against %.3f s)" % (pasted, streamed))
    missed += row("terminal: 100,000 Up keys typed ahead in an entry", "%.3f s" % ups, "<= 0.5 s",
                  ups <= 0.5)
    print()
    print("%d of 3 goals met" % (3 - missed))


if __name__ == "__main__":
    main()
