"""The real program in a real terminal: keys typed into a tmux pane, the
screen read back cell by cell with its colours, and the terminal as the
program leaves it.

The program is named by VORTANO_BINARY and its version by VORTANO_VERSION;
`make run` is started in the source tree with VORTANO_BUILD_DIR as its build
directory. Exit status 77 when tmux is missing."""

import os
import re
import shlex
import shutil
import sys
import tempfile
import unittest

from tmux_screen import (CURSOR_BLINKING_BLOCK, CURSOR_BLINKING_UNDERLINE, CURSOR_DEFAULT,
                         DEFAULT, Terminal, tmux_available)

BINARY = os.environ.get("VORTANO_BINARY", "")
BUILD_DIR = os.environ.get("VORTANO_BUILD_DIR", os.path.dirname(BINARY))
VERSION_LINE = "vortano " + os.environ.get("VORTANO_VERSION", "")
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The program's screen model; any other terminal size shows it at the top-left.
MODEL_COLUMNS, MODEL_ROWS = 80, 25
SIZES = [(80, 25), (80, 24), (100, 30)]

ANY = "\0"  # a cell whose character is the program's own choice
SHADES = "░▒▓▒░"
BANNER_TAIL = SHADES + "  " + ANY * 16 + "  " + SHADES + "  VORTANO v.1.0   " + SHADES
ENTRY_BANNER = " " * 10 + BANNER_TAIL
RESULTS_BANNER = " " * 9 + BANNER_TAIL

ENTRY_TITLE = "   CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA"
ENTRY_CREDIT = "    (conduttore in rame) * derivato da list Q5MDL (N.P. 8-95) *"
LENGTH_LABEL = " Lunghezza del conduttore (max 1/3 lambda) metri:"
DIAMETER_LABEL = " Diametro del conduttore" + " " * 14 + "millimetri:"
FREQUENCY_LABEL = " Frequenza" + " " * 29 + "megahertz:"
POWER_LABEL = " Potenza" + " " * 36 + "watt:"
SHAPE_LABEL = "Forma del loop: circolare (1) ottagonale (2) quadrato (3):"
ENTRY_LABELS = [LENGTH_LABEL, DIAMETER_LABEL, FREQUENCY_LABEL, POWER_LABEL, SHAPE_LABEL]

RESULTS_TITLE = "    CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA"
FIRST_SUBTITLE = " " * 22 + "(conduttore in rame)"
REPEAT_SUBTITLE = " " * 24 + "(conduttore in rame)"
RESULTS_HEADING = " " * 9 + ">" * 14 + "RISULTATI" + "<" * 15
QUESTION = "Vuoi calcolare l'efficienza su un altra frequenza (s/n)"
REPEAT_FREQUENCY_LABEL = "Frequenza" + " " * 29 + "megahertz:"
PROMPT_MARK = "? "

FIGURE_LABELS = [
    "Resistenza di radiazione     milliohm:",
    "Resistenza del conduttore    milliohm:",
    "Efficienza (in base a resistenza ohmica) :",
    "Efficienza espressa in dB :",
    "Induttanza del loop          microhenry:",
    "Reattanza induttiva          ohm:",
    "Fattore di merito            Q:",
    "Larghezza di banda           kHz:",
    "Voltaggio RF al condensatore  kV:",
    "Capacità di sintonia(condens.convenz.) pF:",
    "Capacità distribuita del loop          pF:",
    "Capacità di sintonia corretta          pF:",
]
# The worked example's figures as printed, with the blank of the sign.
FIRST_FIGURES = [" 8.05071", " 4.265234", " 65.36819", "-1.846335", " 2.299462", " 205.1613",
                 " 832.9094", " 17.04867", " 4.133773", " 54.63052", " 8.071259", " 46.55926"]
REPEAT_FIGURES = [" .5031694", " 3.015976", " 14.29806", "-8.44723", " 2.299462", " 102.5807",
                  " 1457.465", " 4.87147", " 3.866623", " 218.5221", " 8.071259", " 210.4508"]
WORKED_ENTRIES = ["3", "22", "14.2", "100", "1"]

BANNER_COLOUR, TITLE_COLOUR, ENTRY_COLOUR, RESULTS_COLOUR, EFFICIENCY_COLOUR = 3, 5, 2, 6, 9

RETURN_PROMPT = "Premere un tasto per tornare al sistema"
AFTER_END_PROMPT = "$ "  # the prompt of the shell that follows the program in the pane


class Screen:
    """What the program's screen should show: texts at their rows and
    columns in their foreground colours, every other cell blank."""

    def __init__(self):
        self.cells = [[(" ", None)] * MODEL_COLUMNS for _ in range(MODEL_ROWS)]

    def put(self, row, column, text, fg):
        for i, char in enumerate(text):
            self.cells[row - 1][column - 1 + i] = (char, fg)
        return self

    def line(self, row, text, fg):
        return self.put(row, 1, text, fg)

    def scrolled(self):
        """The text window (rows 1-24) moved up one row, as a line end on
        its bottom row moves it."""
        moved = Screen()
        moved.cells = [list(row) for row in self.cells[1:MODEL_ROWS - 1]] + \
            [[(" ", None)] * MODEL_COLUMNS] + [list(self.cells[MODEL_ROWS - 1])]
        return moved


def entry_screen(entries=(), asking=True):
    """The entry screen with the answers typed so far and, when asking, the
    prompt of the next one."""
    screen = (Screen().line(1, ENTRY_BANNER, BANNER_COLOUR)
              .line(3, ENTRY_TITLE, TITLE_COLOUR).line(4, ENTRY_CREDIT, TITLE_COLOUR))
    for row, label in enumerate(ENTRY_LABELS[:len(entries) + asking], start=6):
        answer = entries[row - 6] if row - 6 < len(entries) else ""
        screen.line(row, label + PROMPT_MARK + answer, ENTRY_COLOUR)
    return screen


def results_screen(frequency, figures, repeat=False, length="3", diameter="22", power="100",
                   shape="Circolare"):
    screen = (Screen().line(1, RESULTS_BANNER, BANNER_COLOUR)
              .line(3, RESULTS_TITLE, TITLE_COLOUR)
              .line(4, REPEAT_SUBTITLE if repeat else FIRST_SUBTITLE, TITLE_COLOUR)
              .line(6, f"Frequenza {frequency} MHZ; Lunghezza {length} m; Diametro {diameter} mm",
                    RESULTS_COLOUR)
              .line(7, f"Potenza {power} watt; Forma {shape}", RESULTS_COLOUR)
              .line(9, RESULTS_HEADING, RESULTS_COLOUR))
    for i, (label, figure) in enumerate(zip(FIGURE_LABELS, figures)):
        if i == 2:
            screen.line(11 + i, f"{label}{figure} %", EFFICIENCY_COLOUR)
        else:
            screen.line(11 + i, label + figure, RESULTS_COLOUR)
    if len(figures) == len(FIGURE_LABELS):
        screen.line(24, QUESTION + PROMPT_MARK, RESULTS_COLOUR)
    return screen


def function_key_line():
    return "".join(f"{key:<8}" for key in range(1, 11))


def fill_command(columns, rows):
    """Shell words that fill the terminal with text, so that a clear shows."""
    line = shlex.quote("x" * (columns - 1))
    return f"i=1; while [ $i -lt {rows} ]; do echo {line}; i=$((i+1)); done; printf %s {line}"


class TerminalTestCase(unittest.TestCase):

    def start(self, columns=80, rows=25, command=None, **options):
        terminal = Terminal(command or BINARY, columns, rows, **options)
        self.addCleanup(terminal.close)
        return terminal

    def started(self, columns=80, rows=25):
        """The program waiting for the first entry."""
        terminal = self.start(columns, rows)
        terminal.wait_row(6, LENGTH_LABEL + "?")
        return terminal

    def enter(self, terminal, *entries):
        """Types whole entries, each with its Enter; the program takes keys
        typed ahead."""
        for entry in entries:
            terminal.type(entry)
            terminal.send("Enter")

    def assert_screen(self, cells, expected, where=""):
        """Compares the captured cells with the model's screen drawn at the
        top-left: characters everywhere, and foreground and background on
        every cell that is not blank (the terminal is not told the
        foreground of a blank): the background is 0, except where no
        colour is expected, which means the terminal's own colours. Cells
        beyond the model must be blank."""
        problems = []
        for r, row in enumerate(cells, start=1):
            for c, cell in enumerate(row, start=1):
                inside = r <= MODEL_ROWS and c <= MODEL_COLUMNS
                char, fg = expected.cells[r - 1][c - 1] if inside else (" ", None)
                if char != ANY and cell.char != char:
                    problems.append(f"row {r} column {c}: {cell.char!r}, not {char!r}")
                    continue
                colours = (fg, DEFAULT if fg is None else 0, False)
                if cell.char != " " and (cell.fg, cell.bg, cell.blink) != colours:
                    problems.append(f"row {r} column {c} {cell.char!r}: colours "
                                    f"{cell.fg}/{cell.bg} blink {cell.blink}, not "
                                    f"{colours[0]}/{colours[1]}")
        if problems:
            text = "\n".join("".join(c.char for c in row).rstrip() for row in cells)
            self.fail(f"{where}: {len(problems)} cells differ:\n" + "\n".join(problems[:12]) +
                      "\nscreen:\n" + text)

    def assert_cursor(self, terminal, row, column):
        self.assertEqual(terminal.cursor(), (row, column, True), "cursor (row, column, shown)")

    def assert_ended_and_restored(self, terminal, status=0):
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
        prompt = cells[row - 1][column - 1 - len(AFTER_END_PROMPT):column - 1]
        self.assertEqual("".join(c.char for c in prompt), AFTER_END_PROMPT,
                         "the shell's prompt at the cursor")
        for cell in prompt:
            self.assertEqual((cell.fg, cell.bg, cell.blink), (DEFAULT, DEFAULT, False),
                             "colours of the text after the end")
        return cells


class MainScreens(TerminalTestCase):
    """The worked example through the entry screen and both results screens,
    at the model's own size and at two other sizes."""

    def test_worked_example(self):
        for columns, rows in SIZES:
            with self.subTest(size=f"{columns}x{rows}"):
                self.run_worked_example(columns, rows)

    def run_worked_example(self, columns, rows):
        t = self.start(columns, rows, preface=fill_command(columns, rows))
        cells = t.wait_row(6, LENGTH_LABEL + "?")
        self.assert_screen(cells, entry_screen(), "entry screen")
        self.assert_cursor(t, 6, len(LENGTH_LABEL) + 3)

        self.enter(t, *WORKED_ENTRIES[:4])
        cells = t.wait_row(10, SHAPE_LABEL + "?")
        self.assert_screen(cells, entry_screen(WORKED_ENTRIES[:4]), "entry screen, last prompt")
        self.assert_cursor(t, 10, len(SHAPE_LABEL) + 3)

        self.enter(t, WORKED_ENTRIES[4])
        first = results_screen("14.2", FIRST_FIGURES)
        cells = t.wait_row(24, QUESTION + "?")
        self.assert_screen(cells, first, "first results screen")
        self.assert_cursor(t, 24, len(QUESTION) + 3)

        self.enter(t, "s")
        asked = first.put(24, len(QUESTION) + 3, "s", RESULTS_COLOUR).scrolled()
        asked.line(24, REPEAT_FREQUENCY_LABEL + PROMPT_MARK, RESULTS_COLOUR)
        cells = t.wait_row(24, REPEAT_FREQUENCY_LABEL + "?")
        self.assert_screen(cells, asked, "repeat frequency prompt")
        self.assert_cursor(t, 24, len(REPEAT_FREQUENCY_LABEL) + 3)

        self.enter(t, "7.1")
        repeat = results_screen("7.1", REPEAT_FIGURES, repeat=True)
        cells = t.wait_row(24, QUESTION + "?")
        self.assert_screen(cells, repeat, "repeat results screen")

        self.enter(t, "n")
        cells = self.assert_ended_and_restored(t)
        # The answer's line end scrolled the results up by one; they stay.
        after = repeat.put(24, len(QUESTION) + 3, "n", RESULTS_COLOUR).scrolled()
        after.line(24, AFTER_END_PROMPT, None)
        self.assert_screen(cells, after, "after the end")
        self.assertEqual(t.cursor()[:2], (24, 3))
        self.assertEqual(t.settled_output().count(b"\x07"), 2, "one beep per results screen")

        screen = " ".join(t.shell("stty -a", "FINE"))
        self.assertRegex(screen, r"(?<![-\w])icanon")
        self.assertRegex(screen, r"(?<![-\w])echo(?![\w])")


class LineEditor(TerminalTestCase):
    """Keys typed at the length prompt: what the entry shows, where the
    cursor stands, and the value that reaches the results screen."""

    ENTRY_COLUMN = len(LENGTH_LABEL) + 3

    # Keys: literal text, with tmux key names in braces, {Name*n} repeated.
    CASES = [
        # name, keys, entry shown, cursor index, length in the summary
        ("overwrite by default", "123{Home}9", "923", 1, "923"),
        ("Ins inserts", "123{Home}{IC}9", "9123", 1, "9123"),
        ("Left ends insert mode", "123{IC}{Left}9", "129", 3, "129"),
        ("Backspace deletes left", "123{BSpace}", "12", 2, "12"),
        ("Backspace at the start deletes under", "123{Home}{BSpace}", "23", 0, "23"),
        ("Del deletes under", "123{Left*2}{DC}", "13", 1, "13"),
        ("Del at the end does nothing", "123{DC}", "123", 3, "123"),
        ("Left and Right", "123{Left*3}{Right}9", "193", 2, "193"),
        ("Left at the start stays", "12{Home}{Left}9", "92", 1, "92"),
        ("Right at the end types a blank", "12{Right}3", "12 3", 4, "123"),
        ("Home and End", "123{Home}{End}4", "1234", 4, "1234"),
        ("Ctrl+Left by words", "1 2.5{C-Left*2}7", "1 7.5", 3, "17.5"),
        ("Ctrl+Right by words", "1 2.5{Home}{C-Right*2}7", "1 2.7", 5, "12.7"),
        ("Esc erases the line", "999{Escape}5", "5", 1, "5"),
        ("Ctrl+End erases to the end", "12345{Home}{Right*2}{C-End}", "12", 2, "12"),
        ("Tab to the next stop", "1{Tab}2", "1       2", 9, "12"),
        ("Enter from the middle takes it all", "456{Home}", "456", 0, "456"),
    ]

    def type_keys(self, terminal, keys, entry_row, entry_column):
        for token in re.split(r"(\{[^}]+\})", keys):
            if not token:
                continue
            if not token.startswith("{"):
                terminal.type(token)
                continue
            name, _, count = token[1:-1].partition("*")
            for _ in range(int(count or 1)):
                terminal.send(name)
                if name == "Escape":
                    # A lone Esc is told from the start of a key's sequence
                    # by the silence after it: let the erase show first.
                    terminal.wait_for(lambda rows: len(rows[entry_row - 1]) < entry_column,
                                      what="the erased entry")

    def test_editing_keys(self):
        for name, keys, shown, cursor, value in self.CASES:
            with self.subTest(name):
                t = self.started()
                self.type_keys(t, keys, 6, self.ENTRY_COLUMN)
                t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + shown)
                self.assert_cursor(t, 6, self.ENTRY_COLUMN + cursor)
                self.enter(t, "", *WORKED_ENTRIES[1:])
                t.wait_row(6, f"Frequenza 14.2 MHZ; Lunghezza {value} m; Diametro 22 mm")

    def test_insert_mode_shows_the_block_cursor(self):
        t = self.started()
        t.wait_cursor_style(CURSOR_BLINKING_UNDERLINE)
        t.type("12")
        t.send("IC")
        t.wait_cursor_style(CURSOR_BLINKING_BLOCK)
        t.send("Left")
        t.wait_cursor_style(CURSOR_BLINKING_UNDERLINE)
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 1)

    def test_long_entry_wraps_past_the_last_column(self):
        t = self.started()
        self.enter(t, *WORKED_ENTRIES[:3])
        t.wait_row(9, POWER_LABEL + "?")
        # 29 characters fill row 9 from column 52; the rest go on row 10.
        t.type("0" * 33 + "12")
        cells = t.wait_row(10, "000012")
        self.assertEqual(t.row_text(9, cells), POWER_LABEL + PROMPT_MARK + "0" * 29)
        self.assert_cursor(t, 10, 7)
        t.send(*["Left"] * 6)
        t.wait_for(lambda rows: t.cursor()[:2] == (10, 1), what="the cursor at row 10 column 1")
        t.send("Left")
        t.wait_for(lambda rows: t.cursor()[:2] == (9, 80), what="the cursor back on column 80")
        self.assert_cursor(t, 9, 80)
        t.type("7")
        cells = t.wait_row(9, POWER_LABEL + PROMPT_MARK + "0" * 28 + "7")
        self.assertEqual(t.row_text(10, cells), "000012")
        self.assert_cursor(t, 10, 1)
        t.send("Enter")
        t.wait_row(11, SHAPE_LABEL + "?")
        self.enter(t, "1")
        t.wait_row(7, "Potenza 7000012 watt; Forma Circolare")

    def test_function_key_line(self):
        t = self.started()
        t.type("12")
        t.send("C-t")
        cells = t.wait_row(25, function_key_line().rstrip())
        self.assertEqual([(c.fg, c.bg) for c in cells[24] if c.char != " "],
                         [(ENTRY_COLOUR, 0)] * 11, "the key line in the current colours")
        self.assertEqual((cells[24][72].char, cells[24][73].char), ("1", "0"))
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)
        t.send("C-t")
        t.wait_row(25, "")
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)
        # Shown again, it stays through the clear of the results screen and
        # is blanked at the end.
        t.send("C-t")
        t.wait_row(25, function_key_line().rstrip())
        self.enter(t, "", *WORKED_ENTRIES[1:])
        cells = t.wait_row(24, QUESTION + "?")
        self.assertEqual(t.row_text(6, cells), "Frequenza 14.2 MHZ; Lunghezza 12 m; Diametro 22 mm")
        self.assertEqual(t.row_text(25, cells), function_key_line().rstrip())
        self.enter(t, "n")
        cells = self.assert_ended_and_restored(t)
        self.assertEqual(t.row_text(25, cells), "")


class ReEntry(TerminalTestCase):
    """An entry that cannot be taken, at the length prompt: the rows it
    leaves, and the prompt mark asked again below them."""

    CASES = [
        ("3,5", ["Ricominciare da capo"]),
        ("1E39", ["Overflow", "Ricominciare da capo"]),
        ("2.5%", ["Mancata corrispondenza dei tipi", "Ricominciare da capo"]),
    ]

    def test_entries_asked_again(self):
        for typed, messages in self.CASES:
            with self.subTest(typed):
                t = self.started()
                self.enter(t, typed)
                prompt_row = 8 + len(messages)
                cells = t.wait_row(prompt_row, "?")
                expected = entry_screen([typed], asking=False)
                for row, message in enumerate(messages, start=8):
                    expected.line(row, message, ENTRY_COLOUR)
                expected.line(prompt_row, PROMPT_MARK, ENTRY_COLOUR)
                self.assert_screen(cells, expected, f"after {typed}")
                self.assert_cursor(t, prompt_row, 3)
                # The label is not shown again; the next entry is taken.
                self.enter(t, "3")
                t.wait_row(prompt_row + 1, DIAMETER_LABEL + "?")


class Ends(TerminalTestCase):
    """Every way the program ends, and the terminal it leaves behind."""

    def wait_for_the_pause_to_pass(self, terminal):
        terminal.wait_blocked_outside("nanosleep")
        self.assertFalse(terminal.ended(), "a key typed during the pause ended the wait")

    def test_fault_report_and_return_prompt(self):
        t = self.started()
        # The x waits unread while the figures are computed: it must not
        # end the wait of the return prompt either.
        self.enter(t, "3", "0", "14.2", "100", "1")
        t.type("x")
        t.wait_for(lambda rows: RETURN_PROMPT in rows[14], settle=False, what="the return prompt")
        t.type("y")  # during the pause
        cells = t.wait_row(15, RETURN_PROMPT)
        expected = results_screen("14.2", FIRST_FIGURES[:1], diameter="0")
        # The report stands right under the last figure; the cells keep the
        # colour the results screen's clear gave them, the entry screen's.
        report = t.row_text(13, cells)
        self.assertRegex(report, r"^Divisione per zero nel modulo VORTM2   all'indirizzo "
                                 r"[0-9A-F]{4}:[0-9A-F]{4}$")
        expected.line(13, report, ENTRY_COLOUR).line(15, RETURN_PROMPT, ENTRY_COLOUR)
        self.assert_screen(cells, expected, "fault report")
        self.wait_for_the_pause_to_pass(t)
        t.type("z")
        cells = self.assert_ended_and_restored(t)
        self.assertEqual(t.row_text(15, cells), RETURN_PROMPT)
        self.assertEqual(t.cursor()[:2], (16, 3))

    def test_break_at_the_last_question(self):
        t = self.started()
        self.enter(t, *WORKED_ENTRIES)
        t.wait_row(24, QUESTION + "?")
        t.type("s")
        t.send("C-c")
        cells = t.wait_row(24, RETURN_PROMPT)
        self.assertEqual(t.row_text(23, cells), QUESTION + PROMPT_MARK + "s*Interruzione*")
        self.assertEqual(t.row_text(22, cells), "")
        self.assertEqual(t.row_text(21, cells), FIGURE_LABELS[-1] + FIRST_FIGURES[-1])
        self.wait_for_the_pause_to_pass(t)
        t.type("q")
        self.assert_ended_and_restored(t)

    def test_sigterm_from_outside(self):
        t = self.started()
        t.type("12")
        t.send("IC")
        t.wait_cursor_style(CURSOR_BLINKING_BLOCK)
        os.kill(t.pid(), 15)
        self.assert_ended_and_restored(t, status=128 + 15)


class CommandLine(TerminalTestCase):
    """--help and --version answer on standard output and leave the terminal
    exactly as they found it: no clearing, no colour, no change of mode."""

    def test_help_and_version_only_print_their_text(self):
        usage_first = "Usage: vortano [--help | --version]"
        for argument, first_line in (("--help", usage_first), ("--version", VERSION_LINE)):
            with self.subTest(argument):
                t = self.start(command=[BINARY, argument], preface="echo before")
                self.assertEqual(t.exit_status(), 0)
                rows = t.text(self.assert_ended_and_restored(t))
                self.assertEqual(rows[:2], ["before", first_line], "the text after the shell's")
                tail = t.settled_output().rsplit(b"before", 1)[-1]
                self.assertNotIn(b"\x1b", tail, "escape sequences sent to the terminal")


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
        cells = t.wait_row(6, LENGTH_LABEL + "?", timeout=120)
        self.assert_screen(cells, entry_screen(), "entry screen of make run")
        self.assertFalse(os.path.exists(os.path.join(tools, "called")),
                         "make run called a package manager")
        with open(cache) as f:
            self.assertEqual(f.read(), configuration, "make run changed the configuration")
        self.assertEqual(os.stat(generated).st_mtime_ns, generated_at, "make run configured again")


if __name__ == "__main__":
    if not tmux_available():
        print("SKIP: tmux is not installed")
        sys.exit(77)
    if not os.access(BINARY, os.X_OK):
        print("VORTANO_BINARY does not name the program")
        sys.exit(2)
    unittest.main(verbosity=2)
