#!/usr/bin/env python3
"""Writes the small PNG images the render tests read (rows top to bottom)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}  # channels -> PNG colour type


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(name, width, height, channels, rows):
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPES[channels], 0, 0, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


RED, GREEN, BLUE, WHITE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)
write_png("Checker.png", 2, 2, 4, [[RED, GREEN], [BLUE, WHITE]])
write_png("Grey.png", 3, 1, 1, [[(10,), (128,), (250,)]])
write_png("GreyAlpha.png", 1, 1, 2, [[(200, 255)]])
write_png("Rgb3x2.png", 3, 2, 3, [[(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(255, 255, 0), (0, 255, 255), (255, 0, 255)]])
write_png("White.png", 1, 1, 4, [[WHITE]])
# A sprite sheet of 4 columns and 2 rows, one pixel a cell; frame k is SHEET[k],
# counted from the top-left cell.
SHEET = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255),
         (255, 0, 255, 255), (0, 255, 255, 255), (255, 128, 0, 255), (128, 0, 255, 255)]
write_png("Sheet4x2.png", 4, 2, 4, [SHEET[0:4], SHEET[4:8]])
