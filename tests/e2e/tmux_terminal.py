"""Drives a program in a real terminal (tmux) and reads its screen back
cell by cell, with each cell's character and colours: the tmux host of the
end-to-end tests' Driver."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from .driver import CTRL, Driver
from .screens import DEFAULT, INDEX_COLOUR, RGB_COLOUR, SGR_BACKGROUND, SGR_FOREGROUND, Cell

# tmux's names of the keys the drivers press.
_TMUX_KEYS = {"Insert": "IC", "Delete": "DC", "Backspace": "BSpace"}

# What the terminal's environment must not carry over from the caller: a
# colour claim of the caller's terminal, and a calling make's job server.
_INHERITED_NOISE = ("COLORTERM", "MAKEFLAGS", "MFLAGS", "MAKELEVEL")


def tmux_available():
    return shutil.which("tmux") is not None


# Ends the tmux servers this process leaves running when it ends however it
# ends: killed by ctest's timeout or by its --stop-on-failure, as much as
# by a test that never reaches its cleanup. It reads "+DIR" for a server
# started and "-DIR" for one closed, until this process's end closes the
# pipe; it runs in a session of its own, outside the process tree ctest
# ends, as the servers themselves do.
_REAPER = """
import os, shutil, subprocess, sys
live = set()
for line in sys.stdin:
    (live.add if line[0] == "+" else live.discard)(line[1:].rstrip("\\n"))
for folder in live:
    subprocess.run(["tmux", "-S", os.path.join(folder, "tmux"), "kill-server"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(folder, ignore_errors=True)
"""
_reaper = None


def _tell_reaper(line):
    global _reaper
    if _reaper is None:
        read, write = os.pipe()
        # setsid --fork: the reaper is no child of this process, and ends
        # with the pipe alone.
        subprocess.run(["setsid", "--fork", sys.executable, "-c", _REAPER], stdin=read,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        os.close(read)
        _reaper = os.fdopen(write, "w", buffering=1)
    try:
        _reaper.write(line + "\n")
    except OSError:
        pass


def _extended_colour(params, j):
    """Reads a 38/48 colour at params[j]; returns (colour, parameters used)."""
    if j + 2 < len(params) and params[j + 1] == 5:
        index = params[j + 2]
        return INDEX_COLOUR.get(index, ("index", index)), 3
    if j + 4 < len(params) and params[j + 1] == 2:
        rgb = tuple(params[j + 2:j + 5])
        return RGB_COLOUR.get(rgb, ("rgb",) + rgb), 5
    return DEFAULT, 1


def parse_capture(text, columns):
    """Turns `capture-pane -p -e` output into rows of Cells. tmux carries the
    attributes over from one line to the next, so the state does too."""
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
                    used = 1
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
                    elif p in SGR_FOREGROUND:
                        fg = SGR_FOREGROUND[p]
                    elif p in SGR_BACKGROUND:
                        bg = SGR_BACKGROUND[p]
                    elif p in (38, 48):
                        colour, used = _extended_colour(params, j)
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                    j += used
                i += match.end()
                continue
            row.append(Cell(line[i], fg, bg, blink))
            i += 1
        while len(row) < columns:
            row.append(Cell())
        rows.append(row[:columns])
    return rows


def _process_state(pid):
    """(state letter, kernel wait channel) of a live process, or None."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/wchan") as f:
            wchan = f.read().strip()
    except OSError:
        return None
    return state, wchan


class TmuxTerminal(Driver):
    """One tmux server of its own (own socket), running one command in a
    pane of the given size. A shell stays in the pane after the command
    ends, so that the screen, the exit status and the terminal's settings
    can be read afterwards. Everything the pane receives is logged, for
    what the screen cannot tell (the cursor's shape). The shell words of
    preface run before the program, after the terminal has been cleared.
    With pane_process, the command becomes the pane's own process, the
    leader of the terminal's session, and nothing is left after it ends."""

    def __init__(self, command, columns=80, rows=25, env=None, cwd=None, preface="",
                 pane_process=False):
        self.columns, self.rows = columns, rows
        self.dir = tempfile.mkdtemp(prefix="vortano-e2e-")
        self.socket = os.path.join(self.dir, "tmux")
        _tell_reaper("+" + self.dir)
        self._environment = dict(os.environ, LC_ALL="C.UTF-8")
        for name in _INHERITED_NOISE:
            self._environment.pop(name, None)
        argv = [command] if isinstance(command, str) else list(command)
        exports = {"TERM": "xterm-256color"}
        exports.update(env or {})
        program = " ".join(
            ["env"] + [f"-u {name}" for name in _INHERITED_NOISE if name not in exports] +
            [f"{k}={shlex.quote(v)}" for k, v in exports.items()] +
            [shlex.quote(a) for a in argv])
        d = shlex.quote(self.dir)
        # The program waits for the output log to be connected; its own pid
        # is recorded by the shell that then becomes it.
        script = (f"cd {shlex.quote(cwd or os.getcwd())}; stty sane; stty -g > {d}/stty.before; "
                  f"clear; {preface or ':'}; while [ ! -e {d}/gate ]; do sleep 0.01; done; ")
        if pane_process:
            script += f"echo $$ > {d}/pid; exec {program}"
        else:
            # The shell outlives a Ctrl+C that the terminal sends to its
            # whole foreground group, as it does for a program that leaves
            # the terminal's signals on (wine); the program itself starts
            # with the signal's default action.
            script += (f"trap : INT; sh -c 'echo $$ > {d}/pid; exec \"$@\"' vortano {program}; "
                       f"echo $? > {d}/status.tmp; stty -g > {d}/stty.after; "
                       f"mv {d}/status.tmp {d}/status; PS1='$ ' exec sh")
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(rows),
                   "sh", "-c", script)
        self._tmux("set-option", "-g", "status", "off")
        self._tmux("pipe-pane", f"cat > {d}/output")
        open(os.path.join(self.dir, "gate"), "w").close()

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-S", self.socket] + list(args), check=check,
                              capture_output=True, text=True, env=self._environment)

    def close(self):
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)
        _tell_reaper("-" + self.dir)

    def _file(self, name):
        try:
            with open(os.path.join(self.dir, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    # Input.

    def press(self, key):
        if key.startswith(CTRL):
            key = key[len(CTRL):]
            key = "C-" + (key.lower() if len(key) == 1 else key)
        self.send(_TMUX_KEYS.get(key, key))

    def send(self, *keys):
        """Sends tmux's own key names (Enter, IC, C-c, ...)."""
        for key in keys:
            self._tmux("send-keys", key)

    def type(self, text):
        self._tmux("send-keys", "-l", text)

    def send_bytes(self, data):
        self._tmux("send-keys", "-H", *[f"{b:02x}" for b in data])

    def resize(self, columns, rows):
        self._tmux("resize-window", "-x", str(columns), "-y", str(rows))
        self.columns, self.rows = columns, rows

    # The screen.

    def capture_lines(self):
        """The pane's rows as tmux gives them, with the escape sequences of
        their attributes."""
        return self._tmux("capture-pane", "-p", "-e", "-N").stdout.rstrip("\n").split("\n")

    def capture(self):
        cells = parse_capture("\n".join(self.capture_lines()), self.columns)
        while len(cells) < self.rows:
            cells.append([Cell() for _ in range(self.columns)])
        return cells[:self.rows]

    def cursor(self):
        """(row, column, visible), counted from 1."""
        out = self._tmux("display", "-p", "#{cursor_y} #{cursor_x} #{cursor_flag}").stdout.split()
        return int(out[0]) + 1, int(out[1]) + 1, out[2] == "1"

    # The program and the terminal it leaves.

    def pid(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            content = self._file("pid")
            if content and content.endswith(b"\n"):
                return int(content)
            time.sleep(0.01)
        raise AssertionError("the program did not start")

    def ended(self):
        return self._file("status") is not None

    def exit_status(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            content = self._file("status")
            if content:
                return int(content)
            time.sleep(0.03)
        raise AssertionError("the program did not end; screen:\n" + "\n".join(self.text()))

    def wait_blocked_outside(self, wait_channel_part, timeout=5.0, pid=None):
        """Waits until the program (or the process pid) sleeps in the kernel
        somewhere else than in a wait whose channel name holds
        wait_channel_part (a timed pause, say). Where the kernel does not
        name its wait channels, waits for the whole timeout instead. Fails
        if the program ends meanwhile."""
        pid = pid or self.pid()
        deadline = time.monotonic() + timeout
        settled = 0
        while time.monotonic() < deadline:
            state = _process_state(pid)
            if state is None or self.ended():
                raise AssertionError("the program ended; screen:\n" + "\n".join(self.text()))
            letter, wchan = state
            if wchan in ("", "0"):
                time.sleep(0.05)
                continue
            settled = settled + 1 if letter == "S" and wait_channel_part not in wchan else 0
            if settled == 3:
                return
            time.sleep(0.02)
        if self.ended():
            raise AssertionError("the program ended; screen:\n" + "\n".join(self.text()))

    def settings_now(self):
        """The pane's terminal settings (`stty -a`) as they stand."""
        tty = self._tmux("display", "-p", "#{pane_tty}").stdout.strip()
        return subprocess.run(["stty", "-a", "-F", tty], check=True, capture_output=True,
                              text=True).stdout

    def settings_before(self):
        """The terminal's settings (`stty -g`) as the program found them."""
        return self._file("stty.before").decode().strip()

    def settings_after(self):
        """The settings as the program left them; None while it runs."""
        content = self._file("stty.after")
        return content.decode().strip() if content else None

    def output(self):
        """Every byte the pane has received so far."""
        return self._file("output") or b""

    def settled_output(self):
        """Everything the pane has received, once the log stops growing:
        it reaches the file a little after the screen."""
        previous, same = None, 0
        while same < 3:
            output = self.output()
            same = same + 1 if output == previous else 0
            previous = output
            time.sleep(0.02)
        return previous

    def cursor_style(self):
        """The last cursor shape asked for with DECSCUSR, or None."""
        styles = re.findall(rb"\x1b\[([0-9]*) q", self.output())
        return int(styles[-1] or b"0") if styles else None

    def bells(self):
        return self.settled_output().count(b"\x07")

    def shell(self, command, marker):
        """Runs a command in the shell left after the program's end and
        returns the screen's text once the marker has appeared."""
        self.type(command + f"; echo {marker}")
        self.press("Enter")
        cells = self.wait_for(lambda rows: any(r.startswith(marker) for r in rows), what=marker)
        return self.text(cells)
