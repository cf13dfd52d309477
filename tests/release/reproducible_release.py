#!/usr/bin/env python3
"""Two release builds of one commit must give the same bytes.

The commit is cloned twice, into directories of different names and depths,
and `make release` runs in each: the second one later, with another umask,
time zone and locale. Both build-release/SHA256SUMS files must be the same;
when they are not, diffoscope's report on every file that differs is
printed (or its list of differences, without diffoscope).

usage: reproducible_release.py [--commit REV] [--jobs N] [--keep DIR] [--against TREE]

--keep DIR builds in DIR and leaves the two trees there.
--against TREE takes TREE's build-release/ for the first build (TREE must be
a clean checkout of the commit, where `make release` has run) and makes only
the second one."""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

# What the second build changes about its surroundings.
BUILDS = [
    {"path": "one/vortano", "umask": 0o022, "env": {"TZ": "UTC", "LC_ALL": "C.UTF-8"}},
    {"path": "two/a/deeper/place/vortano-again", "umask": 0o077,
     "env": {"TZ": "Pacific/Kiritimati", "LC_ALL": "C"}},
]


def clone_and_release(repository, commit, root, build, jobs):
    tree = root / build["path"]
    tree.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["git", "clone", "--quiet", "--no-checkout", repository, str(tree)], check=True)
    subprocess.run(["git", "-C", str(tree), "checkout", "--quiet", "--detach", commit], check=True)
    env = dict(os.environ, **build["env"])
    # Each build as from a fresh shell: its own time from its commit, no
    # settings of a make that started this script.
    for name in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
        env.pop(name, None)
    print(f"== make release in {tree} (umask {build['umask']:03o}, TZ={env['TZ']})", flush=True)
    previous = os.umask(build["umask"])
    try:
        subprocess.run(["make", "release", f"JOBS={jobs}"], cwd=tree, env=env, check=True)
    finally:
        os.umask(previous)
    return tree / "build-release"


def built_release(tree, commit):
    """TREE's own build-release/, when TREE is a clean checkout of commit."""
    head = subprocess.run(["git", "-C", str(tree), "rev-parse", "HEAD"], capture_output=True,
                          text=True, check=True).stdout.strip()
    changed = subprocess.run(["git", "-C", str(tree), "status", "--porcelain",
                              "--untracked-files=no"], capture_output=True, text=True,
                             check=True).stdout
    if head != commit or changed:
        sys.exit(f"{tree} is not a clean checkout of {commit}")
    release = tree / "build-release"
    if not (release / "SHA256SUMS").is_file():
        sys.exit(f"{release} has no SHA256SUMS: make release comes first")
    return release


def sums(release):
    lines = (release / "SHA256SUMS").read_text().splitlines()
    return dict(reversed(line.split(maxsplit=1)) for line in lines)


def report(first, second):
    """Prints what differs between the two releases; True when nothing does."""
    a, b = sums(first), sums(second)
    if a == b:
        print(f"reproducible: the same SHA256SUMS, {len(a)} files")
        return True
    for name in sorted(set(a) | set(b)):
        if a.get(name) == b.get(name):
            continue
        if name not in a or name not in b:
            print(f"DIFFERS {name}: only in {'the second' if name in b else 'the first'} release")
            continue
        print(f"DIFFERS {name}")
        if shutil.which("diffoscope"):
            subprocess.run(["diffoscope", "--text", "-", str(first / name), str(second / name)])
        else:
            print("  (diffoscope is missing: tools/install-deps release installs it)")
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--commit", default="HEAD")
    parser.add_argument("--jobs", default=str(os.cpu_count() or 2))
    parser.add_argument("--keep", type=pathlib.Path)
    parser.add_argument("--against", type=pathlib.Path)
    args = parser.parse_args()

    repository = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True,
                                text=True, check=True).stdout.strip()
    commit = subprocess.run(["git", "rev-parse", "--verify", args.commit], capture_output=True,
                            text=True, check=True).stdout.strip()
    if args.keep:
        args.keep.mkdir(parents=True, exist_ok=True)
        root, cleanup = args.keep, None
    else:
        cleanup = tempfile.TemporaryDirectory(prefix="vortano-reproducible-")
        root = pathlib.Path(cleanup.name)
    try:
        if args.against:
            releases = [built_release(args.against.resolve(), commit),
                        clone_and_release(repository, commit, root, BUILDS[1], args.jobs)]
        else:
            releases = [clone_and_release(repository, commit, root, build, args.jobs)
                        for build in BUILDS]
        return 0 if report(*releases) else 1
    finally:
        if cleanup:
            cleanup.cleanup()


if __name__ == "__main__":
    sys.exit(main())
