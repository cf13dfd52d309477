"""The program's screens as the end-to-end tests expect them, whatever
shows them (a terminal in tmux, the page in a browser): the texts, their
rows and colours, and the 16 PC colours with the ways a terminal reports
them.

A cell read back from a screen is a `Cell`: its character, its foreground
and background as PC colour numbers (0-15; `DEFAULT` for the terminal's
own colour), and whether it blinks."""

import pathlib
import re

# The program's screen model; any other terminal size shows it at the top-left.
MODEL_COLUMNS, MODEL_ROWS = 80, 25

# The 16 PC text colours, by number: blue, green and red from the lowest bit,
# the fourth bit bright.
PC_PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
              (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
              (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
              (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

DEFAULT = None  # the terminal's own colour


def ansi_colour(pc_colour):
    """The terminal's colour number (0-15: red, green, blue from the lowest
    bit, then the bright ones) of a PC colour."""
    return (pc_colour & 8) | ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2)


# A colour as a terminal reports it, to the PC colour it stands for: an SGR
# foreground (30-37, 90-97) or background (40-47, 100-107), a 256-colour
# index, or a 24-bit value.
SGR_FOREGROUND = {(30 if ansi_colour(c) < 8 else 82) + ansi_colour(c): c for c in range(16)}
SGR_BACKGROUND = {code + 10: colour for code, colour in SGR_FOREGROUND.items()}
INDEX_COLOUR = {ansi_colour(c): c for c in range(16)}
RGB_COLOUR = {rgb: c for c, rgb in enumerate(PC_PALETTE)}


def hex_colour(pc_colour):
    return "#%02x%02x%02x" % PC_PALETTE[pc_colour]


class Cell:
    __slots__ = ("char", "fg", "bg", "blink")

    def __init__(self, char=" ", fg=DEFAULT, bg=DEFAULT, blink=False):
        self.char, self.fg, self.bg, self.blink = char, fg, bg, blink

    def __repr__(self):
        return f"Cell({self.char!r}, fg={self.fg}, bg={self.bg}, blink={self.blink})"


ANY = "\0"  # a cell whose character is the program's own choice
SHADES = "░▒▓▒░"
BANNER_TAIL = SHADES + "  " + ANY * 16 + "  " + SHADES + "  VORTANO v.1.0   " + SHADES
ENTRY_BANNER = " " * 10 + BANNER_TAIL
RESULTS_BANNER = " " * 9 + BANNER_TAIL

ENTRY_TITLE = "   CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA"
ENTRY_CREDIT = "    (conduttore in rame) * derivato da list Q5MDL (N.P. 8-95) *"
LENGTH_LABEL = " Lunghezza del conduttore (max 1/3 lambda) metri:"
DIAMETER_LABEL = " Diametro del conduttore" + " " * 14 + "millimetri:"
FREQUENCY_LABEL = " Frequenza" + " " * 29 + "megahertz:"
POWER_LABEL = " Potenza" + " " * 36 + "watt:"
SHAPE_LABEL = "Forma del loop: circolare (1) ottagonale (2) quadrato (3):"
ENTRY_LABELS = [LENGTH_LABEL, DIAMETER_LABEL, FREQUENCY_LABEL, POWER_LABEL, SHAPE_LABEL]
# The length prompt as its row reads when the program waits for the first entry.
LENGTH_PROMPT = LENGTH_LABEL + "?"

RESULTS_TITLE = "    CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA"
FIRST_SUBTITLE = " " * 22 + "(conduttore in rame)"
REPEAT_SUBTITLE = " " * 24 + "(conduttore in rame)"
RESULTS_HEADING = " " * 9 + ">" * 14 + "RISULTATI" + "<" * 15
QUESTION = "Vuoi calcolare l'efficienza su un altra frequenza (s/n)"
REPEAT_FREQUENCY_LABEL = "Frequenza" + " " * 29 + "megahertz:"
PROMPT_MARK = "? "


def read_result_labels():
    """The results screen's figures in the order printed, each as its name
    (the sweep's column) and its label as the screen shows it, from the
    figure table the program's own labels are generated from."""
    path = pathlib.Path(__file__).resolve().parents[2] / "calculator" / "figures.txt"
    labels = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        match = re.fullmatch(r'(line|highlighted|sweep|mark) ([a-z_0-9]+) [a-z_0-9]+ [^ "]+ '
                             r'"((?:[ !#-:<-Z^-~]|\\x[0-9A-Fa-f]{2})*)" "[^"\\]*" "[^"\\]*"( once)?', line)
        if not match:
            raise ValueError(f"{path}: not a row of the figure table: {line!r}")
        if match[1] not in ("line", "highlighted"):
            continue
        text = re.sub(r"\\x([0-9A-Fa-f]{2})", lambda m: chr(int(m.group(1), 16)), match[3])
        labels.append((match[2], text.encode("latin-1").decode("cp437")))
    return labels


RESULT_LABELS = read_result_labels()
FIGURE_LABELS = [label for _, label in RESULT_LABELS]

# The worked example's figures as printed, with the blank of the sign.
FIRST_FIGURES = [" 8.05071", " 4.265234", " 65.36819", "-1.846335", " 2.299462", " 205.1613",
                 " 832.9094", " 17.04867", " 4.133773", " 54.63052", " 8.071259", " 46.55926"]
REPEAT_FIGURES = [" .5031694", " 3.015976", " 14.29806", "-8.44723", " 2.299462", " 102.5807",
                  " 1457.465", " 4.87147", " 3.866623", " 218.5221", " 8.071259", " 210.4508"]
WORKED_ENTRIES = ["3", "22", "14.2", "100", "1"]

BANNER_COLOUR, TITLE_COLOUR, ENTRY_COLOUR, RESULTS_COLOUR, EFFICIENCY_COLOUR = 3, 5, 2, 6, 9

RETURN_PROMPT = "Premere un tasto per tornare al sistema"
FAULT_REPORT = (r"^Divisione per zero nel modulo VORTM2   all'indirizzo "
                r"[0-9A-F]{4}:[0-9A-F]{4}$")
BREAK_MARK = "*Interruzione*"


class Screen:
    """What the program's screen should show: texts at their rows and
    columns in their foreground colours, every other cell blank."""

    def __init__(self):
        self.cells = [[(" ", None)] * MODEL_COLUMNS for _ in range(MODEL_ROWS)]

    def put(self, row, column, text, fg):
        for i, char in enumerate(text):
            self.cells[row - 1][column - 1 + i] = (char, fg)
        return self

    def line(self, row, text, fg):
        return self.put(row, 1, text, fg)

    def scrolled(self):
        """The text window (rows 1-24) moved up one row, as a line end on
        its bottom row moves it."""
        moved = Screen()
        moved.cells = [list(row) for row in self.cells[1:MODEL_ROWS - 1]] + \
            [[(" ", None)] * MODEL_COLUMNS] + [list(self.cells[MODEL_ROWS - 1])]
        return moved


def entry_screen(entries=(), asking=True):
    """The entry screen with the answers typed so far and, when asking, the
    prompt of the next one."""
    screen = (Screen().line(1, ENTRY_BANNER, BANNER_COLOUR)
              .line(3, ENTRY_TITLE, TITLE_COLOUR).line(4, ENTRY_CREDIT, TITLE_COLOUR))
    for row, label in enumerate(ENTRY_LABELS[:len(entries) + asking], start=6):
        answer = entries[row - 6] if row - 6 < len(entries) else ""
        screen.line(row, label + PROMPT_MARK + answer, ENTRY_COLOUR)
    return screen


def summary_line(frequency, length="3", diameter="22"):
    """The results screen's first line of what was entered."""
    return f"Frequenza {frequency} MHZ; Lunghezza {length} m; Diametro {diameter} mm"


def results_screen(frequency, figures, repeat=False, length="3", diameter="22", power="100",
                   shape="Circolare"):
    screen = (Screen().line(1, RESULTS_BANNER, BANNER_COLOUR)
              .line(3, RESULTS_TITLE, TITLE_COLOUR)
              .line(4, REPEAT_SUBTITLE if repeat else FIRST_SUBTITLE, TITLE_COLOUR)
              .line(6, summary_line(frequency, length, diameter), RESULTS_COLOUR)
              .line(7, f"Potenza {power} watt; Forma {shape}", RESULTS_COLOUR)
              .line(9, RESULTS_HEADING, RESULTS_COLOUR))
    for i, (label, figure) in enumerate(zip(FIGURE_LABELS, figures)):
        if i == 2:
            screen.line(11 + i, f"{label}{figure} %", EFFICIENCY_COLOUR)
        else:
            screen.line(11 + i, label + figure, RESULTS_COLOUR)
    if len(figures) == len(FIGURE_LABELS):
        screen.line(24, QUESTION + PROMPT_MARK, RESULTS_COLOUR)
    return screen


def function_key_line():
    return "".join(f"{key:<8}" for key in range(1, 11))

