"""The page in a real browser: Debian's chromium, headless, loads the site
from a local server (browser_bridge.mjs); keys are typed on the page's
keyboard, and the program's screens are read back from the terminal
widget's buffer cell by cell, characters and colours, against what the
terminal build shows in tmux (the screens of tests/e2e/test_terminal.py).

The site and the npm packages are those of the web build named by
VORTANO_WEB_BUILD (default build-web), as `make web` leaves them."""

import json
import os
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

import test_terminal as tt  # noqa: E402
from tmux_screen import (CURSOR_BLINKING_BLOCK, CURSOR_BLINKING_UNDERLINE, CURSOR_DEFAULT,  # noqa: E402
                         DEFAULT, Cell, Terminal, _INDEX_COLOUR, _RGB_COLOUR)

BUILD = os.path.abspath(os.environ.get("VORTANO_WEB_BUILD", "build-web"))
ENTRY_MARK = {"row": 6, "text": tt.LENGTH_LABEL + "?"}


class Browser:
    """One headless chromium for all the tests, behind the bridge."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["node", os.path.join(HERE, "browser_bridge.mjs"), os.path.join(BUILD, "site"),
             os.path.join(BUILD, "npm")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def command(self, op, **arguments):
        self.process.stdin.write(json.dumps({"op": op, **arguments}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the browser bridge has ended")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError(f"browser bridge, {op}: {answer['error']}")
        return answer

    def close(self):
        try:
            self.command("close")
        finally:
            self.process.wait(timeout=30)


BROWSER = None

# tmux key names, as the terminal tests send them, and the keys the page's
# keyboard presses for them.
KEYS = {"Enter": "Enter", "Home": "Home", "End": "End", "IC": "Insert", "DC": "Delete",
        "Left": "ArrowLeft", "Right": "ArrowRight", "Up": "ArrowUp", "Down": "ArrowDown",
        "BSpace": "Backspace", "Escape": "Escape", "Tab": "Tab"}


def colour(mode, value):
    if mode == "rgb":
        rgb = ((value >> 16) & 255, (value >> 8) & 255, value & 255)
        return _RGB_COLOUR.get(rgb, ("rgb",) + rgb)
    if mode == "palette":
        return _INDEX_COLOUR.get(value, ("index", value))
    return DEFAULT


class Page(Terminal):
    """The page with the program running in its widget. It reads and types
    as the tmux Terminal of the terminal tests does, whose waiting and
    reading it keeps, so that their screens and checks apply unchanged."""

    def __init__(self, query=""):  # pylint: disable=super-init-not-called
        self.columns, self.rows = tt.MODEL_COLUMNS, tt.MODEL_ROWS
        BROWSER.command("open", query=query, mark=ENTRY_MARK)

    def close(self):
        pass

    def state(self):
        return BROWSER.command("screen")

    def send(self, *keys):
        for key in keys:
            modifiers = []
            if key.startswith("C-"):
                modifiers, key = ["Control"], key[2:]
            BROWSER.command("press", key=KEYS.get(key, key), modifiers=modifiers)

    def type(self, text):
        BROWSER.command("type", text=text)

    def click(self, selector):
        BROWSER.command("click", selector=selector)

    def capture(self):
        return [[Cell(char, colour(fg_mode, fg), colour(bg_mode, bg), blink)
                 for char, fg_mode, fg, bg_mode, bg, blink in row]
                for row in self.state()["cells"]]

    def cursor(self):
        row, column, visible = self.state()["cursor"]
        return row, column, visible

    def last_cursor_style(self):
        styles = self.state()["styles"]
        return styles[-1] if styles else None

    def ended(self):
        return self.state()["ended"]

    def wait_ended(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.ended():
                return True
            time.sleep(0.03)
        return False

    def end_with_key(self, key):
        """Types the key that ends the return prompt's wait, again until it
        does: one that comes during the pause is rightly dropped."""
        for _ in range(10):
            self.type(key)
            if self.wait_ended(timeout=1.0):
                return
        raise AssertionError("no key ended the wait; screen:\n" + "\n".join(self.text()))


def setUpModule():
    global BROWSER
    BROWSER = Browser()


def tearDownModule():
    BROWSER.close()


class PageTestCase(tt.TerminalTestCase):
    query = ""

    def start(self, columns=80, rows=25, command=None, **options):
        return Page(self.query)

    def tearDown(self):
        self.assertEqual(BROWSER.command("screen")["errors"], [], "errors on the page")

    def assert_ended(self, page):
        """The program has ended and the page offers a new run; the cursor
        is shown in the terminal's own shape."""
        self.assertTrue(page.wait_ended(), "the program did not end")
        self.assertTrue(page.cursor()[2], "cursor hidden after the end")
        page.wait_cursor_style(CURSOR_DEFAULT, timeout=1.0)
        self.assertIn("Ricomincia", page.state()["status"])


class MainScreens(PageTestCase):
    """The worked example through the entry screen and both results screens,
    as the terminal build shows them in tmux."""

    def test_worked_example(self):
        t = self.started()
        cells = t.wait_row(6, tt.LENGTH_LABEL + "?")
        self.assert_screen(cells, tt.entry_screen(), "entry screen")
        self.assert_cursor(t, 6, len(tt.LENGTH_LABEL) + 3)
        t.wait_cursor_style(CURSOR_BLINKING_UNDERLINE)

        self.enter(t, *tt.WORKED_ENTRIES[:4])
        cells = t.wait_row(10, tt.SHAPE_LABEL + "?")
        self.assert_screen(cells, tt.entry_screen(tt.WORKED_ENTRIES[:4]), "entry screen, last prompt")

        self.enter(t, tt.WORKED_ENTRIES[4])
        first = tt.results_screen("14.2", tt.FIRST_FIGURES)
        cells = t.wait_row(24, tt.QUESTION + "?")
        self.assert_screen(cells, first, "first results screen")
        self.assert_cursor(t, 24, len(tt.QUESTION) + 3)

        self.enter(t, "s")
        asked = first.put(24, len(tt.QUESTION) + 3, "s", tt.RESULTS_COLOUR).scrolled()
        asked.line(24, tt.REPEAT_FREQUENCY_LABEL + tt.PROMPT_MARK, tt.RESULTS_COLOUR)
        cells = t.wait_row(24, tt.REPEAT_FREQUENCY_LABEL + "?")
        self.assert_screen(cells, asked, "repeat frequency prompt")

        self.enter(t, "7.1")
        repeat = tt.results_screen("7.1", tt.REPEAT_FIGURES, repeat=True)
        cells = t.wait_row(24, tt.QUESTION + "?")
        self.assert_screen(cells, repeat, "repeat results screen")

        self.enter(t, "n")
        self.assert_ended(t)
        # The last results stay, scrolled up by the answer's line end.
        after = repeat.put(24, len(tt.QUESTION) + 3, "n", tt.RESULTS_COLOUR).scrolled()
        self.assert_screen(t.capture(), after, "after the end")
        self.assertEqual(t.cursor()[:2], (24, 1))
        self.assertEqual(t.state()["bells"], 2, "one beep per results screen")


class LineEditor(PageTestCase):
    """Editing keys at the length prompt, typed on the page's keyboard."""

    ENTRY_COLUMN = tt.LineEditor.ENTRY_COLUMN
    CASES = [case for case in tt.LineEditor.CASES
             if case[0] in ("Ins inserts", "Del deletes under", "Home and End",
                            "Esc erases the line", "Ctrl+Left by words")]

    def test_editing_keys(self):
        for name, keys, shown, cursor, value in self.CASES:
            with self.subTest(name):
                t = self.started()
                tt.LineEditor.type_keys(self, t, keys, 6, self.ENTRY_COLUMN)
                t.wait_row(6, tt.LENGTH_LABEL + tt.PROMPT_MARK + shown)
                self.assert_cursor(t, 6, self.ENTRY_COLUMN + cursor)
                self.enter(t, "", *tt.WORKED_ENTRIES[1:])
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

    def test_function_key_line(self):
        t = self.started()
        t.type("12")
        t.send("C-t")
        cells = t.wait_row(25, tt.function_key_line().rstrip())
        self.assertEqual([(c.fg, c.bg) for c in cells[24] if c.char != " "],
                         [(tt.ENTRY_COLOUR, 0)] * 11, "the key line in the current colours")
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)
        t.send("C-t")
        t.wait_row(25, "")
        # The page's button sends Ctrl+T, which browsers keep for a new tab.
        t.click("#ctrl-t")
        t.wait_row(25, tt.function_key_line().rstrip())
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)


class Ends(PageTestCase):
    """A fault, a break and the normal end, and a new run after each."""

    def test_fault_report_and_return_prompt(self):
        t = self.started()
        self.enter(t, "3", "0", "14.2", "100", "1")
        # Typed before the wait for a key, after the pause: discarded.
        t.type("y")
        cells = t.wait_row(15, tt.RETURN_PROMPT)
        expected = tt.results_screen("14.2", tt.FIRST_FIGURES[:1], diameter="0")
        report = t.row_text(13, cells)
        self.assertRegex(report, r"^Divisione per zero nel modulo VORTM2   all'indirizzo "
                                 r"[0-9A-F]{4}:[0-9A-F]{4}$")
        expected.line(13, report, tt.ENTRY_COLOUR).line(15, tt.RETURN_PROMPT, tt.ENTRY_COLOUR)
        self.assert_screen(cells, expected, "fault report")
        time.sleep(0.6)
        self.assertFalse(t.ended(), "a key typed before the wait ended it")
        t.end_with_key("z")
        self.assert_ended(t)
        self.assertEqual(t.row_text(15), tt.RETURN_PROMPT)
        self.assertEqual(t.cursor()[:2], (16, 1))

    def test_break_at_the_last_question(self):
        t = self.started()
        self.enter(t, *tt.WORKED_ENTRIES)
        t.wait_row(24, tt.QUESTION + "?")
        t.type("s")
        t.send("C-c")
        cells = t.wait_row(24, tt.RETURN_PROMPT)
        self.assertEqual(t.row_text(23, cells), tt.QUESTION + tt.PROMPT_MARK + "s*Interruzione*")
        self.assertEqual(t.row_text(21, cells), tt.FIGURE_LABELS[-1] + tt.FIRST_FIGURES[-1])
        t.end_with_key("q")
        self.assert_ended(t)

    def test_start_again(self):
        t = self.started()
        self.enter(t, *tt.WORKED_ENTRIES, "n")
        self.assert_ended(t)
        # Enter on the terminal starts a new run on a cleared screen.
        t.send("Enter")
        cells = t.wait_row(6, tt.LENGTH_LABEL + "?")
        self.assert_screen(cells, tt.entry_screen(), "entry screen of the new run")
        self.assertFalse(t.ended())
        self.enter(t, "3", "0", "14.2", "100", "1")
        t.wait_row(15, tt.RETURN_PROMPT)
        t.end_with_key("x")
        self.assert_ended(t)
        # And so does the button.
        t.click("#again")
        cells = t.wait_row(6, tt.LENGTH_LABEL + "?")
        self.assert_screen(cells, tt.entry_screen(), "entry screen after the button")


class Replaying(PageTestCase):
    """The way for browsers without JavaScript Promise Integration: every
    wait abandons the run, and the next one replays what came before. The
    worked example, a lone Esc, and the pause of the return prompt."""

    query = "?blocking=replay"

    def test_worked_example(self):
        t = self.started()
        self.enter(t, *tt.WORKED_ENTRIES)
        cells = t.wait_row(24, tt.QUESTION + "?")
        self.assert_screen(cells, tt.results_screen("14.2", tt.FIRST_FIGURES), "first results screen")
        self.enter(t, "n")
        self.assert_ended(t)

    def test_lone_escape_and_pause(self):
        t = self.started()
        tt.LineEditor.type_keys(self, t, "999{Escape}5", 6, tt.LineEditor.ENTRY_COLUMN)
        t.wait_row(6, tt.LENGTH_LABEL + tt.PROMPT_MARK + "5")
        self.enter(t, "", "0", "14.2", "100", "1")
        t.type("y")
        t.wait_row(15, tt.RETURN_PROMPT)
        time.sleep(0.6)
        self.assertFalse(t.ended(), "a key typed before the wait ended it")
        t.end_with_key("z")
        self.assert_ended(t)


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(BUILD, "site", "vortano.wasm")):
        print(f"no site in {BUILD}: make web builds it")
        sys.exit(2)
    unittest.main(verbosity=2)
