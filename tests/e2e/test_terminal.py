"""The real program in a real terminal: keys typed into a tmux pane, the
screen read back cell by cell with its colours, and the terminal as the
program leaves it.

The program is named by VORTANO_BINARY and its version by VORTANO_VERSION;
`make run` is started in the source tree with VORTANO_BUILD_DIR as its build
directory. Run from the source tree: python3 -m tests.e2e.test_terminal.
Exit status 77 when tmux is missing."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from tests.e2e import screen_tests
from tests.e2e.driver import CURSOR_BLINKING_BLOCK, CURSOR_DEFAULT
from tests.e2e.screen_tests import ProgramTestCase
from tests.e2e.screens import (DEFAULT, ENTRY_LABELS, FIRST_FIGURES, LENGTH_LABEL, LENGTH_PROMPT,
                               MODEL_COLUMNS, MODEL_ROWS, POWER_LABEL, PROMPT_MARK, QUESTION,
                               RETURN_PROMPT, SHAPE_LABEL, WORKED_ENTRIES, Screen, entry_screen,
                               results_screen)
from tests.e2e.tmux_terminal import TmuxTerminal, tmux_available

BINARY = os.environ.get("VORTANO_BINARY", "")
BUILD_DIR = os.environ.get("VORTANO_BUILD_DIR", os.path.dirname(BINARY))
VERSION_LINE = "vortano " + os.environ.get("VORTANO_VERSION", "")
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SIZES = [(80, 25), (80, 24), (100, 30)]
SHELL_PROMPT = "$ "  # the prompt of the shell that follows the program in the pane


def fill_command(columns, rows):
    """Shell words that fill the terminal with text, so that a clear shows."""
    line = shlex.quote("x" * (columns - 1))
    return f"i=1; while [ $i -lt {rows} ]; do echo {line}; i=$((i+1)); done; printf %s {line}"


class TerminalTestCase(ProgramTestCase):
    """The program in a tmux pane, with a shell after it."""

    PROMPT_AFTER_END = SHELL_PROMPT

    def start(self, columns=80, rows=25, command=None, **options):
        terminal = TmuxTerminal(command or BINARY, columns, rows, **options)
        self.addCleanup(terminal.close)
        return terminal

    def wait_for_the_pause_to_pass(self, terminal):
        terminal.wait_blocked_outside("nanosleep")
        self.assertFalse(terminal.ended(), "a key typed during the pause ended the wait")

    def assert_ended(self, terminal, status=0):
        """The program ended with the status, and the terminal is as it was
        before: its settings, the cursor shown in its default shape, and
        the shell's prompt after it in the terminal's own colours."""
        self.assertEqual(terminal.exit_status(), status)
        self.assertEqual(terminal.settings_after(), terminal.settings_before(),
                         "terminal settings (stty -g) after the end")
        cells = terminal.wait_for(lambda rows: True)
        row, column, visible = terminal.cursor()
        self.assertTrue(visible, "cursor hidden after the end")
        terminal.wait_cursor_style((None, CURSOR_DEFAULT), timeout=1.0)
        prompt = cells[row - 1][column - 1 - len(SHELL_PROMPT):column - 1]
        self.assertEqual("".join(c.char for c in prompt), SHELL_PROMPT,
                         "the shell's prompt at the cursor")
        for cell in prompt:
            self.assertEqual((cell.fg, cell.bg, cell.blink), (DEFAULT, DEFAULT, False),
                             "colours of the text after the end")
        return cells


class MainScreens(screen_tests.MainScreens, TerminalTestCase):
    """The worked example at the model's own size and at two other sizes,
    and the terminal's mode after it."""

    def test_worked_example(self):
        for columns, rows in SIZES:
            with self.subTest(size=f"{columns}x{rows}"):
                t = self.start(columns, rows, preface=fill_command(columns, rows))
                self.check_worked_example(t)
                screen = " ".join(t.shell("stty -a", "FINE"))
                self.assertRegex(screen, r"(?<![-\w])icanon")
                self.assertRegex(screen, r"(?<![-\w])echo(?![\w])")


class LineEditor(screen_tests.LineEditor, TerminalTestCase):

    def test_long_entry_wraps_past_the_last_column(self):
        t = self.started()
        self.enter(t, *WORKED_ENTRIES[:3])
        t.wait_row(9, POWER_LABEL + "?")
        # 29 characters fill row 9 from column 52; the rest go on row 10.
        t.type("0" * 33 + "12")
        cells = t.wait_row(10, "000012")
        self.assertEqual(t.row_text(9, cells), POWER_LABEL + PROMPT_MARK + "0" * 29)
        self.assert_cursor(t, 10, 7)
        t.keys("{Left*6}")
        t.wait_for(lambda rows: t.cursor()[:2] == (10, 1), what="the cursor at row 10 column 1")
        t.press("Left")
        t.wait_for(lambda rows: t.cursor()[:2] == (9, 80), what="the cursor back on column 80")
        self.assert_cursor(t, 9, 80)
        t.type("7")
        cells = t.wait_row(9, POWER_LABEL + PROMPT_MARK + "0" * 28 + "7")
        self.assertEqual(t.row_text(10, cells), "000012")
        self.assert_cursor(t, 10, 1)
        t.press("Enter")
        t.wait_row(11, SHAPE_LABEL + "?")
        self.enter(t, "1")
        t.wait_row(7, "Potenza 7000012 watt; Forma Circolare")


class ReEntry(screen_tests.ReEntry, TerminalTestCase):
    pass


class Ends(screen_tests.Ends, TerminalTestCase):
    """Every way the program ends, and the terminal it leaves behind."""

    def test_sigterm_from_outside(self):
        t = self.started()
        t.type("12")
        t.press("Insert")
        t.wait_cursor_style(CURSOR_BLINKING_BLOCK)
        os.kill(t.pid(), 15)
        self.assert_ended(t, status=128 + 15)


class SmallPane:
    """A pane too small for the text window shows the part of the screen
    where the program waits, and on its last row a notice of the size it
    needs, until it is made large enough."""

    # Whether the pane is filled with text before the program starts.
    FILLED = True
    # Black on light grey, as the terminal reports them.
    NOTICE_COLOURS = (0, 7)
    # Whether the program learns of the pane's new size.
    RESIZES = True

    def start_small(self, columns, rows):
        preface = fill_command(columns, rows) if self.FILLED else ""
        return self.start(columns, rows, preface=preface)

    def notice(self, t):
        return f"Terminale {t.columns}x{t.rows}: vortano richiede 80x24"

    def assert_view(self, t, cells, expected, first_row, first_column, where):
        """The pane's rows but the last show the model's from first_row and
        first_column; the last is the notice, in reverse video."""
        rows = t.rows - 1
        shown = Screen()
        for r in range(rows):
            for c in range(min(t.columns, MODEL_COLUMNS - first_column + 1)):
                shown.cells[r][c] = expected.cells[first_row - 1 + r][first_column - 1 + c]
        self.assert_screen(cells[:rows], shown, where)
        self.assertEqual(t.row_text(t.rows, cells), self.notice(t), where)
        self.assertEqual({(c.fg, c.bg) for c in cells[rows]}, {self.NOTICE_COLOURS},
                         "the notice's colours")

    def test_worked_example_then_a_resize(self):
        t = self.start_small(60, 20)
        cells = t.wait_row(6, LENGTH_PROMPT)
        self.assert_view(t, cells, entry_screen(), 1, 1, "entry screen")
        self.assert_cursor(t, 6, len(LENGTH_LABEL) + 3)
        for asked, label in enumerate(ENTRY_LABELS[1:4], start=1):
            self.enter(t, WORKED_ENTRIES[asked - 1])
            t.wait_row(6 + asked, label + "?")
            self.assert_cursor(t, 6 + asked, len(label) + 3)
        # The shape's entry starts past column 60: the columns move on by
        # half the pane's width, as far as the model's last column.
        self.enter(t, WORKED_ENTRIES[3])
        cells = t.wait_row(10, SHAPE_LABEL[20:] + "?")
        self.assert_view(t, cells, entry_screen(WORKED_ENTRIES[:4]), 1, 21, "shape prompt")
        self.assert_cursor(t, 10, len(SHAPE_LABEL) + 3 - 20)

        # The question stands on row 24: the rows shown end there.
        self.enter(t, WORKED_ENTRIES[4])
        first = results_screen("14.2", FIRST_FIGURES)
        cells = t.wait_row(19, QUESTION + "?")
        self.assert_view(t, cells, first, 6, 1, "first results screen")
        self.assert_cursor(t, 19, len(QUESTION) + 3)
        if not self.RESIZES:
            return

        t.resize(MODEL_COLUMNS, MODEL_ROWS)
        notice = self.notice(t)
        cells = t.wait_for(lambda rows: rows[23] == QUESTION + "?" and notice not in rows,
                           what="the whole screen")
        self.assert_screen(cells, first, "first results screen, resized")
        self.assert_cursor(t, 24, len(QUESTION) + 3)
        self.enter(t, "n")
        self.assert_ended(t)

    def test_return_prompt_and_the_end(self):
        t = self.start_small(60, 12)
        t.wait_row(6, LENGTH_PROMPT)
        self.enter(t, "3", "0", "14.2", "100", "1")
        # The report on row 13, the prompt on row 15: the 11 rows up to it.
        cells = t.wait_row(11, RETURN_PROMPT)
        self.assertTrue(t.row_text(9, cells).startswith("Divisione per zero"), t.text(cells))
        self.assertEqual(t.row_text(12, cells), self.notice(t))
        self.wait_for_the_pause_to_pass(t)
        t.type("z")
        rows = t.text(self.assert_ended(t))
        # The cursor went on to the next row; the notice is gone.
        self.assertEqual(rows[9], RETURN_PROMPT)
        self.assertEqual(rows[10], SHELL_PROMPT.rstrip())
        self.assertNotIn(self.notice(t), rows)


class SmallTerminal(SmallPane, TerminalTestCase):
    pass


class CommandLine(TerminalTestCase):
    """--help, --version, a bad option and the sweep answer on the standard
    streams and leave the terminal exactly as they found it: no clearing, no
    colour, no change of mode."""

    def test_help_and_version_only_print_their_text(self):
        usage_first = "Usage: vortano [-h | --help | --version]"
        for argument, first_line in (("--help", usage_first), ("-h", usage_first),
                                     ("--version", VERSION_LINE)):
            with self.subTest(argument):
                t = self.start(command=[BINARY, argument], preface="echo before")
                self.assertEqual(t.exit_status(), 0)
                self.assert_ended(t)
                # The usage is longer than the screen: read what the terminal
                # was sent after the shell's line.
                tail = t.settled_output().rsplit(b"before", 1)[-1]
                self.assertTrue(tail.lstrip(b"\r\n").startswith(first_line.encode()), tail[:80])
                self.assertNotIn(b"\x1b", tail, "escape sequences sent to the terminal")

    def test_a_bad_option_and_a_sweep_leave_the_terminal_alone(self):
        sweep = ["--sweep", "--length", "3", "--conductor", "22", "--bands", "40"]
        for arguments, status, first_line in (
                (["--bogus"], 2, "vortano: unrecognized option '--bogus'"),
                (["--sweep", "--length", "3"], 2, "vortano: --sweep needs --conductor"),
                (sweep, 0, "Circular loop of 3 m of conductor")):
            with self.subTest(arguments=arguments):
                t = self.start(command=[BINARY] + arguments, preface="echo before")
                self.assert_ended(t, status=status)
                tail = t.settled_output().rsplit(b"before", 1)[-1]
                self.assertTrue(tail.lstrip(b"\r\n").startswith(first_line.encode()), tail[:80])
                self.assertNotIn(b"\x1b", tail, "escape sequences sent to the terminal")

    def test_an_answer_that_cannot_be_written_ends_with_status_1(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        outputs = {"a full disk": (lambda: open("/dev/full", "wb"), b"No space left on device"),
                   "a closed output": (lambda: None, b"Bad file descriptor")}
        sweep = ["--sweep", "--length", "3", "--conductor", "22", "--format", "csv"]
        for arguments in (["--help"], ["--version"], sweep):
            for output, (opened, reason) in outputs.items():
                with self.subTest(arguments=arguments, output=output):
                    stdout = opened()
                    closing = (lambda: os.close(1)) if stdout is None else None
                    run = subprocess.run([BINARY] + arguments, stdout=stdout,
                                         stderr=subprocess.PIPE, preexec_fn=closing,
                                         timeout=10)
                    if stdout is not None:
                        stdout.close()
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(run.stderr,
                                     b"vortano: cannot write to standard output: " + reason + b"\n")


class BrokenOutput(TerminalTestCase):
    """Keys from the terminal, standard output elsewhere, and that output
    failing: the program ends at once, and leaves the terminal it had made
    raw, with the block cursor of insert mode on, as it found it."""

    def setUp(self):
        self.files = tempfile.mkdtemp(prefix="vortano-broken-output-")
        self.addCleanup(shutil.rmtree, self.files, ignore_errors=True)

    def start_raw(self, command):
        """Starts the shell command, waits for the terminal to be raw and
        types an entry in insert mode, without its Enter."""
        t = self.start(command=["sh", "-c", command])
        t.wait_for(lambda rows: "-icanon" in t.settings_now().split(), what="raw mode")
        t.type("3")
        t.press("Insert")
        t.wait_cursor_style(CURSOR_BLINKING_BLOCK)
        return t

    def test_a_reader_that_goes_away_ends_it_by_sigpipe(self):
        status = os.path.join(self.files, "status")
        # The first prompt fills what head takes; the next write finds no
        # reader.
        t = self.start_raw(f"{{ {shlex.quote(BINARY)}; echo $? > {status}; }} | head -c 10 > "
                           f"/dev/null")
        t.press("Enter")
        self.assert_ended(t, status=0)
        with open(status) as f:
            self.assertEqual(int(f.read()), 128 + signal.SIGPIPE)

    def test_a_full_disk_ends_it_with_status_1_and_its_reason(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        errors = os.path.join(self.files, "errors")
        # The first prompt is already lost: the program ends before any key.
        t = self.start(command=["sh", "-c", f"exec {shlex.quote(BINARY)} > /dev/full 2> {errors}"])
        self.assert_ended(t, status=1)
        with open(errors, "rb") as f:
            self.assertEqual(f.read(),
                             b"vortano: cannot write to standard output: No space left on device\n")


    def test_a_file_past_its_size_limit_ends_it_with_status_1_and_its_reason(self):
        errors, output = os.path.join(self.files, "errors"), os.path.join(self.files, "output")
        # ulimit -f 0: no byte may be written to a file, and the first
        # prompt's write fails; standard error and the status go through a
        # pipe, which has no such limit.
        t = self.start(command=["sh", "-c", f"(ulimit -f 0; {shlex.quote(BINARY)} > {output}; "
                                            f"echo status $?) 2>&1 | cat > {errors}"])
        self.assert_ended(t, status=0)
        with open(errors, "rb") as f:
            self.assertEqual(f.read(), b"vortano: cannot write to standard output: File too large\n"
                                       b"status 1\n")


class Harness(unittest.TestCase):
    """The tmux servers of a test process that is killed (ctest's timeout,
    its --stop-on-failure) end with it, and leave nothing behind."""

    def test_a_killed_test_leaves_no_tmux_server(self):
        test = subprocess.Popen(
            [sys.executable, "-B", "-c", "import time\n"
             "from tests.e2e.tmux_terminal import TmuxTerminal\n"
             "t = TmuxTerminal('sleep 600'); print(t.dir, flush=True); time.sleep(600)"],
            cwd=SOURCE_DIR, stdout=subprocess.PIPE, text=True)
        folder = test.stdout.readline().strip()
        socket = os.path.join(folder, "tmux")
        self.assertEqual(subprocess.run(["tmux", "-S", socket, "has-session"]).returncode, 0)
        test.kill()
        test.wait()
        test.stdout.close()
        for _ in range(100):
            if not os.path.exists(folder):
                break
            time.sleep(0.05)
        self.assertFalse(os.path.exists(folder), "the killed test's folder is left")
        self.assertNotEqual(subprocess.run(["tmux", "-S", socket, "has-session"],
                                           stderr=subprocess.DEVNULL).returncode, 0)


class MakeRun(TerminalTestCase):
    """`make run` in a build directory configured already: it builds the
    program and starts it, and neither installs anything nor changes the
    directory's configuration."""

    def test_make_run_shows_the_entry_screen(self):
        cache = os.path.join(BUILD_DIR, "CMakeCache.txt")
        with open(cache) as f:
            configuration = f.read()
        # Written anew by every configure, whatever the generator.
        generated = os.path.join(BUILD_DIR, "CMakeFiles", "TargetDirectories.txt")
        generated_at = os.stat(generated).st_mtime_ns
        home = re.search(r"^CMAKE_HOME_DIRECTORY:\w+=(.*)$", configuration, re.M)
        if not home or os.path.realpath(home.group(1)) != SOURCE_DIR:
            self.skipTest("the build directory is not one of this source tree")
        # Package managers that leave a mark when they are called.
        tools = tempfile.mkdtemp(prefix="vortano-no-install-")
        self.addCleanup(shutil.rmtree, tools, ignore_errors=True)
        for name in ("apt-get", "apt", "sudo", "dpkg-query"):
            with open(os.path.join(tools, name), "w") as f:
                f.write(f"#!/bin/sh\necho {name} >> {shlex.quote(tools)}/called\nexit 1\n")
            os.chmod(os.path.join(tools, name), 0o755)
        path = tools + os.pathsep + os.environ.get("PATH", "")
        t = self.start(command=["make", "run", f"BUILD={BUILD_DIR}"], cwd=SOURCE_DIR,
                       env={"PATH": path})
        cells = t.wait_row(6, LENGTH_PROMPT, timeout=120)
        self.assert_screen(cells, entry_screen(), "entry screen of make run")
        self.assertFalse(os.path.exists(os.path.join(tools, "called")),
                         "make run called a package manager")
        with open(cache) as f:
            self.assertEqual(f.read(), configuration, "make run changed the configuration")
        self.assertEqual(os.stat(generated).st_mtime_ns, generated_at, "make run configured again")


def main(program=BINARY, variable="VORTANO_BINARY"):
    """Runs the tests of the module started as the program, which drive the
    program named by the environment's variable; 77 without tmux."""
    if not tmux_available():
        print("SKIP: tmux is not installed")
        sys.exit(77)
    if not os.access(program, os.X_OK):
        print(f"{variable} does not name the program")
        sys.exit(2)
    unittest.main(module="__main__", verbosity=2)


if __name__ == "__main__":
    main()
