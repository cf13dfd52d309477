"""The page in a real browser: Debian's chromium, headless, loads the site
from a local server (browser_bridge.mjs); keys are typed on the page's
keyboard, and the screen is read back from the terminal widget's buffer
cell by cell: the page host of the end-to-end tests' Driver.

The site and the npm packages are those of the web build named by
VORTANO_WEB_BUILD (default build-web), as `make web` leaves them."""

import json
import os
import subprocess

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
    """One headless chromium, behind the bridge."""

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

    def __init__(self, browser, query=""):
        self.browser = browser
        browser.command("open", query=query, mark=ENTRY_MARK)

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
