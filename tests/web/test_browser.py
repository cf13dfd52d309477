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
from tests.e2e.screens import (FIRST_FIGURES, LENGTH_LABEL, LENGTH_PROMPT, PROMPT_MARK, QUESTION,
                               RETURN_PROMPT, WORKED_ENTRIES, entry_screen, function_key_line,
                               results_screen)
from tests.web.page import BUILD, Browser, Page

BROWSER = None


def setUpModule():
    global BROWSER
    BROWSER = Browser()


def tearDownModule():
    BROWSER.close()


class PageTestCase(ProgramTestCase):
    query = ""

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


class OtherWays:
    """What the ways other than the Worker's must do as well: the worked
    example, and the return prompt's pause with keys typed before it and
    during it, none of which ends its wait."""

    def test_worked_example(self):
        t = self.started()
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

    query = "?blocking=suspend"


class Replaying(OtherWays, PageTestCase):
    """The way for browsers without JavaScript Promise Integration: every
    wait abandons the run, and the next one replays what came before; and
    a lone Esc, whose wait for what follows is a wait of its own."""

    query = "?blocking=replay"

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


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(BUILD, "site", "vortano.wasm")):
        print(f"no site in {BUILD}: make web builds it")
        sys.exit(2)
    unittest.main(verbosity=2)
