"""What an end-to-end test needs of whatever shows the program: type keys,
read the screen back cell by cell. A test body written against `Driver`
runs unchanged on every host that implements it (tmux: tmux_terminal.py;
the page in a browser: tests/web/page.py).

A host implements:
  type(text)       types literal text
  press(key)       presses one key named as in KEY_NAMES, or "Ctrl+" and a
                   key ("Ctrl+Left", "Ctrl+T")
  capture()        the screen: `rows` lists of `columns` screens.Cell
  cursor()         (row, column, visible), counted from 1
  cursor_style()   the last cursor shape the program asked for (CURSOR_*),
                   or None
  bells()          how many bells the program has rung
  ended()          whether the program has ended
  close()
and sets `columns` and `rows`. The rest is built on those: `keys()` for
text with keys in braces, the screen's text by rows, and waits that poll
until the screen has settled.

    with TmuxTerminal(binary) as t:          # or Page(browser)
        t.wait_row(6, screens.LENGTH_PROMPT)
        t.keys("123{Home}{Insert}9{Enter}")
        cells = t.wait_row(7, screens.DIAMETER_LABEL + "?")
"""

import re
import time

KEY_NAMES = ("Enter", "Escape", "Tab", "Backspace", "Insert", "Delete", "Home", "End",
             "Left", "Right", "Up", "Down")
CTRL = "Ctrl+"

# The shapes a program can ask for with DECSCUSR (CSI n SP q).
CURSOR_DEFAULT, CURSOR_BLINKING_BLOCK, CURSOR_BLINKING_UNDERLINE = 0, 1, 3


def split_keys(script):
    """The literal texts and key names of a script of keys: text, with key
    names in braces, {Name*n} for n presses."""
    for token in re.split(r"(\{[^}]+\})", script):
        if token.startswith("{"):
            name, _, count = token[1:-1].partition("*")
            for _ in range(int(count or 1)):
                yield "key", name
        elif token:
            yield "text", token


class Driver:
    columns, rows = 80, 25

    def type(self, text):
        raise NotImplementedError

    def press(self, key):
        raise NotImplementedError

    def capture(self):
        raise NotImplementedError

    def cursor(self):
        raise NotImplementedError

    def cursor_style(self):
        raise NotImplementedError

    def bells(self):
        raise NotImplementedError

    def ended(self):
        raise NotImplementedError

    def close(self):
        pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def keys(self, script):
        for kind, value in split_keys(script):
            if kind == "text":
                self.type(value)
            else:
                self.press(value)

    def text(self, cells=None):
        """The screen's rows as text, without their blanks at the end."""
        cells = cells or self.capture()
        return ["".join(c.char for c in row).rstrip() for row in cells]

    def row_text(self, row, cells=None):
        return self.text(cells)[row - 1]

    def wait_for(self, predicate, timeout=10.0, what="the screen", settle=True):
        """Polls until predicate(text rows) holds and, unless settle is
        false, the screen and the cursor have stayed the same since the
        previous look; returns the captured cells."""
        deadline = time.monotonic() + timeout
        previous = None
        while time.monotonic() < deadline:
            cells = self.capture()
            rows = self.text(cells)
            state = (rows, self.cursor()) if settle else None
            if predicate(rows) and state == previous:
                return cells
            previous = state
            time.sleep(0.03)
        raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(self.text()))

    def wait_text(self, text, timeout=10.0):
        return self.wait_for(lambda rows: any(text in r for r in rows), timeout, repr(text))

    def wait_row(self, row, text, timeout=10.0):
        """Waits until the row, blanks at its end removed, is text."""
        return self.wait_for(lambda rows: rows[row - 1] == text, timeout,
                             f"row {row} to read {text!r}")

    def wait_cursor_style(self, styles, timeout=5.0):
        """Waits until the last shape asked for is style, or one of styles
        (None: none asked for)."""
        wanted = styles if isinstance(styles, tuple) else (styles,)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.cursor_style() in wanted:
                return
            time.sleep(0.02)
        raise AssertionError(f"cursor style {self.cursor_style()}, not {styles}")

    def wait_ended(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.ended():
                return True
            time.sleep(0.03)
        return False
