#!/usr/bin/env python3
"""Draws k207.exe's icon (16x16 and 32x32, 32-bit colour) and writes it as an .ico file.

The picture: two letter blocks on the window's green, pushed together by two red arrows,
which is what the tool does to the spacing of texts. Run: python3 make_icon.py k207.ico
"""
import struct
import sys

GREEN = (192, 220, 192)
BORDER = (64, 112, 64)
INK = (24, 24, 24)
RED = (200, 32, 32)


def draw(size):
    """Returns rows of (r, g, b, a) pixels, top row first."""
    s = size / 16.0
    px = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = colour + (255,)

    rect(0, 1, 16, 15, BORDER)
    rect(1, 2, 15, 14, GREEN)
    # Two letter blocks, drawn as a frame with a bar, standing close together.
    for x0 in (2, 9):
        rect(x0, 6, x0 + 5, 7, INK)
        rect(x0, 6, x0 + 1, 13, INK)
        rect(x0 + 4, 6, x0 + 5, 13, INK)
        rect(x0, 9, x0 + 5, 10, INK)
    # Two arrows above them, pointing at each other.
    rect(2, 3, 5, 4, RED)
    rect(5, 2, 6, 5, RED)
    rect(6, 3, 7.5, 4, RED)
    rect(11, 3, 14, 4, RED)
    rect(10, 2, 11, 5, RED)
    rect(8.5, 3, 10, 4, RED)
    return px


def bitmap(size):
    """The icon image as a BITMAPINFOHEADER, bottom-up BGRA pixels and an AND mask."""
    px = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(px):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (mask_row * 8 - 1 - x)
        mask += bits.to_bytes(mask_row, "big")
    return header + pixels + mask


def main():
    images = [bitmap(16), bitmap(32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
