"""The site on a plain static host (no headers of cross-origin isolation),
visited for the first time in a browser without JavaScript Promise
Integration, as Safari over plain http:// or an older browser finds it: the
console runs the one way such a page allows, and after a long session its
keys still arrive, each where it was typed; the band view draws its
figures, which need no waiting for keys.

Run from the source tree: python3 -m tests.web.test_plain_host
(VORTANO_BROWSER chooses chromium or firefox, VORTANO_WEB_BUILD the web
build)."""

import os
import sys
import unittest

from tests.e2e.screen_tests import ProgramTestCase
from tests.e2e.screens import (FIRST_FIGURES, LENGTH_PROMPT, QUESTION, WORKED_ENTRIES, results_screen,
                               summary_line)
from tests.web.page import BUILD, Browser, Page


BANDS_DRAWN = ("document.documentElement.dataset.sweep === 'drawn' && "
               "document.documentElement.dataset.csv === 'ready'")
# The cells of the band view's table, row by row.
# Each row of the band view's table by its columns' keys (the sweep's names).
BANDS_ROWS = ("(() => { const t = document.getElementById('rows');"
              " const keys = [...t.tHead.rows[0].cells].map((c) => c.dataset.key);"
              " return [...t.tBodies[0].rows].map((r) => Object.fromEntries([...r.cells]"
              ".map((c, i) => [keys[i], c.innerText.trim()]))); })()")
# The repeat passes of the long session, each at a frequency of its own.
PASSES = 40


class FirstVisit(ProgramTestCase):
    def setUp(self):
        # A browser of its own, a fresh profile: the site never seen, no
        # service worker to make a load isolated.
        self.browser = Browser(jspi=False)
        self.addCleanup(self.browser.close)

    def tearDown(self):
        self.assertEqual(self.browser.command("errors")["errors"], [], "errors on the page")

    def test_console_way_and_a_long_session(self):
        page = Page(self.browser)
        page.wait_row(6, LENGTH_PROMPT)
        self.assertFalse(self.browser.evaluate("typeof WebAssembly.Suspending === 'function'"),
                         "the browser still has JavaScript Promise Integration")
        geometry = self.browser.command("geometry")
        self.assertFalse(geometry["isolated"], "isolated on a first visit to a plain host")
        # Neither the Worker's way (no isolation) nor the suspending one (no
        # JSPI): the last of the page's ways, which every browser allows.
        self.assertEqual(geometry["blocking"], self.browser.ways()[-1])

        self.enter(page, *WORKED_ENTRIES)
        cells = page.wait_row(24, QUESTION + "?")
        self.assert_screen(cells, results_screen("14.2", FIRST_FIGURES), "the first results")
        for i in range(PASSES):
            frequency = f"{7 + i % 20}.{1 + i % 9}"
            self.enter(page, "s", frequency)
            page.wait_for(lambda rows, f=frequency: rows[5] == summary_line(f) and rows[23] == QUESTION + "?",
                          timeout=30, what=f"pass {i + 1}'s results at {frequency} MHz")
        self.enter(page, "n")
        self.assertTrue(page.wait_ended(timeout=30), "the program did not end")

    def test_band_view(self):
        self.browser.command("visit", path="bands.html?length=3&conductor=22&power=100&shape=circle"
                             "&frequencies=14.2,7.1", ready=BANDS_DRAWN)
        self.assertFalse(self.browser.evaluate("crossOriginIsolated"), "isolated on a first visit to a plain host")
        rows = {row["frequency_mhz"]: row for row in self.browser.evaluate(BANDS_ROWS)}
        # The efficiency (per cent) and bandwidth (kHz), as the console
        # computes them.
        for frequency, figures in [("14.2", ("65.36819", "17.04867")), ("7.1", ("14.29806", "4.87147"))]:
            row = rows[frequency]
            self.assertEqual((row["efficiency_percent"], row["bandwidth_khz"]), figures, frequency)


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(BUILD, "site", "vortano.wasm")):
        print(f"no site in {BUILD}: make web builds it")
        sys.exit(2)
    unittest.main(verbosity=2)
