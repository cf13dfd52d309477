#!/usr/bin/env python3
"""The installed documentation as a reader gets it: every relative link and
picture of an installed Markdown file points at a file installed beside it,
and every link to a section at a heading of that file.

usage: installed_docs.py install BUILD_DIR   (cmake --install into a
                                              temporary prefix, then check)
       installed_docs.py check DOC_DIR       (an installed doc directory)"""

import os
import re
import subprocess
import sys
import tempfile

# [text](target) and ![text](target), the target up to a blank or ")".
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```", re.M | re.S)


def prose(path):
    with open(path, encoding="utf-8") as f:
        return FENCE.sub("", f.read())


def anchors(text):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    return {re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
            for heading in re.findall(r"^#+ (.*)$", text, re.M)}


def broken_links(doc_dir):
    """(file, target) for each relative link that leads nowhere."""
    broken = []
    for folder, _, names in os.walk(doc_dir):
        for name in sorted(names):
            if not name.endswith(".md"):
                continue
            path = os.path.join(folder, name)
            text = prose(path)
            for target in LINK.findall(text):
                if re.match(r"[a-z]+:", target):
                    continue
                file_part, _, section = target.partition("#")
                linked = os.path.normpath(os.path.join(folder, file_part)) if file_part else path
                if not os.path.isfile(linked) or \
                        (section and linked.endswith(".md") and section not in anchors(prose(linked))):
                    broken.append((os.path.relpath(path, doc_dir), target))
    return broken


def check(doc_dir):
    if not os.path.isfile(os.path.join(doc_dir, "README.md")):
        print(f"no README.md in {doc_dir}")
        return 1
    broken = broken_links(doc_dir)
    for path, target in broken:
        print(f"{path}: {target} is not installed, or has no such section")
    return 1 if broken else 0


def main():
    mode, where = sys.argv[1], sys.argv[2]
    if mode == "check":
        return check(where)
    # Installed as one component, whose list of files goes to a manifest of
    # its own: install_manifest.txt stays that of the user's last install,
    # which `make uninstall` reads.
    with tempfile.TemporaryDirectory(prefix="vortano-install-") as prefix:
        subprocess.run(["cmake", "--install", where, "--prefix", prefix,
                        "--component", "Unspecified"], check=True, stdout=subprocess.DEVNULL)
        os.remove(os.path.join(where, "install_manifest_Unspecified.txt"))
        return check(os.path.join(prefix, "share", "doc", "vortano"))


if __name__ == "__main__":
    sys.exit(main())
