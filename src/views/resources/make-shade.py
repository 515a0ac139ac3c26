#!/usr/bin/env python3
"""Draws shade.png: the 8 x 8 two-colour pattern of the moon's shade on the world map.

Palette index 0 is the dark colour (black), index 1 the light one (white). A pattern brush made
from it paints its dark pixels in the text colour and its light pixels in the background colour.
The dark pixels form thin diagonal lines, one pixel in four, so that most of the map shows
through. Standard library only: python3 make-shade.py
"""

import os
import struct
import zlib

SIZE = 8


def dark(x, y):
    return (x + y) % 4 == 0


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    rows = b""
    for y in range(SIZE):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (0 if dark(x, y) else 1)
        rows += b"\x00" + bytes([bits])  # filter byte, then one byte of eight 1-bit pixels
    png = (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 1, 3, 0, 0, 0))
        + chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255]))
        + chunk(b"IDAT", zlib.compress(rows, 9))
        + chunk(b"IEND", b"")
    )
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "shade.png"), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
