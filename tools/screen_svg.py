"""Pictures of the program's screens: a tmux capture (`tmux capture-pane -e
-p`, with its colours) drawn as an SVG of character cells, each glyph as the
terminal shows it and each colour one of the 16 PC colours.

usage (from the source tree):
       python3 -m tools.screen_svg CAPTURE [COLUMNS ROWS] > PICTURE.svg
       python3 -m tools.screen_svg --pictures VORTANO DIRECTORY

The second form runs the program in tmux at 80 x 25 and writes the entry
screen and the worked example's results screen to DIRECTORY/entry-screen.svg
and DIRECTORY/results-screen.svg."""

import os
import sys
from xml.sax.saxutils import escape

from tests.e2e.screens import (DEFAULT, LENGTH_PROMPT, PC_PALETTE, QUESTION, WORKED_ENTRIES,
                               hex_colour)
from tests.e2e.tmux_terminal import TmuxTerminal, parse_capture

PALETTE = [hex_colour(c) for c in range(len(PC_PALETTE))]
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = 7, 0  # the terminal's own colours, as on a PC
CELL_WIDTH, CELL_HEIGHT, FONT_SIZE, BASELINE = 9, 18, 15, 14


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
    with TmuxTerminal(os.path.abspath(vortano), 80, 25) as terminal:
        pictures = {"entry-screen.svg": terminal.wait_row(6, LENGTH_PROMPT)}
        for entry in WORKED_ENTRIES:
            terminal.type(entry)
            terminal.press("Enter")
        pictures["results-screen.svg"] = terminal.wait_row(24, QUESTION + "?")
        terminal.type("n")
        terminal.press("Enter")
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
