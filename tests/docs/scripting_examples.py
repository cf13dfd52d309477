#!/usr/bin/env python3
"""The scripting examples of the README, the man page and `vortano --help`,
run as a user runs them: each ```sh block of a Markdown file, each literal
display of a man page that calls vortano, and each indented command line of
the usage text that does, in a shell, with the program under test as
`vortano` on the PATH, in a directory of its own. Each must succeed and
print something or write a file; when a ```text block follows one, that is
what it prints, and it must be what the program prints now (blanks at line
ends aside, which a reader cannot see and an editor may drop).

usage: scripting_examples.py VORTANO DOCUMENT..."""

import os
import re
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```(\w*)\n(.*?)^```\n", re.M | re.S)
MAN_DISPLAY = re.compile(r"^\.Bd -literal[^\n]*\n(.*?)^\.Ed", re.M | re.S)


def man_page_examples(man):
    scripts = [body.replace("\\e", "\\") for body in MAN_DISPLAY.findall(man)]
    return [(script, None) for script in scripts if "vortano" in script]


def examples(readme):
    """(script, expected output or None) for each sh block, in order."""
    blocks = [(m.group(1), m.group(2), m.end()) for m in BLOCK.finditer(readme)]
    found = []
    for i, (kind, body, end) in enumerate(blocks):
        if kind != "sh":
            continue
        after = blocks[i + 1] if i + 1 < len(blocks) else None
        follows = after is not None and after[0] == "text" and \
            readme[end:readme.index("```text", end)].strip() == ""
        found.append((body, after[1] if follows else None))
    return found


def trimmed(text):
    return [line.rstrip() for line in text.splitlines()]


def main():
    program, cases = os.path.abspath(sys.argv[1]), []
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            found = (man_page_examples if path.endswith(".1") else examples)(f.read())
        if not found:
            print(f"{path} has no examples")
            return 1
        cases += found
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    cases += [(line.strip() + "\n", None) for line in usage.splitlines()
              if line.startswith("  ") and "| vortano" in line]
    failures = 0
    for number, (script, expected) in enumerate(cases, 1):
        with tempfile.TemporaryDirectory(prefix="vortano-readme-") as work:
            os.symlink(program, os.path.join(work, "vortano"))
            env = dict(os.environ, PATH=work + os.pathsep + os.environ.get("PATH", ""),
                       LC_ALL="C.UTF-8")
            run = subprocess.run(["sh", "-e", "-c", script], cwd=work, env=env,
                                 capture_output=True, timeout=60)
            wrote = any(os.path.getsize(os.path.join(work, name)) > 0
                        for name in os.listdir(work) if name != "vortano")
        output = run.stdout.decode("utf-8", "replace")
        print(f"--- example {number}:\n{script}{output}", end="")
        if run.returncode != 0 or run.stderr or not (output or wrote):
            print(f"example {number} failed: status {run.returncode}, "
                  f"{run.stderr.decode('utf-8', 'replace')}")
            failures += 1
        elif expected is not None and trimmed(output) != trimmed(expected):
            print(f"example {number} prints other lines than the README shows:\n{expected}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
