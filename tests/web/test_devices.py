"""The page on phones, tablets and desktops: the screen fits the window and
keeps the PC's cell, the on-screen keys of a touch screen and what they
send, the program typed through them, the page offline and installable, and
the program in its Worker.

Run from the source tree: python3 -m tests.web.test_devices (VORTANO_BROWSER
chooses chromium or firefox, VORTANO_WEB_BUILD the web build)."""

import contextlib
import json
import os
import sys
import time
import unittest

from tests.e2e import screen_tests
from tests.e2e.screens import (BREAK_MARK, FIRST_FIGURES, LENGTH_LABEL, LENGTH_PROMPT, PROMPT_MARK,
                               QUESTION, WORKED_ENTRIES, function_key_line, results_screen)
from tests.web import test_browser
from tests.web.page import BUILD, Browser, Page, TouchPage, screen_key

PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
SMALL_PORTRAIT = {"width": 360, "height": 640, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "isMobile": True, "hasTouch": True}
TABLET = {"width": 820, "height": 1180, "deviceScaleFactor": 2, "isMobile": True, "hasTouch": True}
DESKTOP = {"width": 1280, "height": 800}
TOUCH_VIEWPORTS = {"phone portrait": PORTRAIT, "small phone portrait": SMALL_PORTRAIT,
                   "phone landscape": LANDSCAPE, "tablet": TABLET}
# More phones the screen must fit, at sizes where the browser's rounding of
# the font's height would make the cells too high or too low, or the screen
# too high for the end status below it.
MORE_PHONES = {f"phone {width} x {height}": {"width": width, "height": height, "deviceScaleFactor": 3,
                                              "isMobile": True, "hasTouch": True}
               for width, height in ((640, 360), (412, 915), (915, 412), (360, 800), (568, 320))}

SCREEN_KEYS = ["Enter", "Esc", "Backspace", "Del", "Left", "Right", "Home", "End", "Ins", "Tab",
               "Ctrl+T", "Ctrl+C"]
# The keys that type what the phone's number pad lacks; and the one that
# switches the phone's keyboard to letters and back.
TEXT_KEYS = [".", "E", "&H", "s", "n"]
LETTERS_KEY = "abc/123"
ALL_SCREEN_KEYS = SCREEN_KEYS + TEXT_KEYS + [LETTERS_KEY]
# The same keys on the keyboard, as puppeteer presses them.
KEYBOARD = {"Enter": ("Enter", []), "Esc": ("Escape", []), "Backspace": ("Backspace", []),
            "Del": ("Delete", []), "Left": ("ArrowLeft", []), "Right": ("ArrowRight", []),
            "Home": ("Home", []), "End": ("End", []), "Ins": ("Insert", []), "Tab": ("Tab", []),
            "Ctrl+T": ("t", ["Control"]), "Ctrl+C": ("c", ["Control"])}
# The PC's text cell, width over height.
CELL_SHAPE = 9 / 16

# The browser, and the one with a touch screen (the same, where the driver
# emulates one per tab).
BROWSER = TOUCH_BROWSER = None


def setUpModule():
    global BROWSER, TOUCH_BROWSER
    BROWSER = Browser()
    emulates_touch = os.environ.get("VORTANO_BROWSER", "chromium") == "chromium"
    TOUCH_BROWSER = BROWSER if emulates_touch else Browser(touch=True)


def tearDownModule():
    BROWSER.close()
    if TOUCH_BROWSER is not BROWSER:
        TOUCH_BROWSER.close()


class OnDevice:
    """A test on the touch screen's browser, or on the other one."""

    touch = False

    def setUp(self):
        super().setUp()
        self.b = TOUCH_BROWSER if self.touch else BROWSER
        test_browser.BROWSER = self.b


def inside(box, width, height):
    return box["left"] >= 0 and box["top"] >= 0 and box["right"] <= width and box["bottom"] <= height


def overlap(a, b):
    return a["left"] < b["right"] and b["left"] < a["right"] and a["top"] < b["bottom"] and b["top"] < a["bottom"]


class DeviceTestCase(OnDevice, test_browser.PageTestCase):
    def open(self, viewport, query=""):
        page = Page(self.b, query, viewport)
        page.wait_row(6, LENGTH_PROMPT)
        geometry = self.b.command("geometry")
        self.assertEqual(geometry["touchPoints"] > 0, bool(viewport.get("hasTouch")), "a touch screen")
        return page, geometry

    def assert_fits(self, geometry, where):
        width, height = geometry["viewport"]["width"], geometry["viewport"]["height"]
        screen = geometry["screen"]
        self.assertTrue(inside(screen, width, height), f"{where}: screen {screen} outside {width} x {height}")
        self.assertLessEqual(geometry["scrollWidth"], width, f"{where}: the page scrolls sideways")
        # 80 x 25 cells of 9 x 16, less the frame, within 2 %.
        cell = ((screen["width"] - 6) / 80) / ((screen["height"] - 6) / 25)
        self.assertAlmostEqual(cell / CELL_SHAPE, 1, delta=0.02, msg=f"{where}: cells of {cell:.3f}")

    def assert_end_status_in_view(self, viewport, where):
        """The status and the button of a run that has ended, and the
        title line's switches and links where it is above the screen, lie
        in the window."""
        page, _ = self.open(viewport)
        if viewport.get("hasTouch"):
            self.b.command("tap", selector="#screen")
        self.enter(page, *WORKED_ENTRIES, "n")
        self.assertTrue(page.wait_ended(), "the program did not end")
        geometry = self.b.command("geometry")
        self.assert_fits(geometry, where)
        width, height = geometry["viewport"]["width"], geometry["viewport"]["height"]
        controls = {c["name"]: c for c in geometry["controls"]}
        self.assertIn("again", controls)
        # A short window has its title line below the screen, out of view
        # until scrolled to.
        if self.b.evaluate("document.documentElement.classList.contains('short')"):
            controls = {key: controls[key] for key in ("status", "again")}
        for control in controls.values():
            self.assertTrue(inside(control, width, height), f"{where}: {control}")


class FitTouch(DeviceTestCase):
    """The whole screen in view on every touch screen, the on-screen keys
    too, and a new fit when the phone turns."""

    touch = True

    def test_touch_screens(self):
        for name, viewport in (TOUCH_VIEWPORTS | MORE_PHONES).items():
            with self.subTest(name):
                _, geometry = self.open(viewport)
                self.assert_fits(geometry, name)
                width, height = geometry["viewport"]["width"], geometry["viewport"]["height"]
                self.assertEqual([k["name"] for k in geometry["keys"]], ALL_SCREEN_KEYS)
                for key in geometry["keys"]:
                    self.assertTrue(inside(key, width, height), f"{name}: {key['name']} out of view")
                    self.assertGreaterEqual(min(key["width"], key["height"]), 40, f"{name}: {key['name']}")
                    self.assertFalse(overlap(key, geometry["screen"]), f"{name}: {key['name']} covers the screen")

    def test_end_status_in_view(self):
        for name, viewport in (TOUCH_VIEWPORTS | MORE_PHONES).items():
            with self.subTest(name):
                self.assert_end_status_in_view(viewport, name)

    def test_turning_the_phone(self):
        _, portrait = self.open(PORTRAIT)
        self.b.command("resize", viewport=LANDSCAPE)
        time.sleep(0.3)
        landscape = self.b.command("geometry")
        self.assert_fits(landscape, "turned to landscape")
        self.assertGreater(landscape["screen"]["width"], portrait["screen"]["width"] * 1.3)
        self.b.command("resize", viewport=PORTRAIT)
        time.sleep(0.3)
        self.assert_fits(self.b.command("geometry"), "turned back")

    def test_crisp_where_a_whole_scale_fits(self):
        # 820 CSS pixels at 2 device pixels each: two device pixels per
        # font pixel, the screen 720 x 400 CSS pixels and its frame.
        _, geometry = self.open(TABLET)
        self.assertEqual((geometry["screen"]["width"], geometry["screen"]["height"]), (726, 406))


class FitDesktop(DeviceTestCase):
    """A desktop window: most of it is the screen."""

    def test_desktop_uses_most_of_the_window(self):
        _, geometry = self.open(DESKTOP)
        self.assert_fits(geometry, "desktop")
        screen, window = geometry["screen"], geometry["viewport"]
        self.assertTrue(screen["width"] >= 0.7 * window["width"] or screen["height"] >= 0.7 * window["height"],
                        f"screen {screen['width']} x {screen['height']} in {window}")
        self.assertEqual([k["name"] for k in geometry["keys"]], ["Ctrl+T"], "only Ctrl+T without a touch screen")
        self.assertIsNone(geometry["hint"], "the touch screen's hint")

    def test_end_status_in_view(self):
        self.assert_end_status_in_view(DESKTOP, "desktop")


class OnScreenKeys(DeviceTestCase):
    """Each on-screen key sends the bytes of the same key on the keyboard,
    and leaves the focus, and so the phone's keyboard, as it was."""

    touch = True

    def test_bytes_and_focus(self):
        page, _ = self.open(PORTRAIT)
        self.b.command("tap", selector="#screen")
        self.assertTrue(self.b.command("geometry")["focused"], "a tap on the screen takes the keyboard")
        for name in SCREEN_KEYS:
            with self.subTest(name):
                # At an entry of its own each time: Ctrl+C ends the run.
                self.b.command("data")
                key, modifiers = KEYBOARD[name]
                self.b.command("press", key=key, modifiers=modifiers)
                typed = self.b.command("data")["data"]
                self.b.command("tap", selector=screen_key(name))
                tapped = self.b.command("data")["data"]
                self.assertEqual(tapped, typed)
                self.assertTrue(self.b.command("geometry")["focused"], "the tap took the focus")
        # The keys that type text, as typed on the keyboard.
        for name in TEXT_KEYS:
            with self.subTest(name):
                self.b.command("type", text=name)
                typed = "".join(self.b.command("data")["data"])
                self.b.command("tap", selector=screen_key(name))
                tapped = "".join(self.b.command("data")["data"])
                self.assertEqual(tapped, typed)
                self.assertTrue(self.b.command("geometry")["focused"], "the tap took the focus")
        # With the keyboard closed a key leaves it closed.
        self.b.command("evaluate", expression="document.activeElement.blur()")
        self.b.command("tap", selector=screen_key("Left"))
        self.assertFalse(self.b.command("geometry")["focused"], "the tap opened the keyboard")
        self.assertEqual(self.b.command("data")["data"], ["\x1b[D"])
        del page

    def test_editing_with_the_on_screen_keys(self):
        t = TouchPage(self.b, PORTRAIT)
        t.wait_row(6, LENGTH_PROMPT)
        t.keys("1234{Home}{Delete}{End}{Backspace}{Left}{Insert}9")
        t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + "293")
        self.assert_cursor(t, 6, screen_tests.LineEditor.ENTRY_COLUMN + 2)
        t.press("Ctrl+T")
        t.wait_row(25, function_key_line().rstrip())
        t.press("Escape")
        t.wait_row(6, LENGTH_PROMPT)
        t.press("Ctrl+C")
        t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + BREAK_MARK)

    def test_phone_keyboard_and_hint(self):
        _, geometry = self.open(PORTRAIT)
        self.assertEqual(geometry["textarea"], {"enterkeyhint": "enter", "autocorrect": "off",
                                                "autocapitalize": "off", "spellcheck": "false",
                                                "inputmode": "decimal"})
        # The abc key switches the phone's keyboard to letters, and back,
        # and opens it.
        self.b.command("tap", selector=screen_key(LETTERS_KEY))
        geometry = self.b.command("geometry")
        self.assertEqual((geometry["textarea"]["inputmode"], geometry["focused"]), ("text", True))
        self.b.command("tap", selector=screen_key(LETTERS_KEY))
        geometry = self.b.command("geometry")
        self.assertEqual((geometry["textarea"]["inputmode"], geometry["focused"]), ("decimal", True))
        # A first visit: the hint, in one line, until the screen is tapped.
        self.b.command("evaluate", expression="localStorage.clear()")
        self.b.command("reload")
        hint = self.b.command("geometry")["hint"]
        self.assertEqual(hint, "Tocca lo schermo per scrivere")
        self.b.command("tap", selector="#screen")
        self.assertIsNone(self.b.command("geometry")["hint"])
        self.b.command("reload")
        self.assertIsNone(self.b.command("geometry")["hint"], "the hint again on a later visit")


class TouchTestCase(OnDevice, test_browser.PageTestCase):
    touch = True
    viewport = PORTRAIT

    def start(self):
        return TouchPage(self.b, self.viewport)


class Phone(screen_tests.MainScreens, TouchTestCase):
    """The worked example on a phone, every Enter the on-screen key's."""


class PhoneLandscape(Phone):
    viewport = LANDSCAPE


class PhoneLineEditor(screen_tests.LineEditor, TouchTestCase):
    """Editing keys at the length prompt on the on-screen keys."""

    def cases(self):
        return [case for case in self.CASES
                if case[0] in ("Ins inserts", "Del deletes under", "Home and End", "Esc erases the line")]

    def check_function_key_line_shown_again(self, t):
        pass


class OfflineAndInstalled(DeviceTestCase):
    """After one visit the page runs with no server; a new build's service
    worker replaces the cache; the manifest and the icons that installing
    needs."""

    def wait_controlled(self):
        self.b.wait_controlled()

    def caches(self):
        return self.b.command("evaluate", expression="caches.keys()")["value"]

    def test_offline_reload(self):
        self.open(DESKTOP)
        self.wait_controlled()
        self.b.command("server", running=False)
        try:
            self.b.command("reload")
            t = Page(self.b, load=False)
            t.wait_row(6, LENGTH_PROMPT)
            self.enter(t, "3", "22", "14.2", "100", "1")
            cells = t.wait_row(24, QUESTION + "?")
            self.assert_screen(cells, results_screen("14.2", FIRST_FIGURES), "results offline")
            self.assertEqual(self.b.command("geometry")["blocking"], self.b.ways()[0])
        finally:
            self.b.command("server", running=True)

    def test_what_the_cache_keeps(self):
        """Every file the pages use, and neither the source tarball, which
        is fetched when its link is followed, nor the compressed copies
        (the service worker script the browser keeps itself)."""
        self.open(DESKTOP)
        self.wait_controlled()
        kept = self.b.evaluate("caches.keys().then(([name]) => caches.open(name)).then((cache) => cache.keys())"
                               ".then((requests) => requests.map((r) => new URL(r.url).pathname))")
        site = os.listdir(os.path.join(BUILD, "site"))
        used = [f"/{name}" for name in site
                if not name.endswith((".br", ".gz")) and name not in ("sw.js", "vortano-source.tar.gz")]
        self.assertIn("vortano-source.tar.gz", site)
        self.assertIn("vortano.wasm.br", site)
        self.assertEqual(sorted(kept), sorted(["/", *used]))

    def test_new_build_replaces_the_cache(self):
        self.open(DESKTOP)
        self.wait_controlled()
        [old] = self.caches()
        with open(os.path.join(BUILD, "site", "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        newer = worker.replace(old.removeprefix("vortano-"), "0123456789abcdef")
        self.assertNotEqual(newer, worker)
        self.b.command("replace", path="/sw.js", text=newer)
        try:
            self.b.command("evaluate", expression="navigator.serviceWorker.getRegistration().then((r) => r.update())")
            for _ in range(100):
                if self.caches() == ["vortano-0123456789abcdef"]:
                    break
                time.sleep(0.1)
            self.assertEqual(self.caches(), ["vortano-0123456789abcdef"])
        finally:
            self.b.command("replace", path="/sw.js")
            self.b.command("evaluate", expression="navigator.serviceWorker.getRegistration().then((r) => r.update())")
            # The build's own service worker back in charge before the next
            # test opens a page.
            for _ in range(100):
                if self.caches() == [old]:
                    break
                time.sleep(0.1)

    def test_manifest_and_icons(self):
        self.open(DESKTOP)
        manifest = json.loads(self.b.command(
            "evaluate", expression="fetch('manifest.webmanifest').then((r) => r.text())")["value"])
        self.assertEqual((manifest["short_name"], manifest["start_url"], manifest["display"]),
                         ("vortano", "./", "standalone"))
        self.assertTrue(manifest["name"])
        icons = {(icon["sizes"], icon["purpose"]): icon["src"] for icon in manifest["icons"]}
        self.assertEqual(set(icons), {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")})
        for (sizes, _), src in icons.items():
            natural = self.b.command("evaluate", expression=(
                "new Promise((done) => { const i = new Image(); "
                "i.onload = () => done(`${i.naturalWidth}x${i.naturalHeight}`); "
                f"i.onerror = () => done('broken'); i.src = {json.dumps(src)}; }})"))["value"]
            self.assertEqual(natural, sizes, src)
        if os.environ.get("VORTANO_BROWSER", "chromium") == "chromium":
            self.wait_controlled()
            self.assertEqual(self.b.command("installability")["errors"], [])


# The site forgotten, as by a browser that has never seen it: no service
# worker, no cache.
FORGET_THE_SITE = ("navigator.serviceWorker.getRegistrations()"
                   ".then((all) => Promise.all(all.map((r) => r.unregister())))"
                   ".then(() => caches.keys()).then((names) => Promise.all(names.map((n) => caches.delete(n))))")
# Whether the site's service worker is installing, and whether it is done
# with any install or update.
INSTALLING = "navigator.serviceWorker.getRegistration().then((r) => r?.installing != null)"
SETTLED = ("navigator.serviceWorker.getRegistration().then((r) => r.update().then(() => "
           "r.installing === null && r.waiting === null && r.active !== null))")
# How long the slow service worker's install lasts: longer than any wait of
# the page's.
SLOW_INSTALL_MS = 12000


class Loads(DeviceTestCase):
    """However the page is loaded the program starts, and nothing waits for
    the service worker: a first visit, the browser's reload and the page's
    own, online and offline, ten in a row; a new tab and back from another
    page, online and offline; a visit while the service worker installs.
    The program runs in its Worker wherever the load is cross-origin
    isolated, and the next way elsewhere."""

    def entry_screen(self):
        """The page shown has the program at its entry screen, and it takes
        keys."""
        t = Page(self.b, load=False)
        t.wait_row(6, LENGTH_PROMPT)
        return t

    def assert_takes_keys(self, t):
        t.type("3")
        t.wait_row(6, LENGTH_LABEL + PROMPT_MARK + "3")

    def way(self):
        geometry = self.b.command("geometry")
        return geometry["blocking"], geometry["isolated"]

    def isolated_in_the_worker(self):
        return self.b.ways()[0], True

    @contextlib.contextmanager
    def server(self, online):
        if not online:
            self.b.command("server", running=False)
        try:
            yield
        finally:
            self.b.command("server", running=True)

    def serve_slow_service_worker(self, version=None):
        """The build's service worker, or a new build's (version), whose
        install takes SLOW_INSTALL_MS."""
        with open(os.path.join(BUILD, "site", "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        slow = worker.replace("await cache.addAll(",
                              f"await new Promise((done) => setTimeout(done, {SLOW_INSTALL_MS}));\n"
                              "    await cache.addAll(", 1)
        self.assertNotEqual(slow, worker)
        if version is not None:
            [old] = self.b.evaluate("caches.keys()")
            slow = slow.replace(old.removeprefix("vortano-"), version)
        self.b.command("replace", path="/sw.js", text=slow)

    def restore_service_worker(self):
        """The build's own service worker back in charge, controlling a new
        page, before the next test opens one."""
        self.b.command("replace", path="/sw.js")
        deadline = time.monotonic() + SLOW_INSTALL_MS / 1000 + 20
        while not self.b.evaluate(SETTLED) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.open(DESKTOP)
        self.b.wait_controlled()

    def test_reloads(self):
        # Ten of the browser's reloads in a row; the page's own, which
        # other tests use too, three times.
        for how, times in (("browser", 10), ("script", 3)):
            for online in (True, False):
                with self.subTest(how=how, online=online):
                    self.open(DESKTOP)
                    self.b.wait_controlled()
                    with self.server(online):
                        for _ in range(times):
                            self.b.command("reload", how=how)
                            t = self.entry_screen()
                        self.assertEqual(self.way(), self.isolated_in_the_worker())
                        self.assert_takes_keys(t)

    def test_first_visit_and_reloads(self):
        self.open(DESKTOP)
        self.b.evaluate(FORGET_THE_SITE)
        self.open(DESKTOP)
        for _ in range(10):
            self.b.command("reload", how="browser")
            t = self.entry_screen()
        self.assert_takes_keys(t)
        self.b.wait_controlled()
        self.b.command("reload", how="browser")
        self.entry_screen()
        self.assertEqual(self.way(), self.isolated_in_the_worker())

    def test_new_tab_and_back(self):
        self.open(DESKTOP)
        self.b.wait_controlled()
        for online in (True, False):
            with self.subTest(online=online), self.server(online):
                self.open(DESKTOP)
                self.assertEqual(self.way(), self.isolated_in_the_worker())
                self.b.command("go", path="icon-192.png")
                self.b.command("back")
                self.assert_takes_keys(self.entry_screen())

    def test_first_visit_while_the_service_worker_installs(self):
        self.open(DESKTOP)
        self.b.evaluate(FORGET_THE_SITE)
        self.serve_slow_service_worker()
        try:
            self.open(DESKTOP)
            self.assertTrue(self.b.evaluate(INSTALLING), "the service worker is not installing")
            self.assertFalse(self.way()[1], "isolated while not served by the service worker")
            self.assertIn(self.way()[0], self.b.ways()[1:])
            for _ in range(10):
                self.b.command("reload", how="browser")
                self.entry_screen()
            self.open(DESKTOP)
            self.assert_takes_keys(self.entry_screen())
            self.assertTrue(self.b.evaluate(INSTALLING), "the slow install ended before the test")
        finally:
            self.restore_service_worker()
        # Once it serves the site, a reload is isolated.
        self.b.command("reload", how="browser")
        self.entry_screen()
        self.assertEqual(self.way(), self.isolated_in_the_worker())

    def test_visit_while_a_new_build_installs(self):
        self.open(DESKTOP)
        self.b.wait_controlled()
        self.serve_slow_service_worker(version="0123456789abcdef")
        try:
            self.b.evaluate("navigator.serviceWorker.getRegistration().then((r) => { r.update(); })")
            self.open(DESKTOP)
            self.b.command("reload", how="browser")
            self.assert_takes_keys(self.entry_screen())
            self.assertTrue(self.b.evaluate(INSTALLING), "the new build is not installing")
            self.assertEqual(self.way(), self.isolated_in_the_worker())
        finally:
            self.restore_service_worker()


class Texts(DeviceTestCase):
    """The page tells what to type in Italian or, at the switch, in English;
    its end status is plain; its links to the source and the licences lead
    to files of the site."""

    VISIBLE = "[...document.querySelectorAll('#about, #status')].map((e) => e.innerText).join('\\n')"

    def test_languages_and_end_status(self):
        page, _ = self.open(DESKTOP)
        self.enter(page, *WORKED_ENTRIES, "n")
        page.wait_ended()
        text = self.b.command("evaluate", expression=self.VISIBLE)["value"]
        self.assertIn("Invio chiude ogni voce", text)
        self.assertIn("Il programma è terminato: Invio per ricominciare", text)
        self.assertNotIn("Enter ends every entry", text)
        page.click("#language")
        text = self.b.command("evaluate", expression=self.VISIBLE)["value"]
        self.assertIn("Enter ends every entry", text)
        self.assertIn("The program has ended: Enter to start again", text)
        self.assertNotIn("Invio chiude ogni voce", text)
        self.assertEqual(self.b.command("evaluate", expression="document.documentElement.lang")["value"], "en")
        # The choice stays for the next visit.
        self.b.command("reload")
        self.assertEqual(self.b.command("evaluate", expression="document.documentElement.lang")["value"], "en")
        self.b.command("click", selector="#language")

    def test_links(self):
        self.open(DESKTOP)
        links = self.b.command("evaluate", expression=(
            "Promise.all([...document.querySelectorAll('footer a')].filter((a) => a.origin === location.origin)"
            ".map((a) => fetch(a.href).then((r) => [a.getAttribute('href'), r.status])))"))["value"]
        self.assertEqual(sorted(links), [["LICENSE.txt", 200], ["font-copyright.txt", 200],
                                         ["vortano-source.tar.gz", 200]])
        licence = self.b.command("evaluate", expression="fetch('LICENSE.txt').then((r) => r.text())")["value"]
        self.assertIn("MIT", licence)


class Worker(DeviceTestCase):
    """On a plain static server the service worker makes the page
    cross-origin isolated, and the program runs in its Worker."""

    def test_worker_by_default(self):
        _, geometry = self.open(DESKTOP)
        self.assertEqual((geometry["blocking"], geometry["isolated"]), (self.b.ways()[0], True))

    def test_a_worker_that_cannot_start(self):
        """A Worker whose script fails to load (here it throws as it is
        evaluated) leaves no blank screen: the program runs the next way."""
        self.open(DESKTOP)
        uncache = ("caches.keys().then((names) => Promise.all(names.map((name) => "
                   "caches.open(name).then((cache) => cache.delete('program_worker.js')))))")
        self.b.command("replace", path="/program_worker.js", text="throw new Error('no Worker here');\n")
        try:
            self.b.command("evaluate", expression=uncache)
            page, geometry = self.open(DESKTOP)
            self.assertTrue(geometry["isolated"])
            self.assertIn(geometry["blocking"], self.b.ways()[1:])
            self.enter(page, *WORKED_ENTRIES)
            cells = page.wait_row(24, QUESTION + "?")
            self.assert_screen(cells, results_screen("14.2", FIRST_FIGURES), "results the next way")
        finally:
            self.b.command("replace", path="/program_worker.js")
            self.b.command("evaluate", expression=(
                "caches.keys().then((names) => Promise.all(names.map((name) => "
                "caches.open(name).then((cache) => cache.add('program_worker.js')))))"))


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(BUILD, "site", "vortano.wasm")):
        print(f"no site in {BUILD}: make web builds it")
        sys.exit(2)
    unittest.main(verbosity=2)
