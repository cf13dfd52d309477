#!/usr/bin/env python3
"""Every make command and build option the documents name exists: each
`make TARGET` is one of the Makefile's commands (a phony target, which
`make -n TARGET` can run), each
`NAME=value` given to make is a variable the Makefile reads, and each of
the project's CMake options (`-DNAME=...`, or a row of a table of options)
is in the build's CMake cache.

usage: named_targets.py SOURCE_DIR BUILD_DIR DOCUMENT..."""

import os
import re
import subprocess
import sys

FENCE = re.compile(r"^```[^\n]*\n(.*?)^```", re.M | re.S)
SPAN = re.compile(r"`([^`\n]+)`")
MAKE = re.compile(r"(?<![\w./-])make((?:[ \t]+(?:[A-Z_]+=\S*|[a-z][a-z0-9-]*)(?=\s|$))*)")
MAN_CODE = re.compile(r"^\.Bd -literal[^\n]*\n(.*?)^\.Ed|^\.Dl (.*?)$", re.M | re.S)
OPTION = re.compile(r"-D([A-Z][A-Z0-9_]*)=")
OPTIONS_TABLE_ROW = re.compile(r"^\| `([A-Z][A-Z0-9_]*)` \|", re.M)


def code_of(text, is_man_page):
    """The code a document shows: its code blocks and spans, or a man page's
    literal displays with their escapes undone."""
    if is_man_page:
        return ["".join(parts).replace("\\e", "\\").replace("\\-", "-")
                for parts in MAN_CODE.findall(text)]
    code = FENCE.findall(text)
    code += SPAN.findall(FENCE.sub("", text))
    return code


def named(documents):
    targets, variables, options = set(), set(), set()
    for path in documents:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for code in code_of(text, path.endswith(".1")):
            for line in code.splitlines():
                line = re.sub(r"\s#.*$", "", line)
                for words in MAKE.findall(line):
                    for word in words.split():
                        if "=" in word:
                            variables.add(word.split("=", 1)[0])
                        else:
                            targets.add(word)
            options |= set(OPTION.findall(code))
        if "| option |" in text:
            table = text.split("| option |", 1)[1].split("\n\n", 1)[0]
            options |= set(OPTIONS_TABLE_ROW.findall(table))
    # CMake's own variables (the build type, the compiler, a toolchain file)
    # are CMake's to keep; the project's options are checked.
    return targets, variables, {name for name in options if not name.startswith("CMAKE_")}


def main():
    source_dir, build_dir, documents = sys.argv[1], sys.argv[2], sys.argv[3:]
    targets, variables, options = named(documents)
    failures = []
    database = subprocess.run(["make", "-qp", "-C", source_dir], capture_output=True,
                              text=True).stdout
    phony = set(re.search(r"^\.PHONY: (.*)$", database, re.M).group(1).split())
    for target in sorted(targets):
        if target not in phony:
            failures.append(f"make {target}: not one of the Makefile's commands")
            continue
        dry_run = subprocess.run(["make", "-n", "-C", source_dir, target],
                                 capture_output=True, text=True)
        if dry_run.returncode != 0:
            failures.append(f"make {target}: {dry_run.stderr.strip()}")
    with open(os.path.join(source_dir, "Makefile"), encoding="utf-8") as f:
        makefile = f.read()
    for variable in sorted(variables):
        if not re.search(rf"\$\({variable}\)|^{variable} \?=", makefile, re.M):
            failures.append(f"the Makefile reads no variable {variable}")
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
        cache = {line.split(":", 1)[0] for line in f if re.match(r"[A-Za-z_]", line)}
    for option in sorted(options):
        if option not in cache:
            failures.append(f"no option {option} in {build_dir}/CMakeCache.txt")
    print("make targets:", " ".join(sorted(targets)))
    print("make variables:", " ".join(sorted(variables)))
    print("options:", " ".join(sorted(options)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
