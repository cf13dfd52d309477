"""The terminal display on its own in a real terminal: a small program
(display_demo) draws coloured texts through it in tmux and ends. The pane
is read back: each text at its cells in its colours, as the terminal
reports them (16 colours, or 24-bit ones where the terminal claims true
colour), nothing drawn outside the model's 80 x 25, and the terminal left
as it was found, the cursor shown and the colours reset.

The program is named by VORTANO_DISPLAY_DEMO. Run from the source tree:
python3 -m tests.e2e.test_display. Exit status 77 when tmux is missing."""

import os

from tests.e2e.test_terminal import SHELL_PROMPT, TerminalTestCase, main

DEMO = os.environ.get("VORTANO_DISPLAY_DEMO", "")
ESC = "\x1b"


class Display(TerminalTestCase):

    # Expected on every terminal: (row, text the row holds).
    EVERYWHERE = [(1, "VORTANO"), (2, "░▒▓"), (3, "Capacità")]

    CASES = [
        # name, columns, rows, COLORTERM, rows as tmux gives them: (row, part)
        ("80x25 is used as it is: no clear, the start from the cursor report", 80, 25, None, [
            (1, f"{ESC}[36m{ESC}[40mVORTANO"), (2, "due"), (2, f"{ESC}[93m{ESC}[44m"),
            (3, f"{ESC}[5m{ESC}[91m"), (4, "start 4,1"), (24, f"{ESC}[32m"), (24, "riga 24"),
            (25, f"{ESC}[30m{ESC}[47mriga 25")]),
        ("another size is cleared to the model, in 24-bit colours", 100, 30, "truecolor", [
            (1, f"{ESC}[38;2;0;170;170m{ESC}[48;2;0;0;0mVORTANO"),
            (2, f"{ESC}[38;2;255;255;85m{ESC}[48;2;0;0;170m"),
            (3, f"{ESC}[5m{ESC}[38;2;255;85;85m"), (4, "start 1,1"), (25, "riga 25")]),
        ("on 24 rows the function-key line is off-screen", 80, 24, None, [
            (1, f"{ESC}[36m{ESC}[40mVORTANO"), (24, f"{ESC}[32m"), (24, "riga 24")]),
    ]

    def test_texts_at_their_cells_in_their_colours(self):
        for name, columns, rows, colour_claim, parts in self.CASES:
            with self.subTest(name):
                # Three lines of the shell's before the display starts.
                t = self.start(columns, rows, command=DEMO, preface="printf 'uno\\ndue\\ntre\\n'",
                               env={"COLORTERM": colour_claim} if colour_claim else None)
                # The demo leaves the cursor on row 6: the shell's prompt
                # follows there, in the terminal's own colours.
                cells = self.assert_ended(t)
                self.assertEqual(t.cursor()[:2], (6, len(SHELL_PROMPT) + 1))
                lines = t.capture_lines()
                for row, part in self.EVERYWHERE + parts:
                    self.assertIn(part, lines[row - 1], f"row {row}")
                text = t.text(cells)
                self.assertTrue(all(len(line) <= 80 for line in text), "drawn beyond column 80")
                if (columns, rows) != (80, 25):
                    self.assertFalse(text[1].startswith("due"), "not cleared")
                if rows < 25:
                    self.assertFalse(any("riga 25" in line for line in text),
                                     "row 25 drawn on a smaller terminal")


if __name__ == "__main__":
    main(DEMO, "VORTANO_DISPLAY_DEMO")
