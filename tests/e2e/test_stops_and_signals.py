"""Job control and signals with the real program in a real terminal: a stop
from outside under an interactive shell, a continue in the background and
back, every signal that ends the process, keys typed while it starts, an
input that never blocks, and a TERM whose terminfo entry is missing or
damaged. After each, the terminal must be as the program found it.

The program is named by VORTANO_BINARY. Run from the source tree:
python3 -m tests.e2e.test_stops_and_signals. Exit status 77 when tmux is
missing."""

import os
import shlex
import shutil
import signal
import struct
import tempfile
import time

from tests.e2e.driver import CURSOR_BLINKING_BLOCK, CURSOR_DEFAULT
from tests.e2e.screens import (BREAK_MARK, DEFAULT, DIAMETER_LABEL, FIGURE_LABELS, FIRST_FIGURES,
                               FREQUENCY_LABEL, LENGTH_LABEL, LENGTH_PROMPT, PROMPT_MARK, QUESTION,
                               RETURN_PROMPT,
                               WORKED_ENTRIES, entry_screen)
from tests.e2e.test_terminal import BINARY, SHELL_PROMPT, TerminalTestCase, main
from tests.e2e.tmux_terminal import TmuxTerminal


class InteractiveShell:
    """An interactive shell in a tmux pane, with job control, from which
    the program is started as a job of its own."""

    def __init__(self, test, shell):
        self.terminal = TmuxTerminal([*shell], env={"PS1": SHELL_PROMPT, "ENV": "/dev/null"})
        test.addCleanup(self.terminal.close)
        self.files = self.terminal.dir
        self.wait_prompt()

    def path(self, name):
        return os.path.join(self.files, name)

    def read(self, name, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with open(self.path(name)) as f:
                    content = f.read()
                if content.endswith("\n"):
                    return content.strip()
            except FileNotFoundError:
                pass
            time.sleep(0.02)
        raise AssertionError(f"no {name}; screen:\n" + "\n".join(self.terminal.text()))

    def wait_prompt(self, after=""):
        """Waits for the shell's prompt on the cursor's row, after a line
        that reads `after` when given."""
        t = self.terminal

        def ready(rows):
            row, column, _ = t.cursor()
            line = rows[row - 1]
            # Rows are read without their trailing blanks.
            return line == SHELL_PROMPT.rstrip() and column == len(SHELL_PROMPT) + 1 and \
                (not after or any(after in r for r in rows))
        return t.wait_for(ready, what=f"the shell's prompt after {after!r}")

    def run(self, command):
        self.terminal.type(command)
        self.terminal.press("Enter")

    def settings(self, name):
        """`stty -g` of the terminal, as the shell sees it now."""
        self.run(f"stty -g > {self.path(name)}.tmp && mv {self.path(name)}.tmp {self.path(name)}")
        return self.read(name)

    def start_program(self, then=""):
        """Starts the program as a job; `then` runs after it in the same
        command line. Returns its process id once its entry screen shows."""
        program = shlex.quote(BINARY)
        self.run(f"sh -c 'echo $$ > {self.path('job.pid')}; exec {program}'{then}")
        pid = int(self.read("job.pid"))
        self.terminal.wait_row(6, LENGTH_PROMPT)
        return pid


class JobControl(TerminalTestCase):

    def wait_drawn_again(self, terminal, entry_row):
        """Waits until the program, in the foreground again, has drawn its
        screen afresh over the shell's words: only then is it raw again."""
        return terminal.wait_for(
            lambda rows: rows[5] == entry_row and not any(rows[6:]),
            what="the program's screen drawn again")

    def assert_left_as_found(self, shell, before, stopped_text, entry_row):
        """While the program is stopped: the settings as before, the cursor
        visible in its own shape, and the shell's words in its own colours
        on a fresh line below the program's screen."""
        t = shell.terminal
        cells = shell.wait_prompt(stopped_text)
        self.assertEqual(shell.settings("stty.stopped"), before, "settings while stopped")
        row, _, visible = t.cursor()
        self.assertTrue(visible, "cursor hidden while stopped")
        t.wait_cursor_style((None, CURSOR_DEFAULT))
        texts = t.text(cells)
        stopped_row = next(i for i, r in enumerate(texts, start=1) if stopped_text in r)
        self.assertGreater(stopped_row, 6, "the shell's words overwrite the program's screen")
        self.assertEqual(texts[5], entry_row, "the program's screen while stopped")
        for cell in cells[stopped_row - 1][:10]:
            self.assertEqual((cell.fg, cell.bg, cell.blink), (DEFAULT, DEFAULT, False),
                             "colours of the shell's words")

    def test_stopped_from_outside_under_dash(self):
        if not shutil.which("dash"):
            self.skipTest("dash is not installed")
        shell = InteractiveShell(self, ["dash", "-i"])
        before = shell.settings("stty.before")
        pid = shell.start_program()
        shell.terminal.press("Insert")  # the block cursor of insert mode
        shell.terminal.wait_cursor_style(CURSOR_BLINKING_BLOCK)
        os.kill(pid, signal.SIGTSTP)
        self.assert_left_as_found(shell, before, "Stopped", LENGTH_PROMPT)

        shell.run("fg")
        t = shell.terminal
        cells = self.wait_drawn_again(t, LENGTH_PROMPT)
        self.assert_screen(cells, entry_screen(), "entry screen drawn again after fg")
        # Raw again: keys typed one by one, the worked example to its end.
        self.enter(t, *WORKED_ENTRIES)
        cells = t.wait_row(24, QUESTION + "?")
        self.assertEqual(t.row_text(11, cells), FIGURE_LABELS[0] + FIRST_FIGURES[0])
        self.assertEqual(t.row_text(22, cells), FIGURE_LABELS[-1] + FIRST_FIGURES[-1])
        self.enter(t, "n")
        shell.wait_prompt()
        self.assertEqual(shell.settings("stty.after"), before, "settings after the end")

    def test_background_and_back_under_bash(self):
        if not shutil.which("bash"):
            self.skipTest("bash is not installed")
        shell = InteractiveShell(self, ["bash", "--norc", "--noprofile", "-i"])
        before = shell.settings("stty.before")
        pid = shell.start_program()
        shell.terminal.type("12")
        shell.terminal.wait_row(6, LENGTH_LABEL + "? 12")
        os.kill(pid, signal.SIGTSTP)
        self.assert_left_as_found(shell, before, "Stopped", LENGTH_LABEL + "? 12")
        shell.run("bg")
        shell.wait_prompt("&")
        # Running in the background, the program leaves the terminal alone.
        self.assertEqual(shell.settings("stty.background"), before, "settings in the background")

        status = shell.path("status")
        shell.run(f"fg; echo $? > {status}")
        t = shell.terminal
        self.wait_drawn_again(t, LENGTH_LABEL + "? 12")
        t.press("Ctrl+C")
        cells = t.wait_row(7, RETURN_PROMPT)
        self.assertEqual(t.row_text(6, cells), LENGTH_LABEL + "? 12" + BREAK_MARK)
        # A key typed during the return prompt's pause would be discarded.
        t.wait_blocked_outside("nanosleep", pid=pid)
        t.type("x")
        self.assertEqual(shell.read("status"), "0", "exit status of the break")
        shell.wait_prompt()
        self.assertEqual(shell.settings("stty.after"), before, "settings after the end")

    def test_stop_thrown_away_keeps_the_terminal_raw(self):
        """As the pane's own process the program leads the terminal's
        session: its process group is orphaned, and the kernel throws each
        stop away. The terminal is raw again at once, the screen drawn
        afresh, and the entry goes on as typed."""
        t = self.start(pane_process=True)
        t.wait_row(6, LENGTH_PROMPT)
        raw = t.settings_now()
        for flag in ("-icanon", "-echo", "-isig"):
            self.assertRegex(raw, rf"(?<![\w-]){flag}(?![\w])", "the terminal raw")
        t.type("1")
        t.wait_row(6, LENGTH_LABEL + "? 1")
        entry_cursor = t.cursor()
        for number in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=signal.Signals(number).name):
                os.kill(t.pid(), number)
                # The stop first moves the cursor below the screen; the
                # screen drawn again puts it back in the entry.
                t.wait_for(lambda rows: t.cursor() == entry_cursor and rows[5] ==
                           LENGTH_LABEL + "? 1" and not any(rows[6:]),
                           what="the entry drawn again")
                self.assertEqual(t.settings_now(), raw, "terminal settings after the stop")
        t.type("2")
        t.press("Enter")
        cells = t.wait_row(7, DIAMETER_LABEL + "?")
        self.assertEqual(t.row_text(6, cells), LENGTH_LABEL + "? 12")


class EndingSignals(TerminalTestCase):
    """Each signal whose default action ends the process: the terminal is
    restored and the process ends by that signal."""

    SIGNALS = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL, signal.SIGABRT,
               signal.SIGBUS, signal.SIGFPE, signal.SIGUSR1, signal.SIGSEGV, signal.SIGUSR2,
               signal.SIGALRM, signal.SIGTERM, signal.SIGXCPU, signal.SIGVTALRM,
               signal.SIGPROF, signal.SIGSYS, signal.SIGRTMIN, signal.SIGRTMAX]

    def test_each_ending_signal(self):
        # Each while an entry is edited (raw, the block cursor of insert
        # mode) and while the return prompt waits (raw, the cursor hidden).
        for number in self.SIGNALS:
            for at_return_prompt in (False, True):
                name = signal.Signals(number).name if number in \
                    signal.Signals._value2member_map_ else number
                with self.subTest(signal=name, at_return_prompt=at_return_prompt):
                    self.check_ending_signal(number, at_return_prompt)

    def check_ending_signal(self, number, at_return_prompt):
        # No core files in the test's directory.
        t = self.start(preface="ulimit -c 0")
        t.wait_row(6, LENGTH_PROMPT)
        t.type("12")
        if at_return_prompt:
            t.press("Ctrl+C")
            t.wait_row(7, RETURN_PROMPT)
            t.wait_blocked_outside("nanosleep")
            self.assertFalse(t.cursor()[2], "cursor shown at the return prompt")
            entry_row = LENGTH_LABEL + "? 12" + BREAK_MARK
        else:
            t.press("Insert")
            t.wait_cursor_style(CURSOR_BLINKING_BLOCK)
            entry_row = LENGTH_LABEL + "? 12"
        settings = t.settings_now()
        for flag in ("-icanon", "-echo", "-isig"):
            self.assertRegex(settings, rf"(?<![\w-]){flag}(?![\w])", "the terminal raw")
        os.kill(t.pid(), number)
        cells = self.assert_ended(t, status=128 + number)
        # The shell's prompt on a fresh line below the program's.
        row, column, _ = t.cursor()
        self.assertEqual(column, len(SHELL_PROMPT) + 1)
        self.assertGreater(row, 7 if at_return_prompt else 6)
        self.assertEqual(t.row_text(6, cells), entry_row)

    def test_signal_ignored_by_the_parent_stays_ignored(self):
        t = self.start(preface="trap '' USR1")
        t.wait_row(6, LENGTH_PROMPT)
        os.kill(t.pid(), signal.SIGUSR1)
        time.sleep(0.3)
        self.assertFalse(t.ended(), "an ignored SIGUSR1 ended the program")
        self.enter(t, "3")
        t.wait_row(7, DIAMETER_LABEL + "?")


class StartUp(TerminalTestCase):

    def test_keys_typed_before_the_start_reach_the_first_prompts(self):
        # The keys arrive while the shell sleeps, in the terminal's normal
        # mode, which echoes them and turns Enter into a line feed.
        t = self.start(preface="sleep 1")
        t.type("3")
        t.press("Enter")
        t.type("22")
        t.press("Enter")
        cells = t.wait_row(8, FREQUENCY_LABEL + "?")
        self.assert_screen(cells, entry_screen(["3", "22"]), "typed-ahead entries")

    def test_endless_input_still_shows_the_screen(self):
        t = self.start(command=["sh", "-c", f"exec {shlex.quote(BINARY)} < /dev/zero"])
        t.pid()
        started = time.monotonic()
        cells = t.wait_row(6, LENGTH_PROMPT, timeout=5)
        self.assertLess(time.monotonic() - started, 1.0, "entry screen later than a second")
        self.assert_screen(cells, entry_screen(), "entry screen over /dev/zero")
        os.kill(t.pid(), signal.SIGTERM)
        self.assert_ended(t, status=128 + signal.SIGTERM)

    def test_a_missing_or_damaged_terminfo_entry_says_so_in_one_line(self):
        """The line on standard error, whole, and the built-in key
        sequences at work after it."""
        database = tempfile.mkdtemp(prefix="vortano-terminfo-")
        self.addCleanup(shutil.rmtree, database, ignore_errors=True)
        os.mkdir(os.path.join(database, "x"))
        with open(os.path.join(database, "x", "xterm"), "wb") as f:
            f.write(ONE_KEY_ENTRY_RUNNING_PAST_ITS_TABLE)
        tail = "; the built-in key sequences are used\n"
        cases = {"xterm": "vortano: the terminfo entry of TERM=xterm is damaged" + tail,
                 "vortano-no-such-terminal": "vortano: the terminfo entry of "
                 "TERM=vortano-no-such-terminal cannot be loaded" + tail}
        for term, line in cases.items():
            with self.subTest(term):
                errors = os.path.join(database, "errors")
                t = self.start(command=["sh", "-c", 'exec "$0" 2>"$1"', BINARY, errors],
                               env={"TERM": term, "TERMINFO": database})
                t.wait_row(6, LENGTH_PROMPT)
                # Overwriting, at the cursor that Left and Ctrl+Left moved.
                t.type("345")
                t.send("Left", "Left")
                t.type("9")
                t.press("Ctrl+Left")
                t.type("1")
                t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + "195")
                os.kill(t.pid(), signal.SIGTERM)
                self.assert_ended(t, status=128 + signal.SIGTERM)
                with open(errors) as f:
                    self.assertEqual(f.read(), line)


# An entry of one key (Up), as the terminfo compiler writes it, whose string
# starts at the very end of its string table: the library complains of it.
ONE_KEY_ENTRY_RUNNING_PAST_ITS_TABLE = (
    struct.pack("<6h", 0o432, 14, 0, 0, 88, 4) + b"xterm|one key\0" + b"\xff\xff" * 87 +
    struct.pack("<H", 4) + b"\x1bOA\0")


if __name__ == "__main__":
    main()
