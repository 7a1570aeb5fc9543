#!/usr/bin/env python3
"""Draws the reward icons (coin, car, gift, trophy, lock, star) from simple shapes: white shapes with a dark
outline and dark details, tinted by the image that shows them, as the engine's own shape icons are.
They are ours: no outside artwork. Run from this folder: python3 make_icons.py"""
import math
import struct
import zlib

SIZE = 128
SAMPLES = 4
OUTLINE = 5.0


def write_png(path, w, h, rgba):
    rows = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


# ---- signed distances (negative inside), y down ----
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def above(shape, y0):
    return lambda x, y: max(shape(x, y), y - y0)


def below(shape, y0):
    return lambda x, y: max(shape(x, y), y0 - y)


def polygon(points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def star(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def render(shape, details=()):
    out = bytearray(SIZE * SIZE * 4)
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        for px in range(SIZE):
            cover = light = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    d = shape(x, y)
                    if d <= OUTLINE:
                        cover += 1
                        if d <= 0 and not any(s(x, y) <= 0 for s in details):
                            light += 1
            i = (py * SIZE + px) * 4
            if cover:
                v = round(30 + 225 * light / cover)
                out[i:i + 4] = bytes((v, v, v, round(255 * cover / n)))
    return out


ICONS = {
    "coin": (circle(64, 64, 52), [ring(64, 64, 38, 6), box(64, 64, 5, 20, 2)]),
    "car": (union(box(64, 74, 56, 17, 8), box(58, 50, 30, 16, 10), circle(34, 94, 15), circle(94, 94, 15)),
            [box(58, 50, 22, 9, 5), circle(34, 94, 7), circle(94, 94, 7), box(64, 80, 50, 2)]),
    "gift": (union(box(64, 82, 46, 34, 5), box(64, 44, 54, 11, 4), circle(48, 24, 12), circle(80, 24, 12)),
             [box(64, 80, 6, 40), box(64, 44, 6, 11)]),
    "trophy": (union(below(circle(64, 34, 36), 34), box(64, 28, 36, 10, 3), ring(28, 44, 13, 7), ring(100, 44, 13, 7),
                     box(64, 82, 8, 14, 2), box(64, 104, 30, 9, 3)), [star(64, 42, 14, 6)]),
    "lock": (union(box(64, 84, 40, 30, 8), above(ring(64, 54, 26, 10), 60), box(41, 62, 5, 6), box(87, 62, 5, 6)),
             [circle(64, 80, 8), box(64, 92, 4, 10, 2)]),
    "star": (star(64, 66, 58, 26), []),
}

if __name__ == "__main__":
    for name, (shape, details) in ICONS.items():
        write_png(name + ".png", SIZE, SIZE, render(shape, details))
