"""The band view (bands.html) in a real browser: the loop's figures across
the bands drawn and tabulated as the command line's sweep computes them, on
phones and a desktop; a changed entry, a refused one, the design in the
address, the CSV download, offline use, the two languages and the links to
the console page and back.

The figures are checked against the command line's own output: the native
program named by VORTANO_NATIVE (`make test-web` names the build's), else
the site's module under node's WASI; and, whatever runs, against the
worked example's figures.

Run from the source tree: python3 -m tests.web.test_bands (VORTANO_BROWSER
chooses chromium or firefox, VORTANO_WEB_BUILD the web build)."""

import csv
import io
import json
import os
import subprocess
import sys
import time
import unittest

from tests.web.page import BUILD, HERE, Browser

PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
DESKTOP = {"width": 1280, "height": 800}
VIEWPORTS = {"phone portrait": PORTRAIT, "phone landscape": LANDSCAPE, "desktop": DESKTOP}

WORKED = "length=3&conductor=22&power=100&shape=circle&bands=40,20"
WORKED_ARGS = ["--length=3", "--conductor=22", "--power=100", "--shape=circle", "--bands=40,20"]

# The view has computed, drawn and made its CSV; or has refused the entries.
DRAWN = "document.documentElement.dataset.sweep === 'drawn' && document.documentElement.dataset.csv === 'ready'"
REFUSED = "document.documentElement.dataset.sweep === 'rejected'"
CONSOLE_STARTED = "document.documentElement.dataset.blocking !== undefined"

# The cells of a table's body as shown (one language), row by row.
TABLE = ("[...document.querySelectorAll('#{id} tbody tr')]"
         ".map((tr) => [...tr.cells].map((cell) => cell.innerText.trim()))")
# How many pixels of each chart's canvas are drawn on.
INKED = ("[...document.querySelectorAll('#plots canvas')].map((c) => {"
         " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
         " for (let i = 3; i < d.length; i += 4) if (d[i] !== 0) n += 1; return n; })")
# A digest of what the charts show.
CHARTS = ("[...document.querySelectorAll('#plots canvas')].map((c) => {"
          " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let h = 0;"
          " for (let i = 0; i < d.length; i += 1) h = (h * 31 + d[i]) | 0; return h; })")
CSV_BYTES = ("fetch(document.getElementById('csv').href).then((r) => r.arrayBuffer())"
             ".then((b) => Array.from(new Uint8Array(b)))")

BROWSER = None


def setUpModule():
    global BROWSER
    BROWSER = Browser()


def tearDownModule():
    BROWSER.close()


def sweep(args, output_format):
    """The command line's sweep: (status, stdout bytes, stderr text)."""
    native = os.environ.get("VORTANO_NATIVE")
    if native:
        command = [native]
        environment = None
    else:
        command = ["node", "--no-warnings", os.path.join(HERE, "run_wasi.mjs")]
        environment = dict(os.environ, VORTANO_MODULE=os.path.join(BUILD, "site", "vortano.wasm"))
    done = subprocess.run(command + ["--sweep", *args, f"--format={output_format}"], stdin=subprocess.DEVNULL,
                          capture_output=True, env=environment, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"))))


class BandViewTestCase(unittest.TestCase):
    def setUp(self):
        self.b = BROWSER

    def tearDown(self):
        self.assertEqual(self.b.command("errors")["errors"], [], "errors on the page")

    def visit(self, query, viewport=DESKTOP, ready=DRAWN):
        self.b.command("visit", path="bands.html?" + query, viewport=viewport, ready=ready)

    def value(self, expression):
        return self.b.command("evaluate", expression=expression).get("value")

    def wait(self, condition, what):
        for _ in range(150):
            if self.value(condition):
                return
            time.sleep(0.1)
        self.fail(f"{what}: the page shows {self.message()!r}")

    def message(self):
        return self.value("document.getElementById('message').innerText")

    def table(self, table_id="rows"):
        return self.value(TABLE.replace("{id}", table_id))

    def retype(self, selector, text):
        """Selects what a field holds and types over it, as a user does."""
        self.b.command("click", selector=selector)
        self.value(f"document.querySelector({json.dumps(selector)}).select()")
        self.b.command("type", text=text)

    def changed(self, draws):
        """Waits for the next drawing after `draws` drawings."""
        self.wait(f"{DRAWN} && Number(document.documentElement.dataset.draws) > {draws}", "no new drawing")

    def draws(self):
        return int(self.value("document.documentElement.dataset.draws"))

    def assert_rows_are_the_sweeps(self, args, where):
        """The table's rows are the sweep's CSV rows, each figure as the
        command line writes it (the table's first column is the band)."""
        status, output, errors = sweep(args, "csv")
        self.assertEqual(status, 0, errors)
        header, *rows = csv_rows(output)
        # The builder's capacitor is not among the page's entries.
        shown = [i for i, key in enumerate(header) if key not in ("capacitor_tunes", "voltage_margin")]
        marks = {header.index("over_third_wavelength"), header.index("tunable")}
        expected = [[{"yes": "sì", "no": "no"}[row[i]] if i in marks else row[i] for i in shown]
                    for row in rows]
        self.assertEqual([row[1:] for row in self.table()], expected, where)
        self.assertEqual(bytes(self.value(CSV_BYTES)), output, f"{where}: the CSV download")


class Drawing(BandViewTestCase):
    """The worked example's loop on 40 m and 20 m: the plot and the tables
    on every screen, with nothing scrolling sideways."""

    def test_plot_and_tables_on_each_screen(self):
        for name, viewport in VIEWPORTS.items():
            with self.subTest(name):
                self.visit(WORKED, viewport)
                inked = self.value(INKED)
                self.assertEqual(len(inked), 4, f"{name}: charts")
                self.assertTrue(all(n > 1000 for n in inked), f"{name}: blank charts {inked}")
                rows = self.table()
                self.assertEqual([(row[0], row[1]) for row in rows],
                                 [("40 m", "7"), ("40 m", "7.1"), ("40 m", "7.2"),
                                  ("20 m", "14"), ("20 m", "14.175"), ("20 m", "14.35")])
                self.assertEqual([row[:3] for row in self.table("summary")],
                                 [["40 m", "7", "7.2"], ["20 m", "14", "14.35"]])
                layout = self.value(
                    "({scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,"
                    " right: Math.max(...[...document.querySelectorAll('.table-box, #plots, form')]"
                    ".map((e) => e.getBoundingClientRect().right))})")
                self.assertLessEqual(layout["scroll"], layout["width"], f"{name}: the page scrolls sideways")
                self.assertLessEqual(layout["right"], layout["width"], f"{name}: wider than the window")

    def test_tables_read_by_their_headers(self):
        self.visit(WORKED)
        headers = self.value(
            "['rows', 'summary'].map((id) => { const t = document.getElementById(id); return {"
            " caption: t.caption.innerText, columns: [...t.tHead.rows[0].cells].map((c) => [c.tagName, c.scope]),"
            " rowHeaders: [...t.tBodies[0].rows].map((r) => [...r.cells].filter((c) => c.tagName === 'TH')"
            ".map((c) => c.scope))}; })")
        rows, summary = headers
        self.assertIn("3 m", rows["caption"])
        self.assertTrue(summary["caption"])
        self.assertEqual(len(rows["columns"]), 21)
        for table in (rows, summary):
            self.assertEqual({tuple(c) for c in table["columns"]}, {("TH", "col")})
            self.assertEqual(table["rowHeaders"], [["row"]] * len(table["rowHeaders"]))


class Figures(BandViewTestCase):
    """What the view shows and downloads is what the command line's sweep
    writes for the same design, and the address reopens the design."""

    DESIGNS = [
        (WORKED, WORKED_ARGS,
         {"#size": "length", "#size-value": "3", "#shape": "circle", "way": "bands", "bands": ["40", "20"]}),
        ("length=3&conductor=22&power=100&shape=circle&frequencies=14.2,7.1",
         ["--length=3", "--conductor=22", "--power=100", "--shape=circle", "--frequencies=14.2,7.1"],
         {"#frequencies": "14.2,7.1", "way": "list"}),
        ("loop-diameter=1&conductor=15&power=50&shape=circle&from=7&to=7.3&step=0.1",
         ["--loop-diameter=1", "--conductor=15", "--power=50", "--shape=circle", "--from=7", "--to=7.3",
          "--step=0.1"],
         {"#size": "loop-diameter", "#size-value": "1", "#power": "50", "#from": "7", "#to": "7.3", "#step": "0.1",
          "way": "range"}),
        # A power below zero: every row faults at its voltage, the figures before it kept.
        ("length=3&conductor=22&power=-100&shape=circle&frequencies=7,14.2",
         ["--length=3", "--conductor=22", "--power=-100", "--shape=circle", "--frequencies=7,14.2"],
         {"#power": "-100"}),
        ("side=0.4&conductor=10&power=10&shape=octagon&bands=30,12&step=0.04",
         ["--side=0.4", "--conductor=10", "--power=10", "--shape=octagon", "--bands=30,12", "--step=0.04"],
         {"#size": "side", "#shape": "octagon", "#step": "0.04", "bands": ["30", "12"]}),
    ]

    FORM = ("({...Object.fromEntries(['#size', '#size-value', '#conductor', '#power', '#shape', '#from', '#to',"
            " '#step', '#frequencies'].map((s) => [s, document.querySelector(s).value])),"
            " way: document.querySelector('input[name=way]:checked').value,"
            " bands: [...document.querySelectorAll('input[name=band]:checked')].map((b) => b.value)})")

    def test_worked_example_figures(self):
        self.visit("length=3&conductor=22&power=100&shape=circle&frequencies=14.2,7.1")
        rows = {row[1]: row for row in self.table()}
        # Frequency, then efficiency (per cent) and bandwidth (kHz).
        self.assertEqual((rows["14.2"][4], rows["14.2"][9]), ("65.36819", "17.04867"))
        self.assertEqual((rows["7.1"][4], rows["7.1"][9]), ("14.29806", "4.87147"))

    def test_what_the_address_leaves_out_is_the_worked_examples(self):
        self.visit("bands=40,20")
        self.assertEqual(self.value("location.search"), "?" + WORKED)
        self.assert_rows_are_the_sweeps(WORKED_ARGS, "the worked example's loop")

    def test_designs_as_the_command_line_computes_them(self):
        for query, args, form in self.DESIGNS:
            with self.subTest(query):
                self.visit(query)
                self.assert_rows_are_the_sweeps(args, query)
                shown = self.value(self.FORM)
                self.assertEqual({name: shown[name] for name in form}, form, "the form")
                self.assertEqual(self.value("location.search"), "?" + query, "the address")


class Changes(BandViewTestCase):
    """A changed entry redraws and updates the address; a refused one tells
    why and keeps the last good plot and table."""

    def test_changed_entries_redraw(self):
        self.visit(WORKED)
        charts = self.value(CHARTS)
        draws = self.draws()
        self.retype("#power", "50")
        self.changed(draws)
        self.assertIn("power=50", self.value("location.search"))
        self.assert_rows_are_the_sweeps([a.replace("--power=100", "--power=50") for a in WORKED_ARGS], "50 W")
        self.assertNotEqual(self.value(CHARTS), charts, "the plot was not drawn again")
        # A band more, and then the frequencies as a list.
        draws = self.draws()
        self.b.command("click", selector="input[name=band][value='30']")
        self.changed(draws)
        self.assertIn("bands=40,30,20", self.value("location.search"))
        self.assertEqual(len(self.table()), 9)
        draws = self.draws()
        self.b.command("click", selector="input[name=way][value='list']")
        self.retype("#frequencies", "3.6")
        self.changed(draws)
        self.wait("document.querySelectorAll('#rows tbody tr').length === 1", "one frequency")
        self.assertTrue(self.value("location.search").endswith("&frequencies=3.6"))
        self.assertEqual(self.table()[0][1], "3.6")

    def test_refused_entries_keep_the_last_plot(self):
        cases = [
            ("a conductor that is no number", "#conductor", "abc",
             ["--length=3", "--conductor=abc", "--power=100", "--shape=circle", "--bands=40,20"]),
            ("a negative step", "#step", "-1",
             ["--length=3", "--conductor=22", "--power=100", "--shape=circle", "--bands=40,20", "--step=-1"]),
        ]
        for name, selector, text, args in cases:
            with self.subTest(name):
                self.visit(WORKED)
                rows = self.table()
                self.retype(selector, text)
                self.wait(REFUSED, "not refused")
                status, _, errors = sweep(args, "json")
                self.assertEqual(status, 2)
                self.assertIn(errors.splitlines()[0], self.message())
                self.assertEqual(self.table(), rows, "the last good table")
                self.assertEqual(len(self.value(INKED)), 4, "the last good plot")
                self.assertIn(text, self.value("decodeURIComponent(location.search)"), "the address")
        # A value with control characters, escaped as the command line
        # escapes them: one line, the whole value.
        for query, shown in (("length=a%0Ab", "'a\\nb'"), ("length=%1B%5B31mred", "'\\x1B[31mred'")):
            self.visit(query + "&conductor=22&power=100&shape=circle&bands=40,20", ready=REFUSED)
            self.assertEqual(self.message(), f"Valori non accettati: vortano: --length: {shown} is not a number")
        # Far more rows than the page draws: it says so and computes nothing.
        self.visit("length=3&conductor=22&power=100&shape=circle&from=1&to=30&step=0.0001", ready=REFUSED)
        self.assertIn("Troppe frequenze per la pagina: 290001,", self.message())

    def test_addresses_of_more_rows_than_the_page_draws(self):
        """Forms of a number a quick reading gets wrong, and a band named
        again and again: the sweep counts them exactly and the page says
        so, in its own words, drawing nothing."""
        loop = "length=3&conductor=22&power=100&shape=circle"
        cases = [
            ("from=1&to=100000&step=1D0", 100000),
            ("from=1&to=100000&step=%26H1", 100000),
            ("from=1&to=100000&step=1%200", 10000),
            ("bands=" + ",".join(["20"] * 50) + "&step=0.001", 17550),
            ("bands=" + ",".join(["20"] * 333333), 999999),
        ]
        for query, rows in cases:
            with self.subTest(query[:40], rows=rows):
                self.visit(f"{loop}&{query}", ready=REFUSED)
                self.assertEqual(self.message(), f"Troppe frequenze per la pagina: {rows}, al massimo 2000. "
                                 "La riga di comando (vortano --sweep) ne calcola di più.")
                self.assertEqual(self.table(), [])
                self.assertIsNone(self.value("document.documentElement.dataset.draws ?? null"))

    def test_a_refused_address_then_a_good_entry(self):
        self.visit("length=3&conductor=abc&power=100&shape=circle&bands=40,20", ready=REFUSED)
        self.assertEqual(self.table(), [])
        self.retype("#conductor", "22")
        self.wait(DRAWN, "not drawn")
        self.assertEqual(len(self.table()), 6)


class OfflineLanguagesAndLinks(BandViewTestCase):
    def test_offline_after_one_visit(self):
        # A browser of its own, which has seen no page of the site before.
        self.b = Browser()
        try:
            self.visit(WORKED)
            self.wait("navigator.serviceWorker.controller !== null", "no service worker")
            self.b.command("server", running=False)
            self.b.command("revisit", ready=DRAWN)
            self.assertEqual(len(self.table()), 6)
            self.assertTrue(all(n > 1000 for n in self.value(INKED)))
            self.assertEqual(bytes(self.value(CSV_BYTES)), sweep(WORKED_ARGS, "csv")[1])
            self.assertEqual(self.b.command("errors")["errors"], [], "errors on the page")
        finally:
            self.b.close()
            self.b = BROWSER

    def test_languages(self):
        self.visit(WORKED)
        self.value("localStorage.removeItem('vortano.language')")
        try:
            self.check_languages()
        finally:
            self.value("localStorage.removeItem('vortano.language')")

    def check_languages(self):
        visible = "document.body.innerText"
        self.b.command("revisit", ready=DRAWN)
        text = self.value(visible)
        self.assertEqual(self.value("document.title"), "vortano: la loop sulle bande")
        self.assertIn("Le figure per frequenza", text)
        self.assertIn("Efficienza", text)
        self.assertNotIn("Efficiency", text)
        self.b.command("click", selector="#language")
        text = self.value(visible)
        self.assertIn("The figures by frequency", text)
        self.assertIn("Efficiency", text)
        self.assertNotIn("Efficienza", text)
        self.assertEqual(self.value("document.querySelector('#size option').textContent"), "Conductor length, m")
        self.assertEqual(self.value("document.documentElement.lang"), "en")
        self.assertEqual(self.value("document.title"), "vortano: the loop across the bands")
        # The choice stays, for this view and for the console page.
        self.b.command("revisit", ready=DRAWN)
        self.assertEqual(self.value("document.documentElement.lang"), "en")
        self.assertEqual(self.value("document.title"), "vortano: the loop across the bands")
        self.b.command("follow", selector="#console-link", ready=CONSOLE_STARTED)
        self.assertEqual(self.value("document.documentElement.lang"), "en")
        self.assertEqual(self.value("document.title"), "vortano: a magnetic loop antenna calculator")

    def test_links_between_the_pages(self):
        self.b.command("visit", path="", ready=CONSOLE_STARTED)
        self.b.command("follow", selector="#bands-link", ready=DRAWN)
        self.assertEqual(self.value("location.pathname"), "/bands.html")
        self.assertEqual(len(self.table()), 27, "every band's edges and centre")
        self.b.command("follow", selector="#console-link", ready=CONSOLE_STARTED)
        self.assertEqual(self.value("location.pathname"), "/")


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(BUILD, "site", "vortano.wasm")):
        print(f"no site in {BUILD}: make web builds it")
        sys.exit(2)
    unittest.main(verbosity=2)
