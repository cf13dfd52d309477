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
import math
import os
import subprocess
import sys
import time
import unittest

from tests.web.page import BUILD, HERE, Browser

PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
SMALL_PORTRAIT = {"width": 360, "height": 640, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
DESKTOP = {"width": 1280, "height": 800}
VIEWPORTS = {"phone portrait": PORTRAIT, "small phone portrait": SMALL_PORTRAIT, "phone landscape": LANDSCAPE,
             "desktop": DESKTOP}

WORKED = "length=3&conductor=22&power=100&shape=circle&bands=40,20"
WORKED_ARGS = ["--length=3", "--conductor=22", "--power=100", "--shape=circle", "--bands=40,20"]
# The worked example's loop with a capacitor of 7 to 250 pF rated 10 kV.
WITH_CAPACITOR = WORKED + "&capacitor=7-250&capacitor-rating=10"

# The view has computed, drawn and made its CSV; or has refused the entries.
DRAWN = "document.documentElement.dataset.sweep === 'drawn' && document.documentElement.dataset.csv === 'ready'"
REFUSED = "document.documentElement.dataset.sweep === 'rejected'"
CONSOLE_STARTED = "document.documentElement.dataset.blocking !== undefined"
# The plot and the tables that are shown greyed.
GREY = ("['plan', 'plots', 'rows', 'summary'].filter((id) => { const s = getComputedStyle("
        "document.getElementById(id).closest('#plan, #plots, .table-box'));"
        " return Number(s.opacity) < 0.6 && s.filter.includes('grayscale'); })")

# The cells of a table's body as shown (one language), row by row.
TABLE = ("[...document.querySelectorAll('#{id} tbody tr')]"
         ".map((tr) => [...tr.cells].map((cell) => cell.innerText.trim()))")
# The same, each row by its columns' keys (the sweep's names).
KEYED = ("(() => { const t = document.getElementById('{id}');"
         " const keys = [...t.tHead.rows[0].cells].map((c) => c.dataset.key);"
         " return [...t.tBodies[0].rows].map((r) => Object.fromEntries([...r.cells]"
         ".map((c, i) => [keys[i], c.innerText.trim()]))); })()")
# The headers of the rows' table as shown, by key.
HEADERS = ("[...document.querySelectorAll('#rows thead th')]"
           ".map((th) => [th.dataset.key, th.innerText.replace(/\\s+/g, ' ').trim()])")
# What the window shows of each control and line of text that must not be
# cut off: its box, and the part of it that no box around it hides.
CUT_OFF = """(() => {
  const width = document.documentElement.clientWidth;
  const shown = (e) => e.getClientRects().length > 0;
  return [...document.querySelectorAll('#design input, #design select, #design label, #design legend,'
      + ' .top button, .top a, #csv, #message, #plan li, #plots .u-legend tr')].filter(shown).flatMap((e) => {
    const box = e.getBoundingClientRect();
    let left = 0, right = width;
    for (let a = e.parentElement; a !== null; a = a.parentElement) {
      if (getComputedStyle(a).overflowX === 'visible') continue;
      const r = a.getBoundingClientRect();
      left = Math.max(left, r.left);
      right = Math.min(right, r.right);
    }
    const clipped = box.left < left - 0.5 || box.right > right + 0.5 || e.scrollWidth > e.clientWidth + 1
      && !['SELECT', 'INPUT'].includes(e.tagName) && getComputedStyle(e).overflowX !== 'visible';
    return clipped ? [(e.id || e.tagName) + ': ' + e.innerText.slice(0, 40)] : [];
  });
})()"""
# How many pixels of each chart's canvas are drawn on.
INKED = ("[...document.querySelectorAll('#plots canvas')].map((c) => {"
         " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
         " for (let i = 3; i < d.length; i += 4) if (d[i] !== 0) n += 1; return n; })")
# A digest of what the charts show.
CHARTS = ("[...document.querySelectorAll('#plots canvas')].map((c) => {"
          " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let h = 0;"
          " for (let i = 0; i < d.length; i += 1) h = (h * 31 + d[i]) | 0; return h; })")
# The on-screen keys' labels of the console page as shown.
KEY_LABELS = ("[...document.querySelectorAll('#keys button[data-key]')].map((b) => [...b.childNodes]"
              ".filter((n) => n.nodeType === Node.TEXT_NODE || getComputedStyle(n).display !== 'none')"
              ".map((n) => n.textContent).join(''))")
SCREEN_KEY_LABELS = {
    "it": ["Invio ↵", "Esc", "⌫", "Canc", "←", "→", "Inizio", "Fine", "Ins", "Tab ⇥", "Ctrl+T", "Ctrl+C"],
    "en": ["Enter ↵", "Esc", "⌫", "Del", "←", "→", "Home", "End", "Ins", "Tab ⇥", "Ctrl+T", "Ctrl+C"],
}
CONSOLE_TITLES = {"it": "vortano: calcolo di antenne loop magnetiche", "en": "vortano: magnetic loop antenna calculator"}
BAND_VIEW_TITLES = {"it": "vortano: la loop sulle bande", "en": "vortano: the loop across the bands"}
FIGURES_CAPTION = {"it": "Le figure per frequenza", "en": "The figures by frequency"}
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
        command = ["node", "--no-warnings", "--single-threaded-gc", os.path.join(HERE, "run_wasi.mjs")]
        environment = dict(os.environ, VORTANO_MODULE=os.path.join(BUILD, "site", "vortano.wasm"))
    done = subprocess.run(command + ["--sweep", *args, f"--format={output_format}"], stdin=subprocess.DEVNULL,
                          capture_output=True, env=environment, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"))))


class BandViewTestCase(unittest.TestCase):
    maxDiff = None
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

    def keyed(self, table_id="rows"):
        return self.value(KEYED.replace("{id}", table_id))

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
        """The table's rows are the sweep's CSV rows, every column of them,
        each figure as the command line writes it and each mark in the
        page's words (the table has the band besides)."""
        status, output, errors = sweep(args, "csv")
        self.assertEqual(status, 0, errors)
        header, *rows = csv_rows(output)
        # Which model made the rows, and its resistances' unit, the view says
        # once, over the plot.
        said_once = [i for i, key in enumerate(header) if key in ("model", "resistance_unit")]
        header = [key for i, key in enumerate(header) if i not in said_once]
        rows = [[value for i, value in enumerate(row) if i not in said_once] for row in rows]
        marks = {"yes": "sì", "no": "no"} if self.value("document.documentElement.lang") == "it" else {}
        shown = [{key: value for key, value in row.items() if key != "band"} for row in self.keyed()]
        # A column the view leaves out is one the sweep left empty.
        left_out = [key for key in header if shown and key not in shown[0]]
        expected = [{key: marks.get(value, value) for key, value in zip(header, row) if key not in left_out}
                    for row in rows]
        self.assertEqual(shown, expected, where)
        for key in left_out:
            self.assertEqual({row[header.index(key)] for row in rows}, {""}, f"{where}: {key} left out")
        self.assertEqual(bytes(self.value(CSV_BYTES)), output, f"{where}: the CSV download")


class Drawing(BandViewTestCase):
    """The worked example's loop on 40 m and 20 m: the plot and the tables
    on every screen, with nothing scrolling sideways."""

    def test_plot_and_tables_on_each_screen(self):
        for name, viewport in VIEWPORTS.items():
            with self.subTest(name):
                self.visit(WITH_CAPACITOR, viewport)
                inked = self.value(INKED)
                self.assertEqual(len(inked), 4, f"{name}: charts")
                self.assertTrue(all(n > 1000 for n in inked), f"{name}: blank charts {inked}")
                rows = self.table()
                self.assertEqual([(row[0], row[1]) for row in rows],
                                 [("40 m", "7"), ("40 m", "7.1"), ("40 m", "7.2"),
                                  ("20 m", "14"), ("20 m", "14.175"), ("20 m", "14.35")])
                self.assertEqual([row[:3] for row in self.table("summary")],
                                 [["40 m", "7", "7.2"], ["20 m", "14", "14.35"]])
                for language in ("it", "en"):
                    if self.value("document.documentElement.lang") != language:
                        self.b.command("click", selector="#language")
                    self.assert_fits(f"{name}, {language}")
                self.b.command("click", selector="#language")
                self.value("localStorage.removeItem('vortano.language')")

    def assert_fits(self, where):
        """Nothing scrolls the page sideways, nothing is wider than the
        window, and no control or line of the view is cut off."""
        layout = self.value(
            "({scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,"
            " right: Math.max(...[...document.querySelectorAll('.table-box, #plots, form, .plan')]"
            ".map((e) => e.getBoundingClientRect().right))})")
        self.assertLessEqual(layout["scroll"], layout["width"], f"{where}: the page scrolls sideways")
        self.assertLessEqual(layout["right"], layout["width"], f"{where}: wider than the window")
        self.assertEqual(self.value(CUT_OFF), [], f"{where}: cut off")
        # Each box of the form has its fields at its top, under its title,
        # however high the box beside it.
        gaps = self.value("[...document.querySelectorAll('#design fieldset')].map((box) =>"
                          " box.querySelector('.field, .ways').getBoundingClientRect().top"
                          " - box.querySelector('legend').getBoundingClientRect().bottom)")
        self.assertTrue(all(gap < 16 for gap in gaps), f"{where}: room above the fields {gaps}")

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

    def test_columns_a_builder_reads_first(self):
        """The band and the frequency, then efficiency, bandwidth,
        corrected capacitance, peak voltage and current; each header with
        its unit, a voltage or a current saying what it measures."""
        self.visit(WITH_CAPACITOR)
        self.b.command("click", selector="#language")
        self.value("localStorage.removeItem('vortano.language')")
        headers = self.value(HEADERS)
        self.assertEqual([key for key, _ in headers[:10]],
                         ["band", "frequency_mhz", "efficiency_percent", "bandwidth_khz", "corrected_capacitance_pf",
                          "capacitor_peak_kv", "current_rms_a", "tunable", "capacitor_tunes", "voltage_margin"])
        shown = dict(headers)
        for key, text in [("frequency_mhz", "Frequency MHz"), ("efficiency_percent", "Efficiency %"),
                          ("bandwidth_khz", "Bandwidth kHz"), ("corrected_capacitance_pf", "Corrected capacitance pF"),
                          ("capacitor_peak_kv", "Capacitor voltage, peak kV"),
                          ("capacitor_rms_kv", "Capacitor voltage, RMS kV"), ("current_rms_a", "Loop current, RMS A"),
                          ("radiation_resistance", "Radiation resistance milliohm"),
                          ("voltage_kv", "RF voltage at the capacitor kV, √(P·X·Q)"),
                          ("voltage_margin", "Voltage margin rating ÷ peak")]:
            self.assertEqual(shown[key], text)
        # The first columns stay where they are as the rest scrolls sideways
        # inside its box, on a phone.
        self.visit(WORKED, PORTRAIT)
        where = ("(() => { const box = document.querySelector('.table-box'); const row = box.querySelector('tbody tr');"
                 " return {box: box.getBoundingClientRect().left, scroll: box.scrollLeft,"
                 " cells: [...row.cells].slice(0, 3).map((c) => c.getBoundingClientRect().left)}; })()")
        before = self.value(where)
        self.value("document.querySelector('.table-box').scrollLeft = 300")
        after = self.value(where)
        self.assertGreater(after["scroll"], 200, "the table does not scroll inside its box")
        self.assertEqual(after["cells"][:2], before["cells"][:2], "the band and the frequency moved")
        self.assertLess(after["cells"][2], before["cells"][2] - 200, "the figures did not scroll")
        self.assertEqual(self.value("document.documentElement.scrollLeft"), 0, "the page scrolled")

    def test_bandwidth_on_a_logarithmic_axis(self):
        """Every band's bandwidth has room: its chart's axis spaces equal
        ratios equally."""
        self.visit("length=3&conductor=22&power=100&shape=circle&bands=160,80,40,20,10")
        widths = sorted(float(row["bandwidth_khz"]) for row in self.keyed())
        low, middle, high = widths[0], widths[len(widths) // 2], widths[-1]
        at = self.value(
            "(() => { const chart = window.vortanoPlot.charts[1];"
            f" return [{low}, {middle}, {high}].map((v) => chart.valToPos(v, 'y')); }})()")
        self.assertAlmostEqual((at[0] - at[1]) / (at[1] - at[2]),
                               math.log(middle / low) / math.log(high / middle), places=3)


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
        rows = {row["frequency_mhz"]: row for row in self.keyed()}
        self.assertEqual((rows["14.2"]["efficiency_percent"], rows["14.2"]["bandwidth_khz"]), ("65.36819", "17.04867"))
        self.assertEqual((rows["7.1"]["efficiency_percent"], rows["7.1"]["bandwidth_khz"]), ("14.29806", "4.87147"))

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


class Plan(BandViewTestCase):
    """The tuning plan, above the plot, says what the command line's plan
    says: the capacitance the loop needs and its ratio, the highest peak
    voltage and current, what cannot be tuned, and what the builder's
    capacitor tunes of each band with what margin."""

    DESIGNS = [
        # The worked example's loop over 40 to 10 m, and a capacitor that
        # tunes only the upper bands, rated for less than 40 m needs.
        ("length=3&conductor=22&power=100&shape=circle&bands=40,30,20,17,15,12,10&capacitor=20-250"
         "&capacitor-rating=7",
         ["--length=3", "--conductor=22", "--power=100", "--shape=circle", "--bands=40,30,20,17,15,12,10",
          "--capacitor=20-250", "--capacitor-rating=7"]),
        # A circle 3 m across of 12 mm tube: it cannot be tuned from 9.75
        # MHz up, 30 m among it.
        ("loop-diameter=3&conductor=12&power=100&shape=circle&bands=40,30,20",
         ["--loop-diameter=3", "--conductor=12", "--power=100", "--shape=circle", "--bands=40,30,20"]),
        # A capacitor that tunes part of a band, over steps.
        ("length=3&conductor=22&power=100&shape=circle&bands=40&step=0.05&capacitor=7-210",
         ["--length=3", "--conductor=22", "--power=100", "--shape=circle", "--bands=40", "--step=0.05",
          "--capacitor=7-210"]),
        # No row computes: the plan says so.
        ("length=3&conductor=22&power=-100&shape=circle&frequencies=7,14.2",
         ["--length=3", "--conductor=22", "--power=-100", "--shape=circle", "--frequencies=7,14.2"]),
    ]

    LINES = "[...document.querySelectorAll('#plan li')].map((li) => li.innerText.trim())"

    def test_plan_as_the_command_line_gives_it(self):
        for query, args in self.DESIGNS:
            with self.subTest(query):
                self.visit(query, PORTRAIT)
                self.b.command("click", selector="#language")
                self.value("localStorage.removeItem('vortano.language')")
                status, output, errors = sweep(args, "json")
                self.assertEqual(status, 0, errors)
                plan = json.loads(output)["plan"]
                lines = self.value(self.LINES)
                self.assert_plan(plan, lines, query)
                self.assert_rows_are_the_sweeps(args, query)
                order = self.value("['plan', 'plots', 'rows'].map((id) => document.getElementById(id)"
                                   ".getBoundingClientRect().top)")
                self.assertEqual(order, sorted(order), "the plan, the plot, the tables")
                self.assertEqual(self.value("location.search"), "?" + query)

    def assert_plan(self, plan, lines, where):
        text = "\n".join(lines)
        if plan["min_corrected_capacitance_pf"]:
            self.assertIn(f"{plan['min_corrected_capacitance_pf']} to {plan['max_corrected_capacitance_pf']} pF, "
                          f"a ratio of {plan['capacitance_ratio']}:1", lines[0], where)
        else:
            self.assertEqual(lines[0], "No frequency can be tuned", where)
        if plan["max_capacitor_peak_kv"]:
            self.assertIn(f"Highest peak voltage {plan['max_capacitor_peak_kv']} kV, at "
                          f"{plan['max_capacitor_peak_mhz']} MHz", text, where)
            self.assertIn(f"Highest current {plan['max_current_rms_a']} A RMS", text, where)
        if plan["not_tunable"]:
            self.assertIn(f"Cannot be tuned from {plan['not_tunable_from_mhz']} MHz up", text, where)
        else:
            self.assertNotIn("Cannot be tuned", text, where)
        for band in plan["bands"] if plan["capacitor"] else []:
            name = f"{band['band']} m" if band["band"] is not None else f"{band['from_mhz']}–{band['to_mhz']} MHz"
            [line] = [line for line in lines if line.startswith(name + ":")]
            coverage = {"whole": "tunes the whole band", "none": "does not tune it", None: "",
                        "part": f"tunes {band['tuned_from_mhz']} to {band['tuned_to_mhz']} MHz"}
            self.assertIn(coverage[band["coverage"]], line, where)
            if band["least_margin"]:
                self.assertIn(band["least_margin"], line, where)
                self.assertEqual("it will arc" in line, float(band["least_margin"]) < 1, line)
        if plan["faults"]:
            self.assertIn(f"{plan['faults']} frequencies with a fault, left out", text, where)

    def test_capacitor_entry(self):
        """The builder's capacitor typed in the form: the plan tells what it
        tunes, the address keeps it, and one the sweep refuses greys the
        plan with the sweep's own message."""
        self.visit(WORKED)
        self.assertNotIn("Il tuo condensatore", self.value("document.getElementById('plan').innerText"))
        self.retype("#capacitor", "7-250")
        self.retype("#capacitor-rating", "10")
        self.wait(f"{DRAWN} && location.search === {json.dumps('?' + WITH_CAPACITOR)}", "not drawn with the capacitor")
        args = WORKED_ARGS + ["--capacitor=7-250", "--capacitor-rating=10"]
        plan = json.loads(sweep(args, "json")[1])["plan"]
        self.b.command("click", selector="#language")
        self.value("localStorage.removeItem('vortano.language')")
        self.assert_plan(plan, self.value(self.LINES), "7-250 pF, 10 kV")
        self.assert_rows_are_the_sweeps(args, "7-250 pF, 10 kV")
        status, _, errors = sweep(WORKED_ARGS + ["--capacitor=250-7", "--capacitor-rating=10"], "json")
        self.assertEqual(status, 2)
        self.retype("#capacitor", "250-7")
        said = errors.splitlines()[0]
        self.wait(f"{REFUSED} && document.getElementById('message').innerText.includes({json.dumps(said)})",
                  "not refused")
        self.assertIn("plan", self.value(GREY))
        self.assertEqual(self.value("location.search"), "?" + WITH_CAPACITOR)
        # The address reopens the design with its capacitor.
        self.visit(WITH_CAPACITOR)
        self.assertEqual(self.value("[document.getElementById('capacitor').value,"
                                    " document.getElementById('capacitor-rating').value]"), ["7-250", "10"])


class Models(BandViewTestCase):
    """The model in a field of its own: the physics model's rows as the
    command line gives them, the fields only it knows shown with it alone,
    kept in the address, and a line that says which model drew the plot and
    in what unit its resistances are."""

    PHYSICS = (WORKED + "&model=physics&material=aluminium&turns=2&turn-spacing=50&capacitor-q=1000"
               "&extra-loss=0.01")
    PHYSICS_ARGS = WORKED_ARGS + ["--model=physics", "--material=aluminium", "--turns=2", "--turn-spacing=50",
                                  "--capacitor-q=1000", "--extra-loss=0.01"]
    FIELDS = ("Object.fromEntries(['model', 'material', 'turns', 'turn-spacing', 'capacitor-q', 'extra-loss']"
              ".map((id) => [id, [document.getElementById(id).value,"
              " document.getElementById(id).getClientRects().length > 0]]))")
    DRAWN_BY = "[document.getElementById('drawn-by').dataset.model, document.getElementById('drawn-by').innerText]"

    def resistance_header(self):
        return dict(self.value(HEADERS))["radiation_resistance"]

    def choose_model(self, model):
        self.value("(() => { const s = document.getElementById('model'); s.value = " + json.dumps(model) + ";"
                   " s.dispatchEvent(new Event('change', { bubbles: true })); })()")

    def test_the_physics_model_from_the_address_and_back_to_the_screens(self):
        self.visit(self.PHYSICS, PORTRAIT)
        if self.value("document.documentElement.lang") != "en":
            self.b.command("click", selector="#language")
        self.assertEqual(self.value(self.FIELDS), {
            "model": ["physics", True], "material": ["aluminium", True], "turns": ["2", True],
            "turn-spacing": ["50", True], "capacitor-q": ["1000", True], "extra-loss": ["0.01", True]})
        self.assert_rows_are_the_sweeps(self.PHYSICS_ARGS, "physics")
        self.assertEqual(self.value(self.DRAWN_BY), ["physics", "Figures from the physics model (resistances in ohm)"])
        self.assertIn("ohm", self.resistance_header())
        self.assertNotIn("milliohm", self.resistance_header())
        self.assert_fits_the_phone()
        self.assertEqual(self.value("location.search"), "?" + self.PHYSICS)
        # A value the physics model refuses: its own message, the address kept.
        self.retype("#turns", "0")
        status, _, errors = sweep(WORKED_ARGS + ["--model=physics", "--turns=0"], "json")
        self.assertEqual(status, 2)
        said = errors.splitlines()[0]
        self.wait(f"{REFUSED} && document.getElementById('message').innerText.includes({json.dumps(said)})",
                  "not refused")
        self.assertEqual(self.value("location.search"), "?" + self.PHYSICS)
        # Back to the screen's formulas: its fields hidden and left out of the
        # sweep and the address, the screen's rows and units.
        draws = self.draws()
        self.choose_model("screen")
        self.changed(draws)
        self.assertEqual(self.value("location.search"), "?" + WORKED)
        self.assertEqual([shown for _, shown in self.value(self.FIELDS).values()],
                         [True, False, False, False, False, False])
        self.assert_rows_are_the_sweeps(WORKED_ARGS, "screen")
        self.assertEqual(self.value(self.DRAWN_BY)[0], "screen")
        self.assertIn("hundredths of an ohm", self.value(self.DRAWN_BY)[1])
        self.assertIn("milliohm", self.resistance_header())
        self.b.command("click", selector="#language")
        self.assertIn("formule dello schermo", self.value(self.DRAWN_BY)[1])
        self.value("localStorage.removeItem('vortano.language')")

    def assert_fits_the_phone(self):
        self.assertEqual(self.value(CUT_OFF), [], "cut off")
        layout = self.value("[document.documentElement.scrollWidth, document.documentElement.clientWidth]")
        self.assertLessEqual(layout[0], layout[1], "the page scrolls sideways")


class Changes(BandViewTestCase):
    """A changed entry redraws and updates the address; a refused one tells
    why over the last good plot and table, greyed, and leaves the address
    at the last design accepted."""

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
                self.visit(WORKED, PORTRAIT)
                rows = self.table()
                self.retype(selector, text)
                self.wait(REFUSED, "not refused")
                status, _, errors = sweep(args, "json")
                self.assertEqual(status, 2)
                self.assertIn(errors.splitlines()[0], self.message())
                self.assertEqual(self.table(), rows, "the last good table")
                self.assertEqual(len(self.value(INKED)), 4, "the last good plot")
                self.assert_greyed(errors.splitlines()[0])
                self.assertEqual(self.value("location.search"), "?" + WORKED, "the address")
                # Put right, the design is drawn anew, no longer greyed.
                self.retype(selector, {"#conductor": "22", "#step": "0.05"}[selector])
                self.wait(f"{DRAWN} && !document.getElementById('results').classList.contains('refused')",
                          "not drawn again")
                self.assertEqual(self.value(GREY), [], "still greyed")
        # A value with control characters, escaped as the command line
        # escapes them: one line, the whole value.
        for query, shown in (("length=a%0Ab", "'a\\nb'"), ("length=%1B%5B31mred", "'\\x1B[31mred'")):
            self.visit(query + "&conductor=22&power=100&shape=circle&bands=40,20", ready=REFUSED)
            self.assertEqual(self.message(), f"Valori non accettati: vortano: --length: {shown} is not a number")
        # Far more rows than the page draws: it says so and computes nothing.
        self.visit(WORKED)
        self.b.command("click", selector="input[name=way][value='range']")
        self.retype("#from", "1")
        self.retype("#to", "30")
        self.retype("#step", "0.0001")
        self.wait(f"{REFUSED} && document.getElementById('message').innerText.includes('Troppe frequenze')",
                  "not refused")
        self.assert_greyed("Troppe frequenze")
        self.assertEqual(self.value("location.search"), "?" + WORKED, "the address")
        # An address with as many says so too, with nothing to grey.
        self.visit("length=3&conductor=22&power=100&shape=circle&from=1&to=30&step=0.0001", ready=REFUSED)
        self.assertIn("Troppe frequenze per la pagina: 290001,", self.message())
        self.assertEqual(self.table(), [])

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

    def assert_greyed(self, said):
        """The plot and the tables are greyed, with what was refused in
        view above them."""
        greyed = self.value(GREY)
        self.assertEqual(greyed, ["plan", "plots", "rows", "summary"], "not greyed")
        refusal = self.value("(() => { const r = document.getElementById('refusal').getBoundingClientRect();"
                             " return {text: document.getElementById('refusal').innerText, top: r.top,"
                             " bottom: r.bottom, plan: document.getElementById('plan').getBoundingClientRect().top};"
                             " })()")
        self.assertIn(said, refusal["text"])
        self.assertLessEqual(refusal["bottom"], refusal["plan"], "the message is not above the plan")

    def test_a_refused_address_then_a_good_entry(self):
        self.visit("length=3&conductor=abc&power=100&shape=circle&bands=40,20", ready=REFUSED)
        self.assertEqual(self.table(), [])
        self.assertEqual(self.value("location.search"), "?length=3&conductor=abc&power=100&shape=circle&bands=40,20")
        self.retype("#conductor", "22")
        self.wait(DRAWN, "not drawn")
        self.assertEqual(len(self.table()), 6)
        self.assertEqual(self.value("location.search"), "?" + WORKED)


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
        self.assertEqual(self.value("document.title"), CONSOLE_TITLES["en"])

    def test_the_browsers_language_where_none_is_kept(self):
        """A first visit follows the browser's languages, the first the page
        has (English where it has none): the view's texts and title, and the
        console page's, its on-screen keys too, which then follow the
        switch; a language chosen at the switch stays."""
        for languages, language in [("en-US,en", "en"), ("de-DE,it", "it"), ("fr-FR", "en")]:
            with self.subTest(languages):
                self.b = Browser(languages=languages)
                try:
                    self.check_first_visit(language)
                finally:
                    self.b.close()
                    self.b = BROWSER

    def check_first_visit(self, language):
        other = {"it": "en", "en": "it"}[language]
        self.visit(WORKED)
        self.assertEqual(self.value("document.documentElement.lang"), language)
        self.assertEqual(self.value("document.title"), BAND_VIEW_TITLES[language])
        self.assertIn(FIGURES_CAPTION[language], self.value("document.body.innerText"))
        self.b.command("follow", selector="#console-link", ready=CONSOLE_STARTED)
        self.assertEqual(self.value("document.documentElement.lang"), language)
        self.assertEqual(self.value("document.title"), CONSOLE_TITLES[language])
        self.assertEqual(self.value(KEY_LABELS), SCREEN_KEY_LABELS[language])
        self.b.command("click", selector="#language")
        self.assertEqual(self.value(KEY_LABELS), SCREEN_KEY_LABELS[other])
        self.b.command("visit", path="bands.html?" + WORKED, viewport=DESKTOP, ready=DRAWN)
        self.assertEqual(self.value("document.title"), BAND_VIEW_TITLES[other])
        self.assertEqual(self.b.command("errors")["errors"], [], "errors on the page")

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
