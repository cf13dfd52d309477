"""Runs a command with a pseudo-terminal as its standard input, which gives
a program under wine a console of its own, and its output (standard output
and error) in a pipe, away from the escape sequences wine's console draws
on the terminal. The output is copied to standard output; the exit status
is the command's.

usage: python3 in_a_console.py COMMAND [ARGUMENT...]"""

import os
import pty
import subprocess
import sys
import threading


def drain(fd):
    """Reads what the console draws, so that it never blocks."""
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass


def main(argv):
    master, slave = pty.openpty()
    threading.Thread(target=drain, args=(master,), daemon=True).start()
    try:
        run = subprocess.run(argv, stdin=slave, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, start_new_session=True, timeout=120)
    finally:
        os.close(slave)
    sys.stdout.buffer.write(run.stdout)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
