#!/usr/bin/env python3
"""The sweep against the calculator's own screens: for each loop of a table,
`vortano --sweep --format csv` and the interactive program with redirected
input at the same frequencies (each typed as the sweep prints it) must give
the same twelve figures in every row, and a row's fault must be the error
the program reports for those entries. Then JSON and CSV carry the same
rows, the README's worked example, the text table, and bad options (exit
status 2, one line and a hint on standard error, control characters
escaped, nothing on standard output).

usage: sweep_runs.py VORTANO

VORTANO may be a command of several words (an emulator and the program)."""

import csv
import io
import json
import math
import shlex
import subprocess
import sys
import tempfile
import unittest

from screens import RESULT_LABELS

VORTANO = []
RUN_SECONDS = 60

# The results screen's labels, in the order of the sweep's columns.
LABELS = RESULT_LABELS
SHAPES = {"circle": "1", "octagon": "2", "square": "3"}

# (sweep options, conductor mm, power W, shape): each loop at its frequencies.
LOOPS = [
    (["--length", "3", "--frequencies", "1.81,3.65,7.1,14.2,21.45,29.7"], "22", "100", "circle"),
    (["--length", "1.7", "--bands", "40,20,10"], "10", "5", "circle"),
    (["--loop-diameter", "1.2", "--from", "3.5", "--to", "3.8", "--step", "0.05"], "16", "50",
     "circle"),
    (["--side", "0.375", "--bands", "30", "--step", "0.01"], "22", "100", "octagon"),
    (["--side", "2.5", "--frequencies", "1.85,3.6,10.12"], "28", "400", "square"),
    (["--length", "7.77", "--frequencies", "0,-7,1E-30,1E30,5.36"], "35.5", "1000", "square"),
    (["--length", "3", "--frequencies", "7.1,14.2"], "0", "100", "circle"),
]


def run(arguments, stdin=b""):
    """Standard input and output are files, as the golden runs have them."""
    with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as sink:
        source.write(stdin)
        source.seek(0)
        completed = subprocess.run(VORTANO + arguments, stdin=source, stdout=sink,
                                   stderr=subprocess.PIPE, timeout=RUN_SECONDS)
        sink.seek(0)
        return sink.read(), completed.stderr, completed.returncode


def sweep(arguments, form="csv"):
    stdout, stderr, status = run(["--sweep"] + arguments + ["--format", form])
    assert status == 0 and stderr == b"", (arguments, status, stderr)
    return stdout


def csv_rows(output):
    return list(csv.DictReader(io.StringIO(output.decode("utf-8"), newline="")))


def screens(length, conductor, frequencies, power, shape):
    """The figures of each results screen of one interactive run, and the
    message of the report that ended it, if any."""
    lines = [length, conductor, frequencies[0], power, shape]
    for frequency in frequencies[1:]:
        lines += ["s", frequency]
    lines.append("n")
    stdout, _, status = run([], ("\n".join(lines) + "\n").encode())
    assert status == 0, status
    text = stdout.decode("cp437").replace("\a", "")
    assert "\r\n" in text and "\n" not in text.replace("\r\n", "")
    passes, figures = [], {}
    for line in text.split("\r\n"):
        for key, label in LABELS:
            if line.startswith(label):
                figures[key] = line[len(label):].replace("%", "").strip()
        if len(figures) == len(LABELS):
            passes.append(figures)
            figures = {}
    report = text.rstrip("\r\n").rsplit("\r\n", 1)[-1]
    fault = report.split(" nel modulo ")[0] if " nel modulo " in report else ""
    return passes, fault


def close(figure, value):
    """The figure is the value to its seven digits, the value itself being
    computed from figures rounded to theirs."""
    return math.isclose(float(figure), value, rel_tol=1e-6)


class AgainstTheScreens(unittest.TestCase):
    def test_every_figure_of_every_row_is_the_screens(self):
        for options, conductor, power, shape in LOOPS:
            arguments = options + ["--conductor", conductor, "--power", power, "--shape", shape]
            with self.subTest(arguments=arguments):
                loop = json.loads(sweep(arguments, "json"))["loop"]
                rows = csv_rows(sweep(arguments))
                self.assertTrue(rows)
                # The interactive program stops at its first fault: one run
                # up to it, and one for each row after it.
                pending = list(rows)
                while pending:
                    frequencies = [row["frequency_mhz"] for row in pending]
                    passes, fault = screens(loop["length_m"], conductor, frequencies, power,
                                            SHAPES[shape])
                    for row, figures in zip(pending, passes):
                        self.assertEqual(row["fault"], "", row)
                        for key, _ in LABELS:
                            self.assertEqual(row[key], figures[key], (row["frequency_mhz"], key))
                        self.assertTrue(close(row["peak_voltage_kv"],
                                              math.sqrt(2) * float(row["voltage_kv"])))
                        self.assertTrue(close(row["loop_current_a"], float(row["voltage_kv"])
                                              * 1000 / float(row["reactance_ohm"])))
                        wavelengths = float(loop["length_m"]) * float(row["frequency_mhz"]) \
                            / 299.792458
                        self.assertTrue(close(row["length_wavelengths"], wavelengths))
                        self.assertEqual(row["over_third_wavelength"],
                                         "yes" if wavelengths > 1 / 3 else "no")
                    done = len(passes)
                    if done < len(pending):
                        faulted = pending[done]
                        self.assertEqual(faulted["fault"], fault, faulted["frequency_mhz"])
                        self.assertTrue(all(faulted[key] == "" for key, _ in LABELS), faulted)
                        done += 1
                    else:
                        self.assertEqual(fault, "")
                    pending = pending[done:]


class Formats(unittest.TestCase):
    ARGUMENTS = ["--length", "3", "--conductor", "22", "--power", "100", "--shape", "circle"]

    def test_the_readme_worked_example(self):
        rows = csv_rows(sweep(self.ARGUMENTS + ["--frequencies", "14.2,7.1"]))
        self.assertEqual([(r["frequency_mhz"], r["efficiency_percent"], r["bandwidth_khz"])
                          for r in rows],
                         [("14.2", "65.36819", "17.04867"), ("7.1", "14.29806", "4.87147")])

    def test_json_and_csv_carry_the_same_rows(self):
        for options in (["--bands", "160,10,40"], ["--from", "3.5", "--to", "29.7",
                                                   "--step", "0.1"],
                        ["--frequencies", "7,0,-7"]):
            with self.subTest(options=options):
                rows = csv_rows(sweep(self.ARGUMENTS + options))
                document = json.loads(sweep(self.ARGUMENTS + options, "json"))
                self.assertEqual(len(document["rows"]), len(rows))
                for row, item in zip(rows, document["rows"]):
                    self.assertEqual(list(item)[1:], list(row))
                    for key, value in row.items():
                        if key == "over_third_wavelength":
                            self.assertEqual(item[key], value == "yes")
                        else:
                            self.assertEqual(item[key], value, key)
                by_band = options[0] == "--bands"
                self.assertEqual([s["band"] for s in document["summary"]],
                                 options[1].split(",") if by_band else [None])
                for summary in document["summary"]:
                    mine = [r for r in document["rows"] if r["band"] == summary["band"]]
                    computed = [r for r in mine if not r["fault"]]
                    self.assertEqual(summary["rows"], len(mine))
                    self.assertEqual(summary["faults"], len(mine) - len(computed))
                    capacitances = [float(r["corrected_capacitance_pf"]) for r in computed]
                    self.assertEqual(float(summary["min_corrected_capacitance_pf"]),
                                     min(capacitances))
                    self.assertEqual(float(summary["max_corrected_capacitance_pf"]),
                                     max(capacitances))
        rows = csv_rows(sweep(self.ARGUMENTS + ["--from", "3.5", "--to", "29.7", "--step",
                                                "0.1"]))
        self.assertEqual((len(rows), rows[0]["frequency_mhz"], rows[-1]["frequency_mhz"]),
                         (263, "3.5", "29.7"))

    def test_the_text_table_fits_eighty_columns_and_marks_long_loops(self):
        text = sweep(["--length", "4", "--conductor", "22", "--frequencies", "14.2,29.7,0"],
                     "text").decode("ascii")
        lines = text.split("\n")
        self.assertEqual(lines[-1], "", "ends with a line end")
        self.assertNotIn("\r", text)
        self.assertTrue(all(len(line) <= 80 for line in lines), text)
        self.assertTrue(lines[0].startswith("Circular loop of 4 m of conductor"), text)
        rows = {line.split()[0]: line for line in lines if line.startswith("    ")}
        self.assertTrue(rows["29.7"].endswith("*"), text)
        self.assertFalse(rows["14.2"].endswith("*"), text)
        self.assertIn("Overflow", rows["0"])
        self.assertTrue(lines[-2].startswith("* "), "the footnote closes the table")

    def test_a_derived_length_is_the_one_printed(self):
        for options, shape, length in (
                (["--loop-diameter", "1"], "circle", "3.141593"),
                (["--side", "0.375"], "octagon", "3"),
                (["--side", "0.75"], "square", "3")):
            with self.subTest(options=options):
                document = json.loads(sweep(options + ["--shape", shape, "--conductor", "22",
                                                       "--frequencies", "7"], "json"))
                self.assertEqual(document["loop"]["length_m"], length)
                self.assertEqual(document["loop"]["size"]["value_m"], options[1].lstrip("0"))

    def test_bad_options_write_nothing_on_standard_output(self):
        for arguments in (["--bogus"], ["3"], ["--length", "3"],
                          ["--sweep", "--length", "3,5", "--conductor", "22"],
                          ["--sweep", "--length", "3", "--conductor", "22", "--bands", "6"],
                          ["--sweep", "--length", "a\nb", "--conductor", "22"],
                          ["--sweep", "--length", "3", "--conductor", "\x1b[31mred\x07"]):
            with self.subTest(arguments=arguments):
                stdout, stderr, status = run(arguments)
                self.assertEqual((stdout, status), (b"", 2))
                # Printable ASCII alone: nothing the terminal takes as a code.
                self.assertTrue(all(32 <= byte < 127 or byte == 10 for byte in stderr), stderr)
                lines = stderr.decode("ascii").split("\n")
                self.assertEqual(len(lines), 3, lines)
                self.assertTrue(lines[0].startswith("vortano: "), lines)
                self.assertEqual(lines[1], "Try 'vortano --help' for more information.")


class RowCounts(unittest.TestCase):
    """The hostile ways of giving frequencies, counted exactly before a row
    is made: refused one row short with the total, nothing on standard
    output; at the total they run, every row there. The lists stay within
    a Windows command line."""
    LOOP = ["--length", "3", "--conductor", "22"]
    CASES = [
        (["--from", "1", "--to", "100000", "--step", "1D0"], 100000),
        (["--from", "1", "--to", "100000", "--step", "&H1"], 100000),
        (["--from", "1", "--to", "100000", "--step", "1 0"], 10000),
        (["--bands", ",".join(["20"] * 5000)], 15000),
        (["--bands", ",".join(["20"] * 50), "--step", ".01"], 1800),
        (["--frequencies", ",".join(["14.2"] * 2001)], 2001),
        (["--bands", "30,30", "--step", "1e-7"], 1000002),
    ]

    def test_every_way_is_counted_before_a_row_is_made(self):
        for options, rows in self.CASES:
            with self.subTest(option=options[0], rows=rows):
                stdout, stderr, status = run(["--sweep"] + self.LOOP + options +
                                             ["--max-rows", str(rows - 1)])
                self.assertEqual((stdout, status), (b"", 2))
                self.assertEqual(stderr.decode("ascii").split("\n")[0],
                                 f"vortano: the sweep would have {rows} rows, more than the "
                                 f"{rows - 1} of --max-rows")
                if rows <= 15000:
                    self.assertEqual(len(csv_rows(sweep(self.LOOP + options +
                                                        ["--max-rows", str(rows)]))), rows)
        stdout, stderr, status = run(["--sweep"] + self.LOOP + self.CASES[-1][0])
        self.assertEqual(status, 2, "1000002 rows are more than the million of the default")


if __name__ == "__main__":
    VORTANO[:] = shlex.split(sys.argv.pop(1))
    unittest.main(verbosity=2)
