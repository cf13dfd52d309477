#!/usr/bin/env python3
"""The sweep against the calculator's own screens: for each loop of a table,
`vortano --sweep --format csv` and the interactive program with redirected
input at the same frequencies (each typed as the sweep prints it) must give
the same twelve figures in every row, and a row's fault must be the error
the program reports for those entries. Then JSON and CSV carry the same
rows, the README's worked example, the text table, and bad options (exit
status 2, one line and a hint on standard error, nothing on standard
output).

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
# The sweep's own figures, after the screen's.
OWN_FIGURES = ["capacitor_rms_kv", "capacitor_peak_kv", "current_rms_a", "length_wavelengths"]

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
    # Faults at every step: each faulted row keeps the figures its screen
    # shows before the report.
    (["--length", "3", "--frequencies", "14.2,0,&HFFFF,7.1"], "22", "-100", "circle"),
    (["--length", "-3", "--frequencies", "14.2"], "22", "100", "circle"),
    (["--length", "0", "--frequencies", "14.2"], "22", "100", "circle"),
    (["--length", "1e-45", "--frequencies", "14.2"], "22", "100", "circle"),
    (["--length", "&HFFFF", "--frequencies", "14.2"], "22", "100", "circle"),
    (["--length", "3", "--frequencies", "14.2"], "-3", "100", "circle"),
    (["--length", "3", "--frequencies", "14.2"], "1e-45", "100", "circle"),
    (["--length", "3", "--frequencies", "14.2"], "&HFFFF", "100", "circle"),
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
    """The figures of each results screen of one interactive run, those of
    the screen a report ended (the lines before it), and the report's
    message, if any."""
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
    return passes, figures, fault


def close(figure, value, tolerance=1e-6):
    """The figure is the value to its seven digits, the value itself being
    computed from figures rounded to theirs."""
    return math.isclose(float(figure), value, rel_tol=tolerance)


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
                    passes, shown, fault = screens(loop["length_m"], conductor, frequencies,
                                                   power, SHAPES[shape])
                    for row, figures in zip(pending, passes):
                        self.assertEqual(row["fault"], "", row)
                        for key, _ in LABELS:
                            self.assertEqual(row[key], figures[key], (row["frequency_mhz"], key))
                        # The power spent in R = (radiation + loss) / 100 ohms.
                        ohms = (float(row["radiation_resistance"])
                                + float(row["loss_resistance"])) / 100
                        current = math.sqrt(float(power) / ohms)
                        self.assertTrue(close(row["current_rms_a"], current, 3e-6), row)
                        self.assertTrue(close(row["capacitor_rms_kv"],
                                              float(row["reactance_ohm"]) * current / 1000, 3e-6))
                        self.assertTrue(close(row["capacitor_peak_kv"],
                                              math.sqrt(2) * float(row["capacitor_rms_kv"])))
                        self.assertEqual(row["tunable"], "yes"
                                         if float(row["corrected_capacitance_pf"]) > 0 else "no")
                        wavelengths = float(loop["length_m"]) * float(row["frequency_mhz"]) \
                            / 299.792458
                        self.assertTrue(close(row["length_wavelengths"], wavelengths))
                        self.assertEqual(row["over_third_wavelength"],
                                         "yes" if wavelengths > 1 / 3 else "no")
                    done = len(passes)
                    if done < len(pending):
                        faulted = pending[done]
                        self.assertEqual(faulted["fault"], fault, faulted["frequency_mhz"])
                        self.assertEqual({key: faulted[key] for key, _ in LABELS},
                                         {key: shown.get(key, "") for key, _ in LABELS})
                        self.assertEqual([faulted[key] for key in OWN_FIGURES],
                                         [""] * len(OWN_FIGURES), faulted)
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
                        if key in ("over_third_wavelength", "tunable"):
                            self.assertEqual(item[key], value == "yes")
                        elif key == "capacitor_tunes":
                            self.assertEqual(item[key], None if value == "" else value == "yes")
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
        # Past a third of a wavelength, and not tunable there.
        self.assertTrue(rows["29.7"].endswith("*!"), text)
        self.assertTrue(rows["14.2"].endswith("4"), text)
        self.assertIn("Overflow", rows["0"])
        self.assertEqual([line[:2] for line in lines[-3:-1]], ["* ", "! "],
                         "the footnotes close the output")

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
                          ["--sweep", "--length", "3", "--conductor", "22", "--bands", "6"]):
            with self.subTest(arguments=arguments):
                stdout, stderr, status = run(arguments)
                self.assertEqual((stdout, status), (b"", 2))
                lines = stderr.decode("ascii").split("\n")
                self.assertEqual(len(lines), 3, lines)
                self.assertTrue(lines[0].startswith("vortano: "), lines)
                self.assertEqual(lines[1], "Try 'vortano --help' for more information.")


class TuningPlan(unittest.TestCase):
    """The plan over every row, and the builder's capacitor against each row
    and band, in JSON, CSV and text: the plan against the rows, and the
    figures of a few loops."""

    CASES = [
        # The worked example at 14.2 and 7.1 MHz.
        (["--length", "3", "--conductor", "22", "--frequencies", "14.2,7.1"],
         {"min_corrected_capacitance_pf": "46.55926", "max_corrected_capacitance_pf": "210.4508",
          "capacitance_ratio": "4.520063", "max_capacitor_peak_kv": "8.267546",
          "max_capacitor_peak_mhz": "14.2", "max_current_rms_a": "53.30665",
          "not_tunable": 0, "not_tunable_from_mhz": "", "capacitor": None},
         ["  corrected capacitance 46.55926 to 210.4508 pF, ratio 4.520063",
          "  highest peak voltage 8.267546 kV at 14.2 MHz, highest current 53.30665 A RMS"]),
        # The corrected capacitance crosses zero inside 20 m; the capacitor
        # tunes 40 m whole and none of 20 m.
        (["--length", "7", "--conductor", "22", "--bands", "40,20", "--step", "0.05",
          "--capacitor", "10-400", "--capacitor-rating", "12"],
         {"not_tunable": 1, "not_tunable_from_mhz": "14.33403",
          "min_corrected_capacitance_pf": "8.972168E-02",
          "capacitor": {"min_pf": "10", "max_pf": "400", "rating_kv": "12"}},
         ["  not tunable from 14.33403 MHz (1 row)",
          "  20 m, 14-14.35 MHz: 8.972168E-02 to .9093819 pF, 5.308155 kV, 1 not tunable *",
          "  40 m, 7-7.2 MHz: tuned whole, least margin 1.353121",
          "  20 m, 14-14.35 MHz: not tuned",
          "! not tunable: the loop's own capacitance, as estimated, is more than it needs"]),
        # No row can be tuned: the edge lies below the rows.
        (["--loop-diameter", "3", "--conductor", "12", "--bands", "20"],
         {"not_tunable": 3, "not_tunable_from_mhz": "9.749758",
          "min_corrected_capacitance_pf": "", "capacitance_ratio": ""},
         ["  20 m, 14-14.35 MHz: not tunable *", "  no row can be tuned",
          "  not tunable from 9.749758 MHz (3 rows)"]),
        # A capacitor that covers the rows in part, a margin below 1, a fault.
        (["--length", "3", "--conductor", "22", "--frequencies", "7.1,0,14.2,21.45",
          "--capacitor", "10-250", "--capacitor-rating", "8"],
         {"faults": 1, "rows": 4},
         ["Capacitor 10-250 pF, rated 8 kV peak:",
          "  0-21.45 MHz: tuned 7.1-21.45 MHz only, least margin .967639 (arcs)"]),
    ]

    def test_the_plan_sums_up_the_rows_in_every_format(self):
        for options, pinned, lines in self.CASES:
            with self.subTest(options=options):
                document = json.loads(sweep(options, "json"))
                plan, rows = document["plan"], document["rows"]
                self.assertEqual({key: plan[key] for key in pinned}, pinned)
                self.assertEqual(csv_rows(sweep(options)),
                                 [{key: csv_value(row[key]) for key in row if key != "band"}
                                  for row in rows])
                tunable = [r for r in rows if r["tunable"]]
                self.assertEqual(plan["rows"], len(rows))
                self.assertEqual(plan["faults"], len([r for r in rows if r["fault"]]))
                self.assertEqual(plan["not_tunable"],
                                 len([r for r in rows if not r["fault"] and not r["tunable"]]))
                for row in rows:
                    if not row["fault"]:
                        self.assertEqual(row["tunable"],
                                         float(row["corrected_capacitance_pf"]) > 0, row)
                if tunable:
                    capacitances = [float(r["corrected_capacitance_pf"]) for r in tunable]
                    self.assertEqual(float(plan["min_corrected_capacitance_pf"]), min(capacitances))
                    self.assertEqual(float(plan["max_corrected_capacitance_pf"]), max(capacitances))
                    self.assertTrue(close(plan["capacitance_ratio"],
                                          max(capacitances) / min(capacitances)))
                    peak = max(tunable, key=lambda r: float(r["capacitor_peak_kv"]))
                    self.assertEqual((plan["max_capacitor_peak_kv"], plan["max_capacitor_peak_mhz"]),
                                     (peak["capacitor_peak_kv"], peak["frequency_mhz"]))
                    self.assertEqual(float(plan["max_current_rms_a"]),
                                     max(float(r["current_rms_a"]) for r in tunable))
                self.check_capacitor(plan, rows)
                text = sweep(options, "text").decode("ascii").split("\n")
                after_table = text[text.index("Corrected capacitor range and highest peak voltage:"):]
                self.assertTrue(all(len(line) <= 80 for line in after_table), text)
                for line in lines:
                    self.assertIn(line, text)

    def check_capacitor(self, plan, rows):
        capacitor = plan["capacitor"]
        groups = {}
        for row in rows:
            groups.setdefault(row["band"], []).append(row)
        self.assertEqual([band["band"] for band in plan["bands"]], list(groups))
        for band in plan["bands"]:
            mine = groups[band["band"]]
            if capacitor is None or capacitor["min_pf"] == "":
                self.assertTrue(all(r["capacitor_tunes"] is None for r in mine))
                self.assertIsNone(band["coverage"])
            else:
                low, high = float(capacitor["min_pf"]), float(capacitor["max_pf"])
                for row in mine:
                    self.assertEqual(row["capacitor_tunes"], row["tunable"] and low
                                     <= float(row["corrected_capacitance_pf"]) <= high, row)
                tuned = [r for r in mine if r["capacitor_tunes"]]
                self.assertEqual(band["coverage"], "none" if not tuned else
                                 "whole" if len(tuned) == len(mine) else "part")
                if tuned:
                    frequencies = [float(r["frequency_mhz"]) for r in tuned]
                    self.assertEqual((float(band["tuned_from_mhz"]), float(band["tuned_to_mhz"])),
                                     (min(frequencies), max(frequencies)))
            if capacitor is None or capacitor["rating_kv"] == "":
                self.assertTrue(all(r["voltage_margin"] == "" for r in mine))
                self.assertEqual(band["least_margin"], "")
                continue
            rating = float(capacitor["rating_kv"])
            for row in mine:
                if row["fault"]:
                    self.assertEqual(row["voltage_margin"], "")
                else:
                    self.assertTrue(close(row["voltage_margin"],
                                          rating / float(row["capacitor_peak_kv"])), row)
            margins = [float(r["voltage_margin"]) for r in mine
                       if r["tunable"] and r["capacitor_tunes"] is not False]
            self.assertEqual(band["least_margin"], "" if not margins else
                             next(r["voltage_margin"] for r in mine
                                  if r["voltage_margin"] and float(r["voltage_margin"])
                                  == min(margins)))


def csv_value(value):
    """A JSON row's field as CSV writes it."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "yes" if value else "no"
    return value


if __name__ == "__main__":
    VORTANO[:] = shlex.split(sys.argv.pop(1))
    unittest.main(verbosity=2)
