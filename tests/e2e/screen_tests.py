"""The end-to-end tests that every host runs on its own Driver: each host's
test module makes a TestCase of each class here with its ProgramTestCase,
which says how the program starts and ends there.

    class LineEditor(screen_tests.LineEditor, TmuxTestCase):
        pass
"""

import re
import unittest

from tests.e2e.driver import CURSOR_BLINKING_BLOCK, CURSOR_BLINKING_UNDERLINE
from tests.e2e.screens import (ANY, DEFAULT, DIAMETER_LABEL, ENTRY_COLOUR, FAULT_REPORT,
                               FIGURE_LABELS, FIRST_FIGURES, LENGTH_LABEL, LENGTH_PROMPT,
                               MODEL_COLUMNS, MODEL_ROWS, BREAK_MARK, PROMPT_MARK, QUESTION,
                               REPEAT_FIGURES, REPEAT_FREQUENCY_LABEL, RESULTS_COLOUR,
                               RETURN_PROMPT, SHAPE_LABEL, WORKED_ENTRIES, entry_screen,
                               function_key_line, results_screen, summary_line)


# Where the first entry starts, after the length label and the prompt mark.
LENGTH_ENTRY_COLUMN = len(LENGTH_LABEL) + 3


def type_at_length_prompt(driver, keys):
    """Types a script of keys (Driver.keys) at the length prompt."""
    for token in re.split(r"(\{Escape[^}]*\})", keys):
        driver.keys(token)
        if token.startswith("{Escape"):
            # A lone Esc is told from the start of a key's sequence by the
            # silence after it: let the erase show first.
            driver.wait_for(lambda rows: len(rows[5]) < LENGTH_ENTRY_COLUMN,
                            what="the erased entry")


class ProgramTestCase(unittest.TestCase):
    """A host's way to start the program and to see it end."""

    # What the host shows at the cursor once the program has ended.
    PROMPT_AFTER_END = ""

    def start(self):
        """A Driver with the program starting in it, closed at the test's end."""
        raise NotImplementedError

    def assert_ended(self, driver, status=0):
        """The program has ended (with the status, where the host tells it)
        and left its host as it found it; returns the screen."""
        raise NotImplementedError

    def wait_for_the_pause_to_pass(self, driver):
        """Waits until the return prompt's pause is over, and checks that
        no key typed during it ended the wait."""
        raise NotImplementedError

    def end_with_key(self, driver, key):
        """Types the key that ends the return prompt's wait."""
        driver.type(key)

    def started(self):
        """The program waiting for the first entry."""
        driver = self.start()
        driver.wait_row(6, LENGTH_PROMPT)
        return driver

    def enter(self, driver, *entries):
        """Types whole entries, each with its Enter; the program takes keys
        typed ahead."""
        for entry in entries:
            driver.type(entry)
            driver.press("Enter")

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
                colours = self.expected_colours(fg)
                if cell.char != " " and (cell.fg, cell.bg, cell.blink) != colours:
                    problems.append(f"row {r} column {c} {cell.char!r}: colours "
                                    f"{cell.fg}/{cell.bg} blink {cell.blink}, not "
                                    f"{colours[0]}/{colours[1]}")
        if problems:
            text = "\n".join("".join(c.char for c in row).rstrip() for row in cells)
            self.fail(f"{where}: {len(problems)} cells differ:\n" + "\n".join(problems[:12]) +
                      "\nscreen:\n" + text)

    def expected_colours(self, fg):
        """(foreground, background, blink) of a cell the program drew in the
        foreground fg: on black; fg None, the terminal's own colours."""
        return (fg, DEFAULT if fg is None else 0, False)

    def assert_cursor(self, driver, row, column):
        self.assertEqual(driver.cursor(), (row, column, True), "cursor (row, column, shown)")

    def assert_cursor_after_end(self, driver, row):
        """The cursor where the program left it, at the start of the row,
        after whatever the host shows there."""
        self.assertEqual(driver.cursor()[:2], (row, 1 + len(self.PROMPT_AFTER_END)))


class MainScreens:
    """The worked example through the entry screen and both results screens."""

    def test_worked_example(self):
        self.check_worked_example(self.start())

    def check_worked_example(self, t):
        cells = t.wait_row(6, LENGTH_PROMPT)
        self.assert_screen(cells, entry_screen(), "entry screen")
        self.assert_cursor(t, 6, len(LENGTH_LABEL) + 3)
        t.wait_cursor_style(CURSOR_BLINKING_UNDERLINE)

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
        cells = self.assert_ended(t)
        # The answer's line end scrolled the results up by one; they stay.
        after = repeat.put(24, len(QUESTION) + 3, "n", RESULTS_COLOUR).scrolled()
        after.line(24, self.PROMPT_AFTER_END, None)
        self.assert_screen(cells, after, "after the end")
        self.assert_cursor_after_end(t, 24)
        self.assertEqual(t.bells(), 2, "one beep per results screen")


class LineEditor:
    """Keys typed at the length prompt: what the entry shows, where the
    cursor stands, and the value that reaches the results screen."""

    ENTRY_COLUMN = LENGTH_ENTRY_COLUMN

    # Keys: literal text, with key names in braces, {Name*n} repeated.
    CASES = [
        # name, keys, entry shown, cursor index, length in the summary
        ("overwrite by default", "123{Home}9", "923", 1, "923"),
        ("Ins inserts", "123{Home}{Insert}9", "9123", 1, "9123"),
        ("Left ends insert mode", "123{Insert}{Left}9", "129", 3, "129"),
        ("Backspace deletes left", "123{Backspace}", "12", 2, "12"),
        ("Backspace at the start deletes under", "123{Home}{Backspace}", "23", 0, "23"),
        ("Del deletes under", "123{Left*2}{Delete}", "13", 1, "13"),
        ("Del at the end does nothing", "123{Delete}", "123", 3, "123"),
        ("Left and Right", "123{Left*3}{Right}9", "193", 2, "193"),
        ("Left at the start stays", "12{Home}{Left}9", "92", 1, "92"),
        ("Right at the end types a blank", "12{Right}3", "12 3", 4, "123"),
        ("Home and End", "123{Home}{End}4", "1234", 4, "1234"),
        ("Ctrl+Left by words", "1 2.5{Ctrl+Left*2}7", "1 7.5", 3, "17.5"),
        ("Ctrl+Right by words", "1 2.5{Home}{Ctrl+Right*2}7", "1 2.7", 5, "12.7"),
        ("Esc erases the line", "999{Escape}5", "5", 1, "5"),
        ("Ctrl+End erases to the end", "12345{Home}{Right*2}{Ctrl+End}", "12", 2, "12"),
        ("Tab to the next stop", "1{Tab}2", "1       2", 9, "12"),
        ("Enter from the middle takes it all", "456{Home}", "456", 0, "456"),
    ]

    def cases(self):
        return self.CASES

    def test_editing_keys(self):
        for name, keys, shown, cursor, value in self.cases():
            with self.subTest(name):
                t = self.started()
                type_at_length_prompt(t, keys)
                t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + shown)
                self.assert_cursor(t, 6, self.ENTRY_COLUMN + cursor)
                self.enter(t, "", *WORKED_ENTRIES[1:])
                t.wait_row(6, summary_line("14.2", length=value))

    def test_insert_mode_shows_the_block_cursor(self):
        t = self.started()
        t.wait_cursor_style(CURSOR_BLINKING_UNDERLINE)
        t.type("12")
        t.press("Insert")
        t.wait_cursor_style(CURSOR_BLINKING_BLOCK)
        t.press("Left")
        t.wait_cursor_style(CURSOR_BLINKING_UNDERLINE)
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 1)

    def test_function_key_line(self):
        t = self.started()
        t.type("12")
        t.press("Ctrl+T")
        cells = t.wait_row(25, function_key_line().rstrip())
        self.assertEqual([(c.fg, c.bg) for c in cells[24] if c.char != " "],
                         [self.expected_colours(ENTRY_COLOUR)[:2]] * 11,
                         "the key line in the current colours")
        self.assertEqual((cells[24][72].char, cells[24][73].char), ("1", "0"))
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)
        t.press("Ctrl+T")
        t.wait_row(25, "")
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)
        self.check_function_key_line_shown_again(t)

    def check_function_key_line_shown_again(self, t):
        """Shown again, the line stays through the clear of the results
        screen and is blanked at the end."""
        t.press("Ctrl+T")
        t.wait_row(25, function_key_line().rstrip())
        self.enter(t, "", *WORKED_ENTRIES[1:])
        cells = t.wait_row(24, QUESTION + "?")
        self.assertEqual(t.row_text(6, cells), summary_line("14.2", length="12"))
        self.assertEqual(t.row_text(25, cells), function_key_line().rstrip())
        self.enter(t, "n")
        cells = self.assert_ended(t)
        self.assertEqual(t.row_text(25, cells), "")


class ReEntry:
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


class Ends:
    """A fault and a break, each with its return prompt."""

    def test_fault_report_and_return_prompt(self):
        self.check_fault_report(typed_ahead="x")

    def check_fault_report(self, typed_ahead):
        t = self.started()
        # What is typed ahead waits unread while the figures are computed:
        # it must not end the wait of the return prompt either.
        self.enter(t, "3", "0", "14.2", "100", "1")
        if typed_ahead:
            t.type(typed_ahead)
        t.wait_for(lambda rows: RETURN_PROMPT in rows[14], settle=False, what="the return prompt")
        t.type("y")  # during the pause
        cells = t.wait_row(15, RETURN_PROMPT)
        expected = results_screen("14.2", FIRST_FIGURES[:1], diameter="0")
        # The report stands right under the last figure; the cells keep the
        # colour the results screen's clear gave them, the entry screen's.
        report = t.row_text(13, cells)
        self.assertRegex(report, FAULT_REPORT)
        expected.line(13, report, ENTRY_COLOUR).line(15, RETURN_PROMPT, ENTRY_COLOUR)
        self.assert_screen(cells, expected, "fault report")
        self.wait_for_the_pause_to_pass(t)
        self.end_with_key(t, "z")
        cells = self.assert_ended(t)
        self.assertEqual(t.row_text(15, cells), RETURN_PROMPT)
        self.assert_cursor_after_end(t, 16)

    def test_break_at_the_last_question(self):
        t = self.started()
        self.enter(t, *WORKED_ENTRIES)
        t.wait_row(24, QUESTION + "?")
        t.type("s")
        t.press("Ctrl+C")
        cells = t.wait_row(24, RETURN_PROMPT)
        self.assertEqual(t.row_text(23, cells), QUESTION + PROMPT_MARK + "s" + BREAK_MARK)
        self.assertEqual(t.row_text(22, cells), "")
        self.assertEqual(t.row_text(21, cells), FIGURE_LABELS[-1] + FIRST_FIGURES[-1])
        self.wait_for_the_pause_to_pass(t)
        self.end_with_key(t, "q")
        self.assert_ended(t)
