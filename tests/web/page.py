"""The page in a real browser: Debian's chromium or firefox-esr, headless,
loads the site from a local server (browser_bridge.mjs); keys are typed on
the page's keyboard, and the screen is read back from the terminal widget's buffer
cell by cell: the page host of the end-to-end tests' Driver.

The site and the npm packages are those of the web build named by
VORTANO_WEB_BUILD (default build-web), as `make web` leaves them."""

import json
import os
import subprocess
import time

from tests.e2e.driver import CTRL, Driver
from tests.e2e.screens import (DEFAULT, INDEX_COLOUR, LENGTH_PROMPT, MODEL_COLUMNS, MODEL_ROWS,
                               RGB_COLOUR, Cell)

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(os.environ.get("VORTANO_WEB_BUILD", "build-web"))
# The row whose first appearance the bridge times: the entry screen's.
ENTRY_MARK = {"row": 6, "text": LENGTH_PROMPT}

# The drivers' key names that puppeteer names otherwise.
_PAGE_KEYS = {"Left": "ArrowLeft", "Right": "ArrowRight", "Up": "ArrowUp", "Down": "ArrowDown"}


class Browser:
    """One headless browser, behind the bridge: chromium, or firefox-esr
    with VORTANO_BROWSER=firefox."""

    def __init__(self, touch=False, jspi=True, name=None, languages="it-IT,it"):
        """touch: a browser whose driver has no touch screen to emulate
        (firefox) is made one with a touch screen of its own. jspi false:
        its pages lack JavaScript Promise Integration. name: chromium or
        firefox, rather than VORTANO_BROWSER's. languages: the browser's
        own, best first, as its settings give them."""
        environment = dict(os.environ, VORTANO_TOUCH="1" if touch else "0",
                           VORTANO_JSPI="1" if jspi else "0", VORTANO_LANGUAGES=languages)
        if name is not None:
            environment["VORTANO_BROWSER"] = name
        self.name = environment.get("VORTANO_BROWSER", "chromium")
        self.process = subprocess.Popen(
            ["node", os.path.join(HERE, "browser_bridge.mjs"), os.path.join(BUILD, "site"),
             os.path.join(BUILD, "npm")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=environment)
        self._ways = None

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

    def evaluate(self, expression):
        return self.command("evaluate", expression=expression).get("value")

    def ways(self):
        """The names of the page's ways of waiting for keys, best first, as
        the site's own list has them (a page of the site is open)."""
        if self._ways is None:
            self._ways = self.evaluate("import(new URL('ways.js', location.href).href)"
                                       ".then((list) => list.WAYS.map((way) => way.name))")
        return self._ways

    def wait_controlled(self):
        """Waits until the site's service worker controls the page."""
        for _ in range(150):
            if self.evaluate("navigator.serviceWorker.controller !== null"):
                return
            time.sleep(0.1)
        raise AssertionError("no service worker controls the page")

    def close(self):
        try:
            self.command("close")
        finally:
            self.process.wait(timeout=30)
            self.process.stdin.close()
            self.process.stdout.close()


def _colour(mode, value):
    if mode == "rgb":
        rgb = ((value >> 16) & 255, (value >> 8) & 255, value & 255)
        return RGB_COLOUR.get(rgb, ("rgb",) + rgb)
    if mode == "palette":
        return INDEX_COLOUR.get(value, ("index", value))
    return DEFAULT


class Page(Driver):
    """The page, loaded afresh in the browser, with the program running in
    its widget."""

    columns, rows = MODEL_COLUMNS, MODEL_ROWS

    def __init__(self, browser, query="", viewport=None, load=True):
        """The page loaded afresh in a new tab, or (load false) the one the
        browser shows."""
        self.browser = browser
        if load:
            browser.command("open", query=query, mark=ENTRY_MARK, viewport=viewport)

    def state(self):
        """The widget's cells, cursor and what the bridge follows of the page."""
        return self.browser.command("screen")

    def type(self, text):
        self.browser.command("type", text=text)

    def press(self, key):
        modifiers = []
        if key.startswith(CTRL):
            modifiers, key = ["Control"], key[len(CTRL):]
            key = key.lower() if len(key) == 1 else key
        self.browser.command("press", key=_PAGE_KEYS.get(key, key), modifiers=modifiers)

    def click(self, selector):
        self.browser.command("click", selector=selector)

    def capture(self):
        return [[Cell(char, _colour(fg_mode, fg), _colour(bg_mode, bg), blink)
                 for char, fg_mode, fg, bg_mode, bg, blink in row]
                for row in self.state()["cells"]]

    def cursor(self):
        row, column, visible = self.state()["cursor"]
        return row, column, visible

    def cursor_style(self):
        styles = self.state()["styles"]
        return styles[-1] if styles else None

    def bells(self):
        return self.state()["bells"]

    def ended(self):
        return self.state()["ended"]


# The on-screen keys by the drivers' key names; the others are pressed on
# the keyboard.
_SCREEN_KEYS = {"Enter": "Enter", "Escape": "Esc", "Tab": "Tab", "Backspace": "Backspace",
                "Insert": "Ins", "Delete": "Del", "Home": "Home", "End": "End", "Left": "Left",
                "Right": "Right", "Ctrl+T": "Ctrl+T", "Ctrl+C": "Ctrl+C"}


def screen_key(name):
    """The selector of the on-screen key named as in the key table."""
    return f'#keys button[aria-label="{name}"]'


class TouchPage(Page):
    """The page on a touch screen: the screen tapped to bring up the
    keyboard, text typed on it, and every key the page has on screen
    tapped there."""

    def __init__(self, browser, viewport, query=""):
        super().__init__(browser, query, viewport)
        browser.command("tap", selector="#screen")

    def press(self, key):
        if key in _SCREEN_KEYS:
            self.browser.command("tap", selector=screen_key(_SCREEN_KEYS[key]))
        else:
            super().press(key)
