#!/usr/bin/env python3
"""Pictures of the program's screens: a tmux capture (`tmux capture-pane -e
-p`, with its colours) drawn as an SVG of character cells, each glyph as the
terminal shows it and each colour one of the 16 PC colours.

usage: screen_svg.py CAPTURE [COLUMNS ROWS] > PICTURE.svg
       screen_svg.py --pictures VORTANO DIRECTORY

The second form runs the program in tmux at 80 x 25 and writes the entry
screen and the worked example's results screen to DIRECTORY/entry-screen.svg
and DIRECTORY/results-screen.svg."""

import os
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from tmux_screen import DEFAULT, Terminal, parse_capture  # noqa: E402

# The PC text colours, 0 to 15.
PALETTE = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500",
           "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff",
           "#ffff55", "#ffffff"]
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = 7, 0  # the terminal's own colours, as on a PC
CELL_WIDTH, CELL_HEIGHT, FONT_SIZE, BASELINE = 9, 18, 15, 14

WORKED_ENTRIES = ["3", "22", "14.2", "100", "1"]
LENGTH_PROMPT = " Lunghezza del conduttore (max 1/3 lambda) metri:?"
QUESTION = "Vuoi calcolare l'efficienza su un altra frequenza (s/n)?"


def colour(value, default):
    """A cell's colour as the palette's; one outside it (an exact 24-bit or
    256-colour value) as the terminal reported it."""
    if value is DEFAULT:
        return PALETTE[default]
    if isinstance(value, int):
        return PALETTE[value]
    if value[0] == "rgb":
        return "#%02x%02x%02x" % value[1:]
    return PALETTE[default]


def runs(row, key):
    """(first column, cells) for each stretch of cells with the same key."""
    start = 0
    for column in range(1, len(row) + 1):
        if column == len(row) or key(row[column]) != key(row[start]):
            yield start, row[start:column]
            start = column


def svg(cells):
    rows, columns = len(cells), len(cells[0]) if cells else 0
    width, height = columns * CELL_WIDTH, rows * CELL_HEIGHT
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans Mono, Menlo, Consolas, '
        f'monospace" font-size="{FONT_SIZE}">',
        f'<rect width="{width}" height="{height}" fill="{PALETTE[DEFAULT_BACKGROUND]}"/>',
    ]
    for r, row in enumerate(cells):
        y = r * CELL_HEIGHT
        for start, run in runs(row, lambda c: colour(c.bg, DEFAULT_BACKGROUND)):
            fill = colour(run[0].bg, DEFAULT_BACKGROUND)
            if fill != PALETTE[DEFAULT_BACKGROUND]:
                parts.append(f'<rect x="{start * CELL_WIDTH}" y="{y}" width="'
                             f'{len(run) * CELL_WIDTH}" height="{CELL_HEIGHT}" fill="{fill}"/>')
        for start, run in runs(row, lambda c: (colour(c.fg, DEFAULT_FOREGROUND), c.blink)):
            text = "".join(c.char for c in run)
            if not text.strip(" \u00a0"):
                continue
            # Each run stretched to its cells, so that the grid holds
            # whatever the font's advance.
            blink = ('<animate attributeName="opacity" values="1;0" dur="1s" calcMode="discrete" '
                     'repeatCount="indefinite"/>') if run[0].blink else ""
            parts.append(f'<text x="{start * CELL_WIDTH}" y="{y + BASELINE}" textLength="'
                         f'{len(run) * CELL_WIDTH}" lengthAdjust="spacingAndGlyphs" '
                         f'fill="{colour(run[0].fg, DEFAULT_FOREGROUND)}" '
                         f'xml:space="preserve">{escape(text)}{blink}</text>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def make_pictures(vortano, directory):
    os.makedirs(directory, exist_ok=True)
    with Terminal(os.path.abspath(vortano), 80, 25) as terminal:
        pictures = {"entry-screen.svg": terminal.wait_row(6, LENGTH_PROMPT)}
        for entry in WORKED_ENTRIES:
            terminal.type(entry)
            terminal.send("Enter")
        pictures["results-screen.svg"] = terminal.wait_row(24, QUESTION)
        terminal.type("n")
        terminal.send("Enter")
        terminal.exit_status()
    for name, cells in pictures.items():
        with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
            f.write(svg(cells))
        print(os.path.join(directory, name))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--pictures":
        make_pictures(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) not in (2, 4):
        sys.exit(__doc__)
    columns, rows = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (80, 25)
    with open(sys.argv[1], encoding="utf-8") as f:
        cells = parse_capture(f.read().rstrip("\n"), columns)[:rows]
    sys.stdout.write(svg(cells))


if __name__ == "__main__":
    main()
