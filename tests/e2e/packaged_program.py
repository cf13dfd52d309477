#!/usr/bin/env python3
"""The Debian package as a user gets it: its contents unpacked into a root
of their own (dpkg-deb -x), the files a user looks for in place, and the
program found there computing the worked example, byte for byte.

usage: packaged_program.py PACKAGE.deb E2E_DIR

Exit status 77 when dpkg-deb is missing."""

import os
import shutil
import subprocess
import sys
import tempfile

INSTALLED = ["usr/bin/vortano", "usr/share/man/man1/vortano.1.gz",
             "usr/share/doc/vortano/copyright", "usr/share/doc/vortano/changelog.gz",
             "usr/share/doc/vortano/README.md"]


def main():
    package, e2e_dir = sys.argv[1], sys.argv[2]
    if shutil.which("dpkg-deb") is None:
        print("SKIP: dpkg-deb is missing")
        return 77
    if not os.path.isfile(package):
        print(f"{package} has not been built: make package builds it")
        return 1
    with tempfile.TemporaryDirectory(prefix="vortano-package-") as root:
        subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        missing = [path for path in INSTALLED if not os.path.isfile(os.path.join(root, path))]
        if missing:
            print("missing from the package:", ", ".join(missing))
            return 1
        program = os.path.join(root, "usr/bin/vortano")
        version = subprocess.run([program, "--version"], capture_output=True, text=True,
                                 check=True).stdout
        print(version, end="")
        return subprocess.run([sys.executable, "-B", os.path.join(e2e_dir, "golden_runs.py"),
                               program, os.path.join(e2e_dir, "golden"),
                               "worked_example"]).returncode


if __name__ == "__main__":
    sys.exit(main())
