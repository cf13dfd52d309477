#!/usr/bin/env python3
"""The man page: clean under mandoc's strictest lint, every quote it renders
closed before the next one opens, and its editing keys those of the README's
table of keys.

usage: man_page.py MAN_PAGE README.md

Exit status 77 when mandoc is missing."""

import re
import shutil
import subprocess
import sys

QUOTES = {"‘": "’", "“": "”"}


def unpaired_quote(text):
    """The first place where a quote opens inside another or never closes."""
    open_at = None
    for at, char in enumerate(text):
        if char in QUOTES:
            if open_at is not None:
                return text[max(0, open_at - 20):at + 20]
            open_at, closing = at, QUOTES[char]
        elif open_at is not None and char == closing:
            open_at = None
    return None if open_at is None else text[open_at:open_at + 40]


def key_names(cell):
    """Ctrl+Left, Ctrl+Right (Ctrl+B, Ctrl+F) -> {Ctrl+Left, ...}."""
    return {name.strip() for name in re.split(r"[,()]", cell) if name.strip()}


def man_page_keys(man):
    section = man.split(".Ss Editing keys", 1)[1].split(".El", 1)[0]
    keys = set()
    for line in re.findall(r"^\.It (.*)$", section, re.M):
        keys |= key_names(line.replace(" ,", ","))
    return keys


def readme_keys(readme):
    table = readme.split("| Key | Action |", 1)[1].split("\n\n", 1)[0]
    return set().union(*(key_names(row.split("|")[1]) for row in table.splitlines()[2:]))


def main():
    man_path, readme_path = sys.argv[1], sys.argv[2]
    if shutil.which("mandoc") is None:
        print("SKIP: mandoc is missing (tools/install-deps test installs it)")
        return 77
    failures = []
    lint = subprocess.run(["mandoc", "-Tlint", "-W", "all", man_path],
                          capture_output=True, text=True)
    if lint.returncode != 0 or lint.stdout or lint.stderr:
        failures.append(f"mandoc -Tlint -W all:\n{lint.stdout}{lint.stderr}")
    rendered = subprocess.run(["mandoc", "-Tutf8", "-Owidth=78", man_path], capture_output=True,
                              text=True, check=True, env={"LC_ALL": "C.UTF-8"}).stdout
    rendered = re.sub(r".\x08", "", rendered)
    quote = unpaired_quote(rendered)
    if quote:
        failures.append(f"a quote left open in the rendered page: {quote!r}")
    with open(man_path, encoding="utf-8") as f:
        man = f.read()
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    only_man, only_readme = man_page_keys(man) - readme_keys(readme), \
        readme_keys(readme) - man_page_keys(man)
    if only_man or only_readme:
        failures.append(f"keys only in the man page: {sorted(only_man)}; "
                        f"only in the README: {sorted(only_readme)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
