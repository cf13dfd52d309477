"""The PC palette is written once in each language: the renderer's (C++),
the page's (JavaScript) and the tests' (tests/e2e/screens.py). The page's
and the renderer's must be the tests' colours, each in its own order.

Run from the source tree: python3 -m tests.web.test_palette."""

import os
import re
import unittest

from tests.e2e.screens import PC_PALETTE, ansi_colour, hex_colour

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The page's palette names, in the terminal's order.
ANSI_NAMES = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"]
ANSI_NAMES += ["bright" + name[0].upper() + name[1:] for name in ANSI_NAMES]


def read(path):
    with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as f:
        return f.read()


class Palette(unittest.TestCase):

    def test_renderer_sends_the_pc_colours(self):
        table = re.search(r"pc_rgb = \{([^}]*)\}", read("platform/terminal_renderer.cpp"))
        self.assertIsNotNone(table, "no pc_rgb table in the renderer")
        values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{6})", table.group(1))]
        self.assertEqual(values, [r << 16 | g << 8 | b for r, g, b in PC_PALETTE])

    def test_page_palette_is_the_pc_colours(self):
        table = re.search(r"PC_PALETTE = \{([^}]*)\}", read("web/src/page.js"))
        self.assertIsNotNone(table, "no PC_PALETTE in the page")
        page = {name: value.lower()
                for name, value in re.findall(r"(\w+): '(#[0-9A-Fa-f]{6})'", table.group(1))}
        expected = {ANSI_NAMES[ansi_colour(c)]: hex_colour(c) for c in range(len(PC_PALETTE))}
        self.assertEqual(page, expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
