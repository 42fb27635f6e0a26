#!/usr/bin/env python3
"""Draws the fake cursor's bitmap (resource 162) and writes it as an 8-bit BMP file:
a 10 x 10 arrow pointing up and left, white edged and black inside, its tip at the
top-left pixel, on palette index 0 (magenta), which the cursor draws as see-through.

usage: cursor_bitmap.py OUTPUT.bmp
"""
import struct
import sys

SIZE = 10
ARROW = 8  # the arrow's sides along the top and the left edge, as the cursor's own triangle
TRANSPARENT, BLACK, WHITE = 0, 1, 2
PALETTE = [(255, 0, 255), (0, 0, 0), (255, 255, 255)] + [(0, 0, 0)] * 253


def pixel(column, row):
    """Palette index at (column, row), row 0 at the top."""
    if column + row > ARROW:
        return TRANSPARENT
    if column == 0 or row == 0 or column + row == ARROW:
        return WHITE
    return BLACK


def bmp():
    row_bytes = (SIZE + 3) & ~3
    pixels = b""
    for row in reversed(range(SIZE)):  # the bottom row comes first
        line = bytes(pixel(c, row) for c in range(SIZE))
        pixels += line + b"\0" * (row_bytes - SIZE)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, 0, 0, 0, len(PALETTE), 0)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    with open(sys.argv[1], "wb") as f:
        f.write(bmp())
