"""vortano.exe in the Windows console that wine gives a program started
from a tmux pane: the same tests as the terminal's (screen_tests.py), keys
typed into the pane, the screen read back cell by cell with its colours,
and the pane's terminal as the program leaves it.

Where wine's console is not the Windows one, the tests say so and ask only
what both show:
- wine draws the console on the pane with its own escape sequences and has
  no virtual-terminal processing: the program draws with the console's cell
  calls (WriteConsoleOutputW), which wine does implement;
- wine's console takes the terminal for blank, its cursor at the top left,
  when it starts, and draws only what differs from that: the program is
  started on a cleared pane, and the text a pane showed before is not
  asked about;
- a Windows console over a buffer taller than its window is set to 80 x 25;
  wine's, like Windows Terminal's, is as large as its terminal, and the
  program honours that size as it does on Unix;
- wine draws the console's own colours, light grey on black, as the
  terminal's own colours;
- wine shows the cursor's place and whether it is shown, but not its size:
  the cursor's shape (underline, or the insert mode's half block) is not
  asked for;
- wine reads keys from the pane's terminal as an xterm sends them: Home and
  End are sent as ESC [ H and ESC [ F, which tmux does not send for them;
  Esc comes without its character, which Windows gives;
- Ctrl+C reaches wine as the terminal's interrupt signal, which wine turns
  into the console's Ctrl+C event (Windows gives that event too, or the key
  with processed input off);
- wine's console keeps the size its terminal had when it started: a pane
  resized later is not told to the program;
- wine's own console process, not the program, sets the terminal raw, and
  puts its settings back as it ends, which can be a moment after the
  program's own process has ended: the shell after the program waits for
  it, so that the settings and the prompt's colours after the end are
  those it leaves.

Standard output a pipe whose reader goes away, the keys from the console,
ends the program quietly with status 141 (Windows has no SIGPIPE).

The program is named by VORTANO_EXE, wine's prefix by WINEPREFIX. Run from
the source tree: python3 -m tests.e2e.test_wine_console. Exit status 77
when tmux or wine is missing."""

import os
import shlex
import shutil
import sys
import tempfile
import time
import unittest

from tests.e2e import screen_tests
from tests.e2e.screens import DEFAULT
from tests.e2e.test_terminal import SmallPane, TerminalTestCase
from tests.e2e.tmux_terminal import TmuxTerminal, tmux_available

EXE = os.environ.get("VORTANO_EXE", "")
# The console's own colours, light grey on black.
GREY, BLACK = 7, 0
# The return prompt's pause, and time for wine to take the keys typed
# during it.
PAUSE_SECONDS = 0.3
# Wine under a shell that, once the program has ended, waits for wine's
# console process on the terminal to end too (five seconds at most), and
# ends with the program's status; it outlives a Ctrl+C, as the shell in
# the pane does.
WINE_THEN_ITS_CONSOLE = (
    'trap : INT; wine "$@"; status=$?; tty=$(tty); i=0; '
    'while [ $i -lt 100 ] && ps -o comm= -t "$tty" | grep -q "^conhost"; do '
    'sleep 0.05; i=$((i+1)); done; exit $status')


class WineConsole(TmuxTerminal):
    """The tmux pane with the program under wine: Home and End are sent as
    wine's console reads them, and a cursor shape, which wine's console
    does not show, is not waited for."""

    KEY_BYTES = {"Home": b"\x1b[H", "End": b"\x1b[F"}

    def press(self, key):
        if key in self.KEY_BYTES:
            self.send_bytes(self.KEY_BYTES[key])
        else:
            super().press(key)

    def wait_cursor_style(self, styles, timeout=5.0):
        pass


class WineConsoleTestCase(TerminalTestCase):
    """The program under wine in a tmux pane, with a shell after it."""

    def start(self, columns=80, rows=25, command=None, **options):
        env = {"WINEDEBUG": "-all", "WINEPREFIX": os.environ.get("WINEPREFIX", "")}
        command = command or ["sh", "-c", WINE_THEN_ITS_CONSOLE, "wine", EXE]
        terminal = WineConsole(command, columns, rows, env=env, **options)
        self.addCleanup(terminal.close)
        return terminal

    def expected_colours(self, fg):
        fg, bg, blink = super().expected_colours(fg)
        return (DEFAULT if fg == GREY else fg, DEFAULT if bg == BLACK else bg, blink)

    def wait_for_the_pause_to_pass(self, terminal):
        # Wine's waits are not the kernel's timed sleep the terminal tests
        # look for: the pause is waited out by the clock.
        time.sleep(3 * PAUSE_SECONDS)
        self.assertFalse(terminal.ended(), "a key typed during the pause ended the wait")


class MainScreens(screen_tests.MainScreens, WineConsoleTestCase):
    """The worked example at the model's own size and on a larger pane."""

    def test_worked_example(self):
        for columns, rows in ((80, 25), (100, 30)):
            with self.subTest(size=f"{columns}x{rows}"):
                self.check_worked_example(self.start(columns, rows))


class LineEditor(screen_tests.LineEditor, WineConsoleTestCase):
    # The editing keys of the console, a few of each kind.
    NAMES = ("overwrite by default", "Ins inserts", "Backspace deletes left", "Del deletes under",
             "Home and End", "Ctrl+Left by words", "Esc erases the line",
             "Ctrl+End erases to the end")

    def cases(self):
        return [case for case in self.CASES if case[0] in self.NAMES]

    def test_insert_mode_shows_the_block_cursor(self):
        self.skipTest("wine's console does not show the cursor's shape")


class ReEntry(screen_tests.ReEntry, WineConsoleTestCase):
    pass


class Ends(screen_tests.Ends, WineConsoleTestCase):
    pass


class SmallConsole(SmallPane, WineConsoleTestCase):
    FILLED = False
    RESIZES = False


class BrokenOutput(WineConsoleTestCase):
    """Keys from the console, standard output a pipe whose reader goes
    away: with no SIGPIPE on Windows, the program ends quietly with status
    141, and the console's terminal is left as it was found."""

    def test_a_reader_that_goes_away_ends_it_quietly(self):
        files = tempfile.mkdtemp(prefix="vortano-broken-output-")
        self.addCleanup(shutil.rmtree, files, ignore_errors=True)
        status = os.path.join(files, "status")
        # The first prompt fills what head takes; the next write finds no
        # reader.
        pipeline = (f'{{ sh -c {shlex.quote(WINE_THEN_ITS_CONSOLE)} wine "$@"; '
                    f'echo $? > {status}; }} | head -c 10 > /dev/null')
        t = self.start(command=["sh", "-c", pipeline, "sh", EXE])
        t.wait_for(lambda rows: "-icanon" in t.settings_now().split(), what="raw mode")
        deadline = time.monotonic() + 20
        while not os.path.exists(status) and time.monotonic() < deadline:
            self.enter(t, "3")
            time.sleep(0.5)
        self.assert_ended(t, status=0)
        with open(status) as f:
            self.assertEqual(int(f.read()), 141)


def main():
    if not tmux_available() or shutil.which("wine") is None:
        print("SKIP: tmux or wine is not installed")
        sys.exit(77)
    if not os.path.isfile(EXE):
        print("VORTANO_EXE does not name the program")
        sys.exit(2)
    unittest.main(module="__main__", verbosity=2)


if __name__ == "__main__":
    main()
