#!/usr/bin/env python3
"""Draws the game's icon (a wedge-nosed car in front of a blast, on a rounded tile) as a 256 px PNG.
It is ours: no outside artwork. Run from this folder: python3 make_icon.py"""
import math
import struct
import zlib

SIZE = 256
SAMPLES = 3  # per axis, for smooth edges


def write_png(path, w, h, rgba):
    rows = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_polygon(x, y, pts):
    inside = False
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[i - 1]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return inside


def star(cx, cy, r_out, r_in, points, turn):
    pts = []
    for i in range(points * 2):
        a = turn + math.pi * i / points
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


BLAST_OUT = star(150, 104, 92, 46, 9, 0.2)
BLAST_IN = star(150, 104, 56, 30, 9, 0.55)
BODY = [(30, 178), (46, 146), (96, 136), (122, 112), (170, 112), (196, 138), (228, 146), (232, 178)]
WINDOW = [(112, 138), (130, 120), (164, 120), (182, 138)]
WHEELS = [(74, 180), (190, 180)]


def colour(x, y):
    """The colour at a point (y down), as (r, g, b, a) floats, or None outside the tile."""
    if not inside_rounded(x, y, 8, 8, 248, 248, 44):
        return None
    t = y / SIZE
    c = (0.09 + 0.05 * t, 0.20 + 0.10 * t, 0.26 + 0.08 * t)  # teal sky at dusk
    if inside_polygon(x, y, BLAST_OUT):
        c = (0.96, 0.46, 0.10)
    if inside_polygon(x, y, BLAST_IN):
        c = (1.0, 0.84, 0.30)
    if y > 196:
        c = (0.30, 0.22, 0.16)  # the ground
    if inside_polygon(x, y, BODY):
        shade = 1.0 if y < 150 else 0.82  # the flank is in shadow
        c = (0.16 * shade, 0.56 * shade, 0.86 * shade)
    if inside_polygon(x, y, WINDOW):
        c = (0.80, 0.92, 0.98)
    for wx, wy in WHEELS:
        d = math.hypot(x - wx, y - wy)
        if d <= 24:
            c = (0.10, 0.10, 0.12) if d > 11 else (0.72, 0.74, 0.78)
    return c


def main():
    out = bytearray(SIZE * SIZE * 4)
    n = SAMPLES * SAMPLES
    for y in range(SIZE):
        for x in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            i = (y * SIZE + x) * 4
            if a:
                out[i:i + 4] = bytes([round(255 * r / a), round(255 * g / a), round(255 * b / a), round(255 * a / n)])
    write_png("ramblast.png", SIZE, SIZE, out)


if __name__ == "__main__":
    main()
