#!/usr/bin/env python3
"""Runs vortano with both standard streams redirected and compares what it
writes with the expected bytes.

A case is a pair of files in the golden directory: NAME.in, the keys as a
text file with LF line ends, and NAME.out, the exact bytes of standard
output. Every case runs three times, as written, with CR LF line ends, and
after a UTF-8 byte-order mark (as editors on Windows save text), and every
run must give the same bytes, nothing on standard error and exit status 0.

usage: golden_runs.py VORTANO GOLDEN_DIR [--update] [NAME ...]

VORTANO may be a command of several words (an emulator and the program).

--update writes each NAME.out from the program's output instead of comparing.
Updated goldens are not evidence of anything until their bytes have been read
and checked against what the screens must show.
"""

import argparse
import difflib
import pathlib
import shlex
import subprocess
import sys
import tempfile

RUN_SECONDS = 10
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def run(vortano, input_bytes):
    """Runs the program with stdin from a file holding input_bytes and stdout
    to a file; returns (stdout bytes, stderr bytes, exit status)."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout:
        stdin.write(input_bytes)
        stdin.seek(0)
        completed = subprocess.run(shlex.split(vortano), stdin=stdin, stdout=stdout,
                                   stderr=subprocess.PIPE, timeout=RUN_SECONDS)
        stdout.seek(0)
        return stdout.read(), completed.stderr, completed.returncode


def readable_lines(data):
    """One line per CR LF (or lone LF), shown with repr so that blanks,
    CR, the bell and the code page 437 bytes can be seen."""
    return [repr(line) for line in data.splitlines(keepends=True)]


def compare(name, variant, expected, actual, stderr, status):
    problems = []
    if status != 0:
        problems.append(f"exit status {status}, expected 0")
    if stderr:
        problems.append(f"standard error: {stderr!r}")
    if actual != expected:
        diff = difflib.unified_diff(readable_lines(expected), readable_lines(actual),
                                    f"{name}.out", f"{name} ({variant})", lineterm="")
        problems.append("output differs:\n" + "\n".join(diff))
    for problem in problems:
        print(f"FAIL {name} ({variant}): {problem}")
    return not problems


def check_case(vortano, golden, name, update):
    keys = (golden / f"{name}.in").read_bytes()
    if b"\r" in keys:
        print(f"FAIL {name}: {name}.in must use LF line ends; the CR LF run is made from it")
        return False
    expected_path = golden / f"{name}.out"
    if update:
        output, stderr, status = run(vortano, keys)
        if status != 0 or stderr:
            print(f"FAIL {name}: exit status {status}, standard error {stderr!r}; not written")
            return False
        if not expected_path.exists() or expected_path.read_bytes() != output:
            expected_path.write_bytes(output)
            print(f"updated {expected_path}: review it before committing")
        return True
    expected = expected_path.read_bytes()
    ok = True
    variants = (("LF", keys), ("CR LF", keys.replace(b"\n", b"\r\n")),
                ("byte-order mark", BYTE_ORDER_MARK + keys))
    for variant, data in variants:
        output, stderr, status = run(vortano, data)
        ok = compare(name, variant, expected, output, stderr, status) and ok
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("vortano")
    parser.add_argument("golden", type=pathlib.Path)
    parser.add_argument("--update", action="store_true",
                        help="write NAME.out from the program's output")
    parser.add_argument("names", nargs="*", help="cases to run; all by default")
    args = parser.parse_args()

    names = args.names or sorted(path.stem for path in args.golden.glob("*.in"))
    if not names:
        print(f"FAIL no cases in {args.golden}")
        return 1
    results = [check_case(args.vortano, args.golden, name, args.update) for name in names]
    print(f"golden: {results.count(True)} passed, {results.count(False)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
