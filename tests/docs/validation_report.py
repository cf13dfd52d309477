#!/usr/bin/env python3
"""The README's "How far to trust the figures" is make validate's report:
the validation program is run against nec2c, and its report must stand in
the README word for word, and its plot be doc/validation.svg.

usage: validation_report.py LOOP_VALIDATION README PLOT"""

import os
import subprocess
import sys
import tempfile


def main():
    program, readme, plot = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="vortano-validation-") as report_dir:
        subprocess.run([program, report_dir], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(report_dir, "validation.md"), encoding="utf-8") as f:
            report = f.read().strip()
        with open(os.path.join(report_dir, "deviation.svg"), encoding="utf-8") as f:
            svg = f.read()
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    with open(plot, encoding="utf-8") as f:
        committed_svg = f.read()
    failures = []
    if report not in text:
        failures.append("README.md does not hold make validate's report; run make validate and "
                        "put build/validation/validation.md in its place")
    if svg != committed_svg:
        failures.append("doc/validation.svg is not make validate's plot; copy "
                        "build/validation/deviation.svg there")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
