#!/usr/bin/env python3
"""Makes the renderer's demo textures (grass, asphalt with a centre line, crate planks) from seeded noise.
They are ours: no outside artwork. Run from this folder: python3 make_textures.py"""
import random
import struct
import zlib


def write_png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def noise_field(w, h, seed, cells):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells + 1)] for _ in range(cells + 1)]
    for row in grid:
        row[cells] = row[0]
    grid[cells] = grid[0]
    def at(x, y):
        gx, gy = x * cells / w, y * cells / h
        ix, iy = int(gx), int(gy)
        fx, fy = gx - ix, gy - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[iy][ix] * (1 - fx) + grid[iy][ix + 1] * fx
        b = grid[iy + 1][ix] * (1 - fx) + grid[iy + 1][ix + 1] * fx
        return a * (1 - fy) + b * fy
    return at


def clamp(v):
    return max(0, min(255, int(v)))


def grass():
    coarse, fine = noise_field(128, 128, 1, 4), noise_field(128, 128, 2, 32)
    rnd = random.Random(3)
    def px(x, y):
        n = 0.6 * coarse(x, y) + 0.4 * fine(x, y) + rnd.uniform(-0.08, 0.08)
        return (clamp(60 + 50 * n), clamp(105 + 70 * n), clamp(40 + 30 * n))
    write_png("grass.png", 128, 128, px)


def asphalt():
    fine = noise_field(128, 128, 4, 32)
    rnd = random.Random(5)
    def px(x, y):
        g = 62 + 28 * fine(x, y) + rnd.uniform(-10, 10)
        if 61 <= x <= 66 and (y % 64) < 36:  # dashed centre line
            return (clamp(225 + rnd.uniform(-8, 8)), clamp(205 + rnd.uniform(-8, 8)), 90)
        if x <= 3 or x >= 124:  # edge lines
            return (clamp(220 + rnd.uniform(-8, 8)),) * 3
        return (clamp(g), clamp(g), clamp(g + 4))
    write_png("asphalt.png", 128, 128, px)


def crate():
    grain = noise_field(64, 64, 6, 8)
    rnd = random.Random(7)
    def px(x, y):
        edge = x < 5 or x > 58 or y < 5 or y > 58 or abs(x - y) < 4
        seam = y % 16 == 0
        n = grain(x, y) + rnd.uniform(-0.05, 0.05)
        r, g, b = 150 + 50 * n, 105 + 40 * n, 55 + 25 * n
        if edge:
            r, g, b = r * 0.72, g * 0.72, b * 0.72
        elif seam:
            r, g, b = r * 0.6, g * 0.6, b * 0.6
        return (clamp(r), clamp(g), clamp(b))
    write_png("crate.png", 64, 64, px)


grass()
asphalt()
crate()
