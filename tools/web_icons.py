#!/usr/bin/env python3
"""The page's icons, drawn in the PC's text-mode colours on a grid of
32 x 32 big pixels: a magnetic loop in bright cyan with its tuning capacitor
in yellow, on blue. icon-192.png and icon-512.png fill the square; the
maskable icon-512 keeps the drawing inside the middle 80 %, the part every
mask shows.

usage: tools/web_icons.py DIR"""

import math
import os
import struct
import sys
import zlib

BLUE = (0x00, 0x00, 0xAA)
CYAN = (0x55, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x55)
GRID = 32


def drawing():
    """The 32 x 32 grid, row by row, as colours."""
    centre = (GRID - 1) / 2
    grid = [[BLUE] * GRID for _ in range(GRID)]
    for y in range(GRID):
        for x in range(GRID):
            distance = math.hypot(x - centre, y - centre)
            in_gap = abs(x - centre) < 2.5 and y > centre
            if 8.6 <= distance <= 11.2 and not in_gap:
                grid[y][x] = CYAN
    # The capacitor across the gap: two plates and their leads.
    for y in range(23, 30):
        grid[y][14] = YELLOW
        grid[y][17] = YELLOW
    for x in (13, 18):
        grid[26][x] = YELLOW
    return grid


def png(pixels):
    """A PNG file of RGB rows."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scaled(grid, size, border):
    """The grid with `border` blank big pixels around it, scaled to size x size."""
    total = GRID + 2 * border
    padded = [[BLUE] * total for _ in range(border)]
    padded += [[BLUE] * border + row + [BLUE] * border for row in grid]
    padded += [[BLUE] * total for _ in range(border)]
    return [[padded[y * total // size][x * total // size] for x in range(size)] for y in range(size)]


def main():
    out = sys.argv[1]
    grid = drawing()
    for name, size, border in (("icon-192.png", 192, 0), ("icon-512.png", 512, 0),
                               ("icon-maskable-512.png", 512, 4)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(scaled(grid, size, border)))


if __name__ == "__main__":
    main()
