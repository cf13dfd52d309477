#!/usr/bin/env python3
"""The Debian package installed as a user installs it, in a throwaway root
without network: this machine's root seen through an overlay (so the
package's dependencies are the ones installed here, and every write lands
in a scratch directory), in mount and network namespaces of its own.

There, as root: `dpkg -i` of the package; `vortano --version`; the worked
example through the vortano found on PATH; `man -w vortano`; `dpkg -r`.
After the removal the overlay's scratch directory must hold nothing new
but dpkg's database and log and man-db's index: no file of the package left
behind, and no file of the machine removed.

usage: installed_package.py PACKAGE.deb E2E_DIR

Exit status 77 when it cannot run here: not root, no unshare, chroot or
dpkg, or vortano installed on the machine itself."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

# What dpkg -i and dpkg -r may leave changed behind them: dpkg's database
# and log, and man-db's index, brought up to date by its trigger.
BOOKKEEPING = ("var/lib/dpkg/", "var/log/dpkg.log", "var/cache/man/", "var/cache/debconf/")
WORKED_EXAMPLE = "worked_example"


class Failure(Exception):
    pass


def in_root(root, *command, **options):
    """Runs command chrooted into root, with a user's PATH and locale."""
    env = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
           "LC_ALL": "C.UTF-8", "HOME": "/root"}
    completed = subprocess.run(["chroot", str(root), *command], env=env, capture_output=True,
                               text=True, **options)
    if completed.returncode != 0:
        raise Failure(f"{' '.join(command)}: exit status {completed.returncode}\n"
                      f"{completed.stdout}{completed.stderr}")
    return completed.stdout


def entries(upper):
    """Every path in the overlay's scratch directory, with what it is:
    'whiteout' for a file of the machine removed in the overlay."""
    found = {}
    for directory, subdirectories, files in os.walk(upper):
        for name in subdirectories + files:
            path = pathlib.Path(directory, name)
            kind = "dir" if path.is_dir() and not path.is_symlink() else "file"
            info = path.lstat()
            if not path.is_symlink() and (info.st_mode & 0o170000) == 0o020000 and info.st_rdev == 0:
                kind = "whiteout"
            found[str(path.relative_to(upper))] = kind
    return found


def left_behind(before, after):
    """What the install and removal left in the overlay, dpkg's bookkeeping
    aside: new files, new folders the machine does not have, and removed
    files of the machine."""
    problems = []
    for path, kind in sorted(after.items()):
        if before.get(path) == kind or path.startswith(BOOKKEEPING):
            continue
        if kind == "dir" and os.path.isdir(os.path.join("/", path)):
            continue
        problems.append(f"{path} ({'removed from the machine' if kind == 'whiteout' else kind})")
    return problems


def check(package, e2e_dir, scratch):
    upper, work, root = (scratch / name for name in ("upper", "work", "root"))
    for directory in (upper, work, root):
        directory.mkdir()
    subprocess.run(["mount", "-t", "overlay", "overlay", "-o",
                    f"lowerdir=/,upperdir={upper},workdir={work}", str(root)], check=True)
    subprocess.run(["mount", "--rbind", "/dev", str(root / "dev")], check=True)
    subprocess.run(["mount", "-t", "proc", "proc", str(root / "proc")], check=True)
    subprocess.run(["mount", "-t", "tmpfs", "tmpfs", str(root / "tmp")], check=True)

    interfaces = [line.split(":")[0].strip()
                  for line in pathlib.Path("/proc/net/dev").read_text().splitlines()[2:]]
    if interfaces != ["lo"]:
        raise Failure(f"the throwaway root has a network: {interfaces}")

    shutil.copy(package, root / "tmp")
    before = entries(upper)
    in_root(root, "dpkg", "-i", f"/tmp/{os.path.basename(package)}")
    print(in_root(root, "vortano", "--version"), end="")
    golden = subprocess.run([sys.executable, "-B", os.path.join(e2e_dir, "golden_runs.py"),
                             f"chroot {root} vortano", os.path.join(e2e_dir, "golden"),
                             WORKED_EXAMPLE], capture_output=True, text=True)
    print(golden.stdout, end="")
    if golden.returncode != 0:
        raise Failure("the installed program failed the worked example")
    man_page = in_root(root, "man", "-w", "vortano").strip()
    if man_page != "/usr/share/man/man1/vortano.1.gz":
        raise Failure(f"man -w vortano: {man_page!r}")
    print(f"man -w vortano: {man_page}")
    installed = in_root(root, "dpkg", "-L", "vortano").split()
    in_root(root, "dpkg", "-r", "vortano")
    status = subprocess.run(["chroot", str(root), "dpkg-query", "-W", "-f=${db:Status-Abbrev}",
                             "vortano"], capture_output=True, text=True).stdout.strip()
    if status not in ("", "un"):
        raise Failure(f"after dpkg -r vortano, dpkg says: {status!r}")
    problems = left_behind(before, entries(upper))
    if problems:
        raise Failure("dpkg -r left behind:\n  " + "\n  ".join(problems))
    print(f"dpkg -r removed the package's {len(installed)} paths and nothing else")


def main():
    if sys.argv[1:2] == ["--inside"]:
        package, e2e_dir, scratch = sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
        try:
            check(package, e2e_dir, scratch)
        except Failure as failure:
            print(f"FAIL {failure}")
            return 1
        return 0

    package, e2e_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.geteuid() != 0:
        print("SKIP: installing a package needs root")
        return 77
    missing = [tool for tool in ("unshare", "chroot", "dpkg", "mount") if not shutil.which(tool)]
    if missing:
        print(f"SKIP: {', '.join(missing)} missing")
        return 77
    if not os.path.isfile(package):
        print(f"{package} has not been built: make package builds it")
        return 1
    host_status = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}", "vortano"],
                                 capture_output=True, text=True).stdout.strip()
    if host_status not in ("", "un"):
        print("SKIP: vortano is installed on this machine itself")
        return 77
    with tempfile.TemporaryDirectory(prefix="vortano-install-") as scratch:
        # The namespaces end with the process, and their mounts with them.
        return subprocess.run(["unshare", "--mount", "--net", "--propagation", "private", "--",
                               sys.executable, "-B", os.path.abspath(__file__), "--inside",
                               package, e2e_dir, scratch]).returncode


if __name__ == "__main__":
    sys.exit(main())
