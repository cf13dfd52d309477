#!/usr/bin/env python3
"""Each build directory is configured once by a make command, whatever its
goals, with the same options whichever goal asks for it, before anything
builds or tests in it, and no two commands work in one directory at once.

The Makefile runs with `make -j8` in a fresh directory where cmake, ctest,
the tools and the other programs its recipes start are stand-ins that note
when they start and end; cmake's configure step writes the files a real one
leaves behind.

usage: build_trees.py SOURCE_DIR"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()

# Goals made together, as a user or CI asks for them.
COMMANDS = [
    ["test", "test-windows"],
    ["program", "test-windows"],
    ["windows-zip", "test-windows"],
    ["release", "test-windows"],
    ["test-web", "test"],
    ["install", "test-cross"],
    ["test", "test-cross", "test-windows", "release", "test-web", "bench", "builds", "install"],
]

# Each stand-in notes "start PID NAME ARGS" and "end PID" in $LOG, holding
# its directory for a while, so that two unordered commands overlap.
STAND_IN = r"""#!/bin/sh
name=$(basename "$0")
if [ "$name" = run-suites ]; then
  kind=$1
  [ "$kind" = summary ] && exit 0
  shift 3
  [ "$kind" = ctest ] && set -- ctest "$@"
  exec "$@"
fi
echo "start $$ $name $*" >> "$LOG"
if [ "$name" = cmake ]; then
  tree= building=
  for word in "$@"; do
    [ "$previous" = -B ] && tree=$word
    case $word in --build|--install) building=yes ;; esac
    previous=$word
  done
  if [ -n "$tree" ] && [ -z "$building" ]; then
    mkdir -p "$tree"
    testing=OFF
    case " $* " in *" -DBUILD_TESTING=ON "*) testing=ON ;; esac
    echo "BUILD_TESTING:BOOL=$testing" > "$tree/CMakeCache.txt"
    : > "$tree/cmake_install.cmake"
  fi
fi
sleep 0.15
echo "end $$" >> "$LOG"
"""
PROGRAMS = ["cmake", "ctest", "cpack", "lintian", "rpmlint", "dpkg-buildflags", "python3",
            "node", "wineserver", "wineboot"]


def tree_of(root, argv):
    """The build directory a command works in, and whether it configures it."""
    name, args = argv[0], argv[1:]
    for flag in ("--build", "--install", "--test-dir", "-B"):
        if flag in args[:-1] and name in ("cmake", "ctest"):
            tree = os.path.normpath(os.path.join(root, args[args.index(flag) + 1]))
            return os.path.relpath(tree, root), flag == "-B"
    return None, False


class Workspace:
    """A fresh directory with the Makefile and the stand-ins."""

    def __init__(self):
        self.directory = tempfile.TemporaryDirectory(prefix="vortano-make-")
        self.root = pathlib.Path(self.directory.name)
        shutil.copy(SOURCE / "Makefile", self.root)
        shutil.copy(SOURCE / "CMakeLists.txt", self.root)
        stand_ins = self.root / "stand-ins"
        paths = [stand_ins / name for name in PROGRAMS]
        paths += [self.root / "tools" / tool.name for tool in (SOURCE / "tools").iterdir()
                  if tool.is_file() and os.access(tool, os.X_OK)]
        paths += [self.root / "bench" / "run"]
        for path in paths:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(STAND_IN)
            path.chmod(0o755)
        self.log = self.root / "commands.log"
        self.env = {"PATH": f"{stand_ins}:{os.environ['PATH']}", "HOME": str(self.root),
                    "LOG": str(self.log), "LC_ALL": "C"}

    def make(self, goals):
        """The commands that worked in a build directory, in the order they
        started: (tree, configures, argv, started, ended) with the indices
        of their start and end among the noted lines."""
        self.log.write_text("")
        run = subprocess.run(["make", "-j8", "JOBS=2", *goals], cwd=self.root, env=self.env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            raise AssertionError(f"make {' '.join(goals)} failed:\n{run.stdout}")
        started, commands = {}, []
        for index, line in enumerate(self.log.read_text().splitlines()):
            words = line.split()
            if words[0] == "start":
                started[words[1]] = (words[2:], index)
            else:
                argv, start = started.pop(words[1])
                tree, configures = tree_of(self.root, argv)
                if tree is not None:
                    commands.append((tree, configures, argv, start, index))
        return sorted(commands, key=lambda command: command[3])

    def close(self):
        self.directory.cleanup()


class BuildTrees(unittest.TestCase):
    def workspace(self):
        workspace = Workspace()
        self.addCleanup(workspace.close)
        return workspace

    def test_each_tree_is_configured_once_before_it_is_used_and_never_shared_at_once(self):
        options = {}
        for goals in COMMANDS:
            workspace = self.workspace()
            commands = workspace.make(goals)
            with self.subTest(goals=" ".join(goals)):
                self.assertTrue(commands)
                configured = {}
                for tree, configures, argv, start, end in commands:
                    if configures:
                        self.assertNotIn(tree, configured, f"{tree} configured twice")
                        configured[tree] = end
                        options.setdefault(tree, set()).add(
                            " ".join(argv).replace(str(workspace.root), "."))
                    else:
                        self.assertIn(tree, configured, f"{' '.join(argv)}: {tree} not configured")
                        self.assertLess(configured[tree], start,
                                        f"{' '.join(argv)} before {tree} was configured")
                # The install copies the program alone, which nothing else
                # builds then; every other command keeps the tree to itself.
                working = [command for command in commands if "--install" not in command[2]]
                for index, (tree, _, argv, start, end) in enumerate(working):
                    for other_tree, _, other, other_start, _ in working[index + 1:]:
                        if other_tree == tree and other_start < end:
                            self.fail(f"in {tree} at once: {' '.join(argv)} and {' '.join(other)}")
        for tree, lines in options.items():
            with self.subTest(tree=tree):
                self.assertEqual(len(lines), 1, f"{tree} configured in different ways:\n" +
                                 "\n".join(sorted(lines)))

    def test_a_configured_tree_is_used_as_it_is(self):
        workspace = self.workspace()
        workspace.make(["program", "windows"])
        self.assertEqual([command for command in workspace.make(["program", "test-windows"])
                          if command[1] and command[0] in ("build", "build-windows")], [])

    def test_a_goal_installs_its_needs_though_the_program_is_configured(self):
        # A cross build is configured by every test-cross, so its compilers
        # and libraries are installed even when build/ was configured before.
        workspace = self.workspace()
        workspace.make(["program"])
        workspace.make(["test-cross"])
        started = [line.split()[2:] for line in workspace.log.read_text().splitlines()
                   if line.startswith("start ")]
        installs = [index for index, argv in enumerate(started)
                    if argv[0] == "install-deps" and "cross" in argv]
        cross_configures = [index for index, argv in enumerate(started)
                            if argv[0] == "cmake" and "-B" in argv and
                            argv[argv.index("-B") + 1].startswith("build-a")]
        self.assertTrue(installs, "make test-cross did not install the cross builds' needs")
        self.assertTrue(cross_configures)
        self.assertLess(installs[0], min(cross_configures))

    def test_a_tree_configured_without_its_tests_or_not_to_the_end_is_configured_anew(self):
        for leftover, remove in (("CMakeCache.txt", False), ("cmake_install.cmake", True)):
            with self.subTest(leftover=leftover):
                workspace = self.workspace()
                workspace.make(["program"])
                if remove:
                    (workspace.root / "build" / leftover).unlink()
                else:
                    (workspace.root / "build" / leftover).write_text("BUILD_TESTING:BOOL=OFF\n")
                configures = [command[2] for command in workspace.make(["program"]) if command[1]]
                self.assertEqual(len(configures), 1)
                self.assertIn("-DBUILD_TESTING=ON", configures[0])


if __name__ == "__main__":
    unittest.main()
