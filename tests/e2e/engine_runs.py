#!/usr/bin/env python3
"""The sweep with NEC-2 as its engine, as a user runs it: the worked example
(3 m of 22 mm copper at 14.2 MHz, 100 W) against the engine's own deck run
through nec2c by hand; nec2c missing from PATH, refusing the deck or
writing output that cannot be read, each one line and a non-zero status
with nothing on standard output; the progress of a long run on a terminal's
standard error; Ctrl+C in the middle of one; and a reader that goes away.

usage: engine_runs.py VORTANO NEC_DECK_FOR"""

import json
import math
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

VORTANO = ""
DECK_FOR = ""
RUN_SECONDS = 120
WORKED_EXAMPLE = ["--length", "3", "--conductor", "22", "--power", "100"]


def run(arguments, env=None):
    completed = subprocess.run([VORTANO, "--sweep"] + arguments, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=RUN_SECONDS, env=env)
    return completed.stdout, completed.stderr, completed.returncode


def by_hand(shape, length_m, conductor_mm, mhz):
    """The engine's deck for the loop run through nec2c with files, as a
    user would, and its feed read: (radiation and loss resistance, reactance,
    efficiency), the resistances from each one's share of the power."""
    deck = subprocess.run([DECK_FOR, shape, length_m, conductor_mm, mhz], check=True,
                          capture_output=True, text=True).stdout
    with tempfile.TemporaryDirectory() as directory:
        deck_path = os.path.join(directory, "loop.nec")
        out_path = os.path.join(directory, "loop.out")
        with open(deck_path, "w") as f:
            f.write(deck)
        subprocess.run(["nec2c", "-i", deck_path, "-o", out_path], check=True,
                       capture_output=True, timeout=RUN_SECONDS)
        with open(out_path) as f:
            lines = f.read().splitlines()
    feed = next(i for i, line in enumerate(lines) if "ANTENNA INPUT PARAMETERS" in line)
    n = [float(x) for x in lines[feed + 3].split()]
    current = math.hypot(n[4], n[5])
    reactance = n[7]

    def after(label):
        line = next(line for line in lines if label in line)
        return float(line.split(label)[1].split()[0])

    input_power = after("INPUT POWER   =")
    loss = after("STRUCTURE LOSS=")
    radiated = after("AVERAGE POWER GAIN:") * input_power
    half_i2 = current * current / 2
    return (radiated / half_i2, loss / half_i2, reactance,
            100 * radiated / (radiated + loss))


def fake_nec2c(directory, script):
    """A program called nec2c on a PATH of its own, beside the tools a shell
    script needs."""
    path = os.path.join(directory, "nec2c")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + script)
    os.chmod(path, 0o755)
    env = dict(os.environ)
    env["PATH"] = directory + ":/usr/bin:/bin"
    return env


def living(field, value):
    """The processes, not ended, whose stat field (3: parent, 4: process
    group) is value; an ended one the system has not reaped yet is none."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[field - 2]) == value and fields[0] not in ("Z", "X"):
                found.append(int(entry))
    return found


class WorkedExample(unittest.TestCase):
    def test_figures_are_those_of_the_deck_run_by_hand(self):
        stdout, stderr, status = run(WORKED_EXAMPLE + ["--engine", "nec2c", "--frequencies",
                                                       "14.2", "--format", "json"])
        self.assertEqual((status, stderr), (0, b""))
        answer = json.loads(stdout)
        self.assertEqual(answer["model"]["name"], "nec2c")
        self.assertEqual(answer["model"]["resistance_unit"], "ohm")
        row = answer["rows"][0]
        self.assertEqual(row["fault"], "")
        radiation, loss, reactance, efficiency = by_hand("circle", "3", "22", "14.2")
        for key, value in [("radiation_resistance", radiation), ("loss_resistance", loss),
                           ("reactance_ohm", reactance), ("efficiency_percent", efficiency)]:
            # Seven digits of a frequency read as a single.
            self.assertTrue(math.isclose(float(row[key]), value, rel_tol=2e-6),
                            (key, row[key], value))
        # And near what NEC-2 gives for it: a tenth of an ohm of radiation
        # resistance, where the screen's hundredths read 10.
        self.assertAlmostEqual(float(row["radiation_resistance"]), 0.1012, delta=0.001)

    def test_every_format_and_the_plan_from_the_engines_rows(self):
        options = WORKED_EXAMPLE + ["--engine", "nec2c", "--bands", "40,20,10",
                                    "--capacitor", "10-250"]
        text, stderr, status = run(options)
        self.assertEqual((status, stderr), (0, b""))
        lines = text.decode().splitlines()
        self.assertEqual(lines[2], "NEC-2 (nec2c): copper (5.8E+07 S/m)")
        self.assertIn("Tuning plan over every row:", lines)
        self.assertTrue(all(len(line) <= 80 for line in lines))
        csv_text, _, status = run(options + ["--format", "csv"])
        self.assertEqual(status, 0)
        rows = csv_text.decode().splitlines()
        self.assertTrue(rows[0].endswith(",capacitor_esr,extra_loss,model,resistance_unit"))
        self.assertEqual(len(rows), 1 + 9)
        self.assertTrue(all(row.endswith(",0,0,nec2c,ohm") for row in rows[1:]), rows)


class Failures(unittest.TestCase):
    """Each a line of its own on standard error, a non-zero status, and no
    row at all."""

    def test_missing_refusing_or_unreadable_nec2c(self):
        with tempfile.TemporaryDirectory() as empty:
            env = dict(os.environ)
            env["PATH"] = empty
            cases = [
                (env, b"vortano: nec2c not found: install it (Debian: apt install nec2c)\n"),
            ]
            with tempfile.TemporaryDirectory() as refusing, \
                    tempfile.TemporaryDirectory() as garbling:
                cases += [
                    (fake_nec2c(refusing, "cat > /dev/null\necho 'GEOMETRY DATA ERROR' >&2\n"
                                          "exit 1\n"),
                     b"vortano: nec2c refused the deck (status 1): GEOMETRY DATA ERROR\n"),
                    (fake_nec2c(garbling, "cat > /dev/null\necho 'nothing of use'\n"),
                     re.compile(rb"vortano: nec2c output unreadable: [^\n]+\n\Z")),
                ]
                for env, error in cases:
                    for form in ["text", "json"]:
                        stdout, stderr, status = run(
                            WORKED_EXAMPLE + ["--engine", "nec2c", "--format", form], env=env)
                        self.assertEqual((stdout, status), (b"", 1), (error, form))
                        if isinstance(error, bytes):
                            self.assertEqual(stderr, error)
                        else:
                            self.assertRegex(stderr, error)

    def test_a_bad_row_is_its_own_fault_and_the_others_run(self):
        stdout, stderr, status = run(WORKED_EXAMPLE + ["--engine", "nec2c", "--frequencies",
                                                       "0,14.2", "--format", "csv"])
        self.assertEqual((status, stderr), (0, b""))
        rows = stdout.decode().splitlines()
        self.assertIn("the loop needs a length", rows[1])
        self.assertIn(",nec2c,ohm", rows[2])
        self.assertNotIn("the loop needs", rows[2])


class LongRuns(unittest.TestCase):
    # About 27,000 rows: many seconds of nec2c on every core.
    LONG = WORKED_EXAMPLE + ["--engine", "nec2c", "--from", "3", "--to", "30", "--step", ".001"]

    def test_progress_on_a_terminal_then_ctrl_c_ends_the_run_and_its_nec2c(self):
        primary, secondary = pty.openpty()
        process = subprocess.Popen([VORTANO, "--sweep"] + self.LONG, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=secondary,
                                   start_new_session=True)
        os.close(secondary)
        seen = b""
        deadline = time.monotonic() + RUN_SECONDS
        try:
            while b" of 27001" not in seen and time.monotonic() < deadline:
                ready, _, _ = select.select([primary], [], [], 1)
                if ready:
                    seen += os.read(primary, 4096)
            self.assertRegex(seen, rb"\rvortano: NEC-2 runs \d+ of 27001")
            self.assertIsNone(process.poll())
            self.assertTrue(living(3, process.pid), "nec2c runs while the sweep does")
            # Ctrl+C at the terminal: the signal to the whole process group.
            os.killpg(process.pid, signal.SIGINT)
            status = process.wait(timeout=10)
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            os.close(primary)
        self.assertEqual(status, -signal.SIGINT)
        # No nec2c of the run is left.
        deadline = time.monotonic() + 10
        while living(4, process.pid) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(living(4, process.pid), [])

    def test_no_progress_where_standard_error_is_not_a_terminal(self):
        stdout, stderr, status = run(WORKED_EXAMPLE + ["--engine", "nec2c", "--from", "3",
                                                       "--to", "30", "--step", ".01"])
        self.assertEqual((status, stderr), (0, b""))
        self.assertTrue(stdout.startswith(b"Circular loop of 3 m"))

    def test_a_reader_that_goes_away_ends_the_run_quietly(self):
        process = subprocess.Popen([VORTANO, "--sweep"] + WORKED_EXAMPLE +
                                   ["--engine", "nec2c", "--from", "3", "--to", "30", "--step",
                                    ".01"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdout.close()
        _, stderr = process.communicate(timeout=RUN_SECONDS)
        self.assertEqual(process.returncode, -signal.SIGPIPE)
        self.assertEqual(stderr, b"")


if __name__ == "__main__":
    VORTANO, DECK_FOR = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    if shutil.which("nec2c") is None:
        print("nec2c is not installed (tools/install-deps test)", file=sys.stderr)
        sys.exit(1)
    unittest.main()
