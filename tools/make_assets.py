#!/usr/bin/env python3
"""Draws the tool's own pictures: assets/default-face.bmp (50x50, 24-bit, white is the
transparent key) and assets/visage.png (the 48x48 window icon)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def default_face(x, y):
    """A head-and-shoulders silhouette on white."""
    px, py = x + 0.5, y + 0.5
    head = inside_ellipse(px, py, 25, 19, 10.5, 12.5)
    head_edge = inside_ellipse(px, py, 25, 19, 12, 14) and not head
    body = inside_ellipse(px, py, 25, 52, 21, 16) and py < 50
    body_edge = inside_ellipse(px, py, 25, 52, 22.5, 17.5) and not body and py < 50
    if head:
        return (176, 176, 184)
    if body:
        return (144, 144, 156)
    if head_edge or body_edge:
        return (80, 80, 96)
    return (255, 255, 255)


def write_bmp24(path, width, height, pixel):
    pitch = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(pitch - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(bits), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + bits)


def icon(x, y, size=48):
    """A face in a rounded tile."""
    c = size / 2
    px, py = x + 0.5, y + 0.5
    corner = 9
    dx = max(abs(px - c) - (c - corner), 0)
    dy = max(abs(py - c) - (c - corner), 0)
    if math.hypot(dx, dy) > corner:
        return (0, 0, 0, 0)
    if inside_ellipse(px, py, c, c + 2, 14, 17):
        for ex in (c - 6, c + 6):
            if inside_ellipse(px, py, ex, c - 2, 2.2, 3):
                return (40, 52, 80, 255)
        if inside_ellipse(px, py, c, c + 9, 7, 3) and py > c + 9:
            return (150, 60, 60, 255)
        return (240, 214, 180, 255)
    shade = int(60 + 80 * (py / size))
    return (40, shade, 150, 255)


def write_png(path, width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_bmp24(os.path.join(ASSETS, "default-face.bmp"), 50, 50, default_face)
    write_png(os.path.join(ASSETS, "visage.png"), 48, 48, icon)
