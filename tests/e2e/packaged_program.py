#!/usr/bin/env python3
"""A package as a user gets it: its contents unpacked into a root of their
own (dpkg-deb -x for a .deb, rpm2cpio and cpio for an .rpm), the files a
user looks for in place, and the program found there run on every golden
case, byte for byte, under the emulator when one is given (a package for
another processor); the README's links and pictures installed with it.

usage: packaged_program.py PACKAGE E2E_DIR [EMULATOR...]

Exit status 77 when the unpacking tools are missing."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile

DOC_DIR = "usr/share/doc/vortano"
INSTALLED = ["usr/bin/vortano", "usr/share/man/man1/vortano.1.gz",
             f"{DOC_DIR}/copyright", f"{DOC_DIR}/changelog.gz", f"{DOC_DIR}/README.md"]

UNPACKERS = {".deb": ["dpkg-deb"], ".rpm": ["rpm2cpio", "cpio"]}


def unpack(package, root):
    if package.endswith(".deb"):
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
    else:
        with open(package, "rb") as stream:
            archive = subprocess.run(["rpm2cpio"], stdin=stream, capture_output=True,
                                     check=True).stdout
        subprocess.run(["cpio", "-idm", "--quiet", "--no-absolute-filenames"], input=archive,
                       cwd=root, check=True)


def main():
    package, e2e_dir, emulator = sys.argv[1], sys.argv[2], sys.argv[3:]
    tools = UNPACKERS[os.path.splitext(package)[1]]
    if not all(shutil.which(tool) for tool in tools):
        print(f"SKIP: {' or '.join(tools)} missing")
        return 77
    if not os.path.isfile(package):
        print(f"{package} has not been built: make package builds it")
        return 1
    with tempfile.TemporaryDirectory(prefix="vortano-package-") as root:
        unpack(package, root)
        missing = [path for path in INSTALLED if not os.path.isfile(os.path.join(root, path))]
        if missing:
            print("missing from the package:", ", ".join(missing))
            return 1
        docs = subprocess.run([sys.executable, "-B",
                               os.path.join(e2e_dir, os.pardir, "docs", "installed_docs.py"),
                               "check", os.path.join(root, DOC_DIR)])
        if docs.returncode != 0:
            return 1
        program = emulator + [os.path.join(root, "usr/bin/vortano")]
        version = subprocess.run(program + ["--version"], capture_output=True, text=True,
                                 check=True).stdout
        print(version, end="")
        return subprocess.run([sys.executable, "-B", os.path.join(e2e_dir, "golden_runs.py"),
                               shlex.join(program), os.path.join(e2e_dir, "golden")]).returncode


if __name__ == "__main__":
    sys.exit(main())
