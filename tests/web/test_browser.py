"""The page in a real browser (tests/web/page.py): the program's screens,
characters and colours, as the terminal build shows them in tmux (the
same tests, tests/e2e/screen_tests.py), and what only the page has: its
buttons, a new run, and the way for browsers that cannot suspend.

The site is that of the web build named by VORTANO_WEB_BUILD (default
build-web). Run from the source tree: python3 -m tests.web.test_browser."""

import os
import sys
import time
import unittest

from tests.e2e import screen_tests
from tests.e2e.driver import CURSOR_DEFAULT
from tests.e2e.screen_tests import ProgramTestCase
from tests.e2e.screens import (DIAMETER_LABEL, FIRST_FIGURES, FREQUENCY_LABEL, LENGTH_LABEL,
                               LENGTH_PROMPT, MODEL_COLUMNS, PROMPT_MARK, QUESTION, RETURN_PROMPT,
                               WORKED_ENTRIES, entry_screen, function_key_line, results_screen,
                               summary_line)
from tests.web.page import BUILD, Browser, Page

BROWSER = None


def setUpModule():
    global BROWSER
    BROWSER = Browser()
    # A first visit, after which the site's service worker serves every
    # page, cross-origin isolated: the tests run in the Worker's way.
    BROWSER.command("open")
    BROWSER.wait_controlled()


def tearDownModule():
    BROWSER.close()


class PageTestCase(ProgramTestCase):
    # The way asked for in the address, by its place in the page's list of
    # ways; None for the page's own choice.
    asked_way = None

    @property
    def query(self):
        return "" if self.asked_way is None else f"?blocking={BROWSER.ways()[self.asked_way]}"

    def start(self):
        return Page(BROWSER, self.query)

    def tearDown(self):
        self.assertEqual(BROWSER.command("screen")["errors"], [], "errors on the page")

    def assert_ended(self, page, status=0):
        """The program has ended and the page offers a new run; the cursor
        is shown in the terminal's own shape."""
        self.assertTrue(page.wait_ended(), "the program did not end")
        self.assertTrue(page.cursor()[2], "cursor hidden after the end")
        page.wait_cursor_style(CURSOR_DEFAULT, timeout=1.0)
        self.assertIn("Invio per ricominciare", page.state()["status"])
        return page.capture()

    def wait_for_the_pause_to_pass(self, page):
        # The page does not tell when the pause ends: longer than it lasts.
        time.sleep(0.6)
        self.assertFalse(page.ended(), "a key typed before the wait ended it")

    def end_with_key(self, page, key):
        """Types the key that ends the return prompt's wait, again until it
        does: one that comes during the pause is rightly dropped."""
        for _ in range(10):
            page.type(key)
            if page.wait_ended(timeout=1.0):
                return
        raise AssertionError("no key ended the wait; screen:\n" + "\n".join(page.text()))


class MainScreens(screen_tests.MainScreens, PageTestCase):
    pass


class LineEditor(screen_tests.LineEditor, PageTestCase):
    """Editing keys at the length prompt, typed on the page's keyboard."""

    def cases(self):
        return [case for case in self.CASES
                if case[0] in ("Ins inserts", "Del deletes under", "Home and End",
                               "Esc erases the line", "Ctrl+Left by words")]

    def check_function_key_line_shown_again(self, t):
        # The page's button sends Ctrl+T, which browsers keep for a new tab.
        t.click("#ctrl-t")
        t.wait_row(25, function_key_line().rstrip())
        self.assert_cursor(t, 6, self.ENTRY_COLUMN + 2)


class ReEntry(screen_tests.ReEntry, PageTestCase):
    pass


class Ends(screen_tests.Ends, PageTestCase):
    """A fault, a break and the normal end, and a new run after each."""

    def test_fault_report_with_a_key_typed_during_the_pause(self):
        self.check_fault_report(typed_ahead="")

    def test_start_again(self):
        t = self.started()
        self.enter(t, *WORKED_ENTRIES, "n")
        self.assert_ended(t)
        # Enter on the terminal starts a new run on a cleared screen.
        t.press("Enter")
        cells = t.wait_row(6, LENGTH_PROMPT)
        self.assert_screen(cells, entry_screen(), "entry screen of the new run")
        self.assertFalse(t.ended())
        self.enter(t, "3", "0", "14.2", "100", "1")
        t.wait_row(15, RETURN_PROMPT)
        self.end_with_key(t, "x")
        self.assert_ended(t)
        # And so does the button.
        t.click("#again")
        cells = t.wait_row(6, LENGTH_PROMPT)
        self.assert_screen(cells, entry_screen(), "entry screen after the button")


# A paste into the widget: what it does with the text of a paste event
# (a synthetic one carries no text in Firefox).
PASTE = "window.vortanoTerminal.paste({text})"
# More than the Worker's ring of keys holds (64 KiB).
BEYOND_THE_RING = 70000


class Paste(PageTestCase):
    """A paste larger than the Worker's ring of keys arrives whole, in
    order, with its Enter and what follows it: the entry filled to its
    255 characters and the rest refused with a beep, as at a terminal."""

    def test_paste_beyond_the_ring(self):
        t = self.started()
        self.assertEqual(BROWSER.command("geometry")["blocking"], BROWSER.ways()[0], "not the Worker's way")
        t.click("#screen")
        BROWSER.command("evaluate", expression=PASTE.format(
            text=f"'3.' + '0'.repeat({BEYOND_THE_RING}) + '\\r22\\r'"))
        frequency_prompt = FREQUENCY_LABEL + "?"
        rows = t.text(t.wait_for(lambda rows: frequency_prompt in rows, timeout=30,
                                 what="the frequency prompt"))
        below = rows.index(frequency_prompt)
        self.assertEqual(rows[below - 1], DIAMETER_LABEL + PROMPT_MARK + "22")
        typed = "".join(row.ljust(MODEL_COLUMNS) for row in rows[5:below - 1]).rstrip()
        self.assertTrue(typed.startswith(LENGTH_PROMPT + " 3.0"), typed)
        entry = typed[len(LENGTH_PROMPT) + 1:]
        # Characters go in sixteen at a time while more wait, and a group
        # that would pass 255 is refused whole.
        self.assertEqual(set(entry[2:]), {"0"})
        self.assertGreaterEqual(len(entry), 255 - 15)
        self.assertLessEqual(len(entry), 255)
        self.assertGreater(t.bells(), 0, "no beep for the refused characters")
        self.enter(t, *WORKED_ENTRIES[2:])
        cells = t.wait_row(24, QUESTION + "?")
        self.assert_screen(cells, results_screen("14.2", FIRST_FIGURES), "results after the paste")


# The widget's rows as its accessibility tree gives them to a screen reader.
ACCESSIBLE_ROWS = ("[...document.querySelectorAll('.xterm-accessibility-tree > div')]"
                   ".map((row) => row.textContent.replaceAll('\\u00a0', ' ').trimEnd())")
SWITCH_STATE = "document.getElementById('screen-reader').getAttribute('aria-checked')"


class ScreenReader(PageTestCase):
    """The switch gives the widget's rows to a screen reader, the figures
    of the results screen among them, and is kept for the next visit."""

    def test_switch(self):
        t = self.started()
        self.assertEqual(BROWSER.evaluate(SWITCH_STATE), "false")
        self.assertEqual(BROWSER.evaluate(ACCESSIBLE_ROWS), [])
        self.assertEqual(BROWSER.evaluate("document.getElementById('screen-reader').innerText"),
                         "Lettore di schermo")
        t.click("#screen-reader")
        try:
            BROWSER.command("reload", how="browser")
            t = Page(BROWSER, load=False)
            t.wait_row(6, LENGTH_PROMPT)
            self.assertEqual(BROWSER.evaluate(SWITCH_STATE), "true")
            t.click("#screen")
            self.enter(t, *WORKED_ENTRIES)
            t.wait_row(24, QUESTION + "?")
            for _ in range(50):
                read = BROWSER.evaluate(ACCESSIBLE_ROWS)
                if read == t.text():
                    break
                time.sleep(0.1)
            self.assertEqual(read, t.text(), "the rows a screen reader reads")
            text = "\n".join(read)
            for figure in FIRST_FIGURES:
                self.assertIn(figure.strip(), text)
            self.assertIn(summary_line("14.2"), text)
        finally:
            if BROWSER.evaluate(SWITCH_STATE) == "true":
                t.click("#screen-reader")
        self.assertEqual(BROWSER.evaluate(SWITCH_STATE), "false")
        BROWSER.command("reload")
        self.assertEqual(BROWSER.evaluate(SWITCH_STATE), "false")
        self.assertEqual(BROWSER.evaluate(ACCESSIBLE_ROWS), [])


class OtherWays:
    """What the ways other than the Worker's must do as well: the worked
    example, and the return prompt's pause with keys typed before it and
    during it, none of which ends its wait."""

    def test_worked_example(self):
        t = self.started()
        self.assertEqual(BROWSER.command("geometry")["blocking"], BROWSER.ways()[self.asked_way],
                         "not the way the address asks for")
        self.enter(t, *WORKED_ENTRIES)
        cells = t.wait_row(24, QUESTION + "?")
        self.assert_screen(cells, results_screen("14.2", FIRST_FIGURES), "first results screen")
        self.enter(t, "n")
        self.assert_ended(t)

    def test_fault_report_and_return_prompt(self):
        screen_tests.Ends.check_fault_report(self, typed_ahead="x")


class Suspending(OtherWays, PageTestCase):
    """The way for a page that is not cross-origin isolated, in a browser
    with JavaScript Promise Integration: the module's stack is suspended
    while the page waits."""

    asked_way = 1


class Replaying(OtherWays, PageTestCase):
    """The way for browsers without JavaScript Promise Integration: every
    wait abandons the run, and the next one replays what came before; and
    a lone Esc, whose wait for what follows is a wait of its own."""

    asked_way = -1

    def test_lone_escape_and_pause(self):
        t = self.started()
        screen_tests.type_at_length_prompt(t, "999{Escape}5")
        t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + "5")
        self.enter(t, "", "0", "14.2", "100", "1")
        t.type("y")
        t.wait_row(15, RETURN_PROMPT)
        self.wait_for_the_pause_to_pass(t)
        self.end_with_key(t, "z")
        self.assert_ended(t)



class Requesting(OtherWays, PageTestCase):
    """The way for a page the service worker controls that is not
    cross-origin isolated, in a browser without JavaScript Promise
    Integration: the program's Worker waits in requests that the service
    worker answers with the keys; and a lone Esc, whose wait for what
    follows is a request that ends at its time."""

    asked_way = -2
    test_lone_escape_and_pause = Replaying.test_lone_escape_and_pause


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(BUILD, "site", "vortano.wasm")):
        print(f"no site in {BUILD}: make web builds it")
        sys.exit(2)
    unittest.main(verbosity=2)
