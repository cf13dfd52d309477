"""Drives a program in a real terminal (tmux) and reads its screen back
cell by cell, with each cell's character and colours."""

import os
import re
import shlex
import subprocess
import time
import uuid

# Foreground and background as the terminal reports them, named by the PC
# colour numbers the program uses (0-15).
_SGR_FOREGROUND = {30: 0, 34: 1, 32: 2, 36: 3, 31: 4, 35: 5, 33: 6, 37: 7,
                   90: 8, 94: 9, 92: 10, 96: 11, 91: 12, 95: 13, 93: 14, 97: 15}
_SGR_BACKGROUND = {code + 10: colour for code, colour in _SGR_FOREGROUND.items()}
# The 256-colour indexes tmux may report for the same colours.
_INDEX_COLOUR = {0: 0, 4: 1, 2: 2, 6: 3, 1: 4, 5: 5, 3: 6, 7: 7,
                 8: 8, 12: 9, 10: 10, 14: 11, 9: 12, 13: 13, 11: 14, 15: 15}

DEFAULT = None  # the terminal's own colour


class Cell:
    __slots__ = ("char", "fg", "bg", "blink")

    def __init__(self, char=" ", fg=DEFAULT, bg=DEFAULT, blink=False):
        self.char, self.fg, self.bg, self.blink = char, fg, bg, blink

    def __repr__(self):
        return f"Cell({self.char!r}, fg={self.fg}, bg={self.bg}, blink={self.blink})"


def parse_capture(text, columns):
    """Turns `capture-pane -p -e` output into rows of Cells."""
    rows = []
    fg, bg, blink = DEFAULT, DEFAULT, False
    for line in text.split("\n"):
        row = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b":
                match = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
                if not match:
                    i += 1
                    continue
                params = [int(p) if p else 0 for p in re.split("[;:]", match.group(1))]
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == 0:
                        fg, bg, blink = DEFAULT, DEFAULT, False
                    elif p == 5:
                        blink = True
                    elif p == 25:
                        blink = False
                    elif p == 39:
                        fg = DEFAULT
                    elif p == 49:
                        bg = DEFAULT
                    elif p in _SGR_FOREGROUND:
                        fg = _SGR_FOREGROUND[p]
                    elif p in _SGR_BACKGROUND:
                        bg = _SGR_BACKGROUND[p]
                    elif p in (38, 48) and j + 1 < len(params):
                        if params[j + 1] == 5 and j + 2 < len(params):
                            colour = _INDEX_COLOUR.get(params[j + 2], ("index", params[j + 2]))
                            j += 2
                        elif params[j + 1] == 2 and j + 4 < len(params):
                            colour = ("rgb",) + tuple(params[j + 2:j + 5])
                            j += 4
                        else:
                            colour = DEFAULT
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                    j += 1
                i += match.end()
                continue
            row.append(Cell(line[i], fg, bg, blink))
            i += 1
        while len(row) < columns:
            row.append(Cell())
        rows.append(row[:columns])
    return rows


class Terminal:
    """One tmux session of its own (own socket), running one command."""

    def __init__(self, command, columns=80, rows=25, env=None):
        self.columns, self.rows = columns, rows
        self.socket = "vortano-" + uuid.uuid4().hex[:10]
        environment = {"TERM": "xterm-256color"}
        environment.update(env or {})
        exports = " ".join(f"{k}={shlex.quote(v)}" for k, v in environment.items())
        # The shell stays after the program ends, so that the screen, the
        # exit status and the terminal's settings can be read afterwards.
        self.status_file = f"/tmp/{self.socket}.status"
        script = (f"stty sane; clear; env {exports} {command}; echo $? > {self.status_file}; "
                  f"exec sh")
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(rows),
                   "sh", "-c", script)
        self._tmux("set-option", "-g", "status", "off")

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=check,
                              capture_output=True, text=True)

    def close(self):
        self._tmux("kill-server", check=False)
        if os.path.exists(self.status_file):
            os.remove(self.status_file)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send(self, *keys):
        """Sends tmux key names (Enter, Left, C-c, ...) or literal text."""
        for key in keys:
            self._tmux("send-keys", key)

    def type(self, text):
        self._tmux("send-keys", "-l", text)

    def send_bytes(self, data):
        self._tmux("send-keys", "-H", *[f"{b:02x}" for b in data])

    def resize(self, columns, rows):
        self._tmux("resize-window", "-x", str(columns), "-y", str(rows))
        self.columns, self.rows = columns, rows

    def capture(self):
        out = self._tmux("capture-pane", "-p", "-e", "-N").stdout
        cells = parse_capture(out.rstrip("\n"), self.columns)
        while len(cells) < self.rows:
            cells.append([Cell() for _ in range(self.columns)])
        return cells

    def text(self):
        return [self.row_text(r) for r in range(1, self.rows + 1)]

    def row_text(self, row, cells=None):
        cells = cells or self.capture()
        return "".join(c.char for c in cells[row - 1]).rstrip()

    def cursor(self):
        """(row, column, visible), counted from 1."""
        out = self._tmux("display", "-p", "#{cursor_y} #{cursor_x} #{cursor_flag}").stdout.split()
        return int(out[0]) + 1, int(out[1]) + 1, out[2] == "1"

    def wait_for(self, predicate, timeout=10.0, what="the screen"):
        """Polls until predicate(text rows) holds and the screen has settled."""
        deadline = time.monotonic() + timeout
        previous = None
        while time.monotonic() < deadline:
            rows = self.text()
            if predicate(rows) and rows == previous:
                return rows
            previous = rows
            time.sleep(0.03)
        raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(self.text()))

    def wait_text(self, text, timeout=10.0):
        return self.wait_for(lambda rows: any(text in r for r in rows), timeout, repr(text))

    def exit_status(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.03)
        raise AssertionError("the program did not end; screen:\n" + "\n".join(self.text()))

    def shell(self, command, marker):
        """Runs a command in the shell left after the program's end and
        returns the screen once the marker has appeared."""
        self.type(command + f"; echo {marker}")
        self.send("Enter")
        return self.wait_for(lambda rows: any(r.startswith(marker) for r in rows),
                             what=marker)
