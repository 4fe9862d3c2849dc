#!/usr/bin/env python3
"""Draws the program's icon (an orange rounded square with an EQ curve) as PNG and ICO.

Usage: make-icon.py OUT_DIR. Pure standard library, so it runs anywhere Python does.
"""
import math
import struct
import sys
import zlib

SIZE = 256
ORANGE = (0xFF, 0x47, 0x13)
DARK = (0x1E, 0x1F, 0x24)


def coverage_rounded_square(x, y, inset, radius):
    lo, hi = inset, SIZE - inset
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    d = math.hypot(x - cx, y - cy)
    return max(0.0, min(1.0, radius - d + 0.5))


def curve_y(x):
    # Two bells and a shelf: reads as an EQ response at any size.
    t = (x - 40) / 176
    return 150 - 45 * math.exp(-((t - 0.3) / 0.12) ** 2) + 35 * math.exp(-((t - 0.72) / 0.1) ** 2)


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    bg = coverage_rounded_square(px, py, 8, 48)
    if bg <= 0:
        return (0, 0, 0, 0)
    colour = DARK
    if 40 <= px <= 216:
        d = abs(py - curve_y(px)) - 9
        line = max(0.0, min(1.0, 0.5 - d))
        if line > 0:
            colour = tuple(round(DARK[i] + (ORANGE[i] - DARK[i]) * line) for i in range(3))
    # Frame in the accent colour.
    edge = coverage_rounded_square(px, py, 8, 48) - coverage_rounded_square(px, py, 18, 38)
    if edge > 0:
        colour = tuple(round(colour[i] + (ORANGE[i] - colour[i]) * edge) for i in range(3))
    return colour + (round(255 * bg),)


def png(rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(png_bytes):
    # One 256 x 256 image stored as PNG, which every current Windows reads.
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png_bytes), 22) + png_bytes


def main():
    out = sys.argv[1]
    data = png([[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])
    with open(f"{out}/mz350.png", "wb") as f:
        f.write(data)
    with open(f"{out}/mz350.ico", "wb") as f:
        f.write(ico(data))


if __name__ == "__main__":
    main()
