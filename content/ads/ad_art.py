"""A small rasteriser for the ad pictures: shapes filled at twice the size and averaged down, so edges are
smooth. Pure Python, no outside artwork."""
import math
import struct
import zlib


class Canvas:
    def __init__(self, w, h, scale=2, background=(0, 0, 0, 0)):
        self.w, self.h, self.s = w, h, scale
        self.W, self.H = w * scale, h * scale
        self.px = bytearray(bytes(background) * (self.W * self.H))

    # ---- fills, in output pixels ----
    def vgradient(self, stops, y0=0, y1=None):
        """Rows from y0 to y1 blend through (t, colour) stops."""
        y1 = self.h if y1 is None else y1
        for Y in range(int(y0 * self.s), int(y1 * self.s)):
            t = (Y / self.s - y0) / max(1e-6, (y1 - y0))
            c = lerp_stops(stops, t)
            self.px[Y * self.W * 4:(Y + 1) * self.W * 4] = bytes(c) * self.W

    def polygon(self, pts, colour):
        """Even-odd fill; colour may be translucent (alpha < 255)."""
        S = self.s
        P = [(x * S, y * S) for x, y in pts]
        ys = [p[1] for p in P]
        top, bottom = max(0, int(math.floor(min(ys)))), min(self.H, int(math.ceil(max(ys))))
        n = len(P)
        opaque = len(colour) == 3 or colour[3] >= 255
        col = bytes(colour[:3]) + b"\xff"
        for Y in range(top, bottom):
            yc = Y + 0.5
            xs = []
            for i in range(n):
                (x0, y0), (x1, y1) = P[i], P[(i + 1) % n]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            row = Y * self.W * 4
            for a, b in zip(xs[0::2], xs[1::2]):
                xa, xb = max(0, int(round(a))), min(self.W, int(round(b)))
                if xb <= xa:
                    continue
                if opaque:
                    self.px[row + xa * 4:row + xb * 4] = col * (xb - xa)
                else:
                    self._blend_span(row, xa, xb, colour)

    def _blend_span(self, row, xa, xb, colour):
        r, g, b, a = colour
        k = a / 255.0
        px = self.px
        for i in range(row + xa * 4, row + xb * 4, 4):
            px[i] = int(px[i] + (r - px[i]) * k)
            px[i + 1] = int(px[i + 1] + (g - px[i + 1]) * k)
            px[i + 2] = int(px[i + 2] + (b - px[i + 2]) * k)
            px[i + 3] = max(px[i + 3], a)

    def circle(self, cx, cy, r, colour, segments=48):
        self.polygon([(cx + r * math.cos(2 * math.pi * i / segments), cy + r * math.sin(2 * math.pi * i / segments))
                      for i in range(segments)], colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)

    def rounded(self, x0, y0, x1, y1, r, colour):
        pts = []
        for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
            for i in range(9):
                a = math.radians(a0 + 90 * i / 8)
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(pts, colour)

    def ridge(self, y_base, amplitude, waves, phase, colour, y_bottom=None):
        """A hill line across the picture, filled down to y_bottom."""
        y_bottom = self.h if y_bottom is None else y_bottom
        pts = [(0, y_bottom)]
        for i in range(65):
            x = self.w * i / 64
            y = y_base - amplitude * (0.6 * math.sin(waves * x / self.w * 2 * math.pi + phase) +
                                      0.4 * math.sin(2.3 * waves * x / self.w * 2 * math.pi + 1.7 * phase))
            pts.append((x, y))
        pts.append((self.w, y_bottom))
        self.polygon(pts, colour)

    # ---- output ----
    def write(self, path):
        S, W, w, h = self.s, self.W, self.w, self.h
        px = self.px
        out = bytearray()
        n = S * S
        for y in range(h):
            out.append(0)
            rows = [(y * S + j) * W * 4 for j in range(S)]
            for x in range(w):
                acc = [0, 0, 0, 0]
                for base in rows:
                    i = base + x * S * 4
                    for k in range(S):
                        j = i + k * 4
                        acc[0] += px[j]; acc[1] += px[j + 1]; acc[2] += px[j + 2]; acc[3] += px[j + 3]
                out += bytes((acc[0] // n, acc[1] // n, acc[2] // n, acc[3] // n))
        write_png(path, w, h, bytes(out))


def lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def lerp_stops(stops, t):
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return lerp(c0, c1, (t - t0) / max(1e-6, t1 - t0))
    return stops[-1][1]


def write_png(path, w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rgba(hexcode, a=255):
    hexcode = hexcode.lstrip("#")
    return (int(hexcode[0:2], 16), int(hexcode[2:4], 16), int(hexcode[4:6], 16), a)


# ---- the game's shapes ----

def car(c, x, y, L, body, cabin, wheel_turn=0.0, facing=1, kind="buggy"):
    """A side view of a combat car with its nose towards +x (facing 1) or -x (-1); (x, y) is the ground
    point under its middle, L its length."""
    f = facing
    def P(u, v):  # u along the car (-0.5 tail .. 0.5 nose), v up from the ground, in lengths
        return (x + f * u * L, y - v * L)
    hgt = 0.22 if kind == "buggy" else 0.3
    c.polygon([P(-0.5, 0.12), P(-0.48, hgt), P(0.3, hgt - 0.02), P(0.5, 0.16), P(0.5, 0.1), P(-0.5, 0.1)], body)
    c.polygon([P(-0.5, 0.12), P(0.5, 0.12), P(0.5, 0.1), P(-0.5, 0.1)], darker(body, 0.6))
    top = hgt + (0.14 if kind == "buggy" else 0.2)
    c.polygon([P(-0.3, hgt), P(-0.22, top), P(0.1, top), P(0.22, hgt)], cabin)
    c.polygon([P(-0.17, hgt + 0.02), P(-0.14, top - 0.03), P(0.07, top - 0.03), P(0.15, hgt + 0.02)], rgba("9fd3ff", 230))
    if kind == "buggy":  # roll bar and a gun on the roof
        c.polygon([P(-0.34, top + 0.02), P(-0.3, top + 0.02), P(-0.22, hgt), P(-0.26, hgt)], rgba("2a2d33"))
    c.polygon([P(-0.05, top), P(0.0, top + 0.05), P(0.32, top + 0.05), P(0.32, top + 0.025), P(0.05, top)], rgba("2a2d33"))
    for u in (-0.32, 0.32):
        wx, wy = P(u, 0.11)
        r = 0.13 * L
        c.circle(wx, wy, r, rgba("1b1d22"))
        c.circle(wx, wy, r * 0.62, rgba("8a9099"))
        c.circle(wx, wy, r * 0.5, rgba("5d636c"))
        for k in range(5):
            a = wheel_turn + 2 * math.pi * k / 5
            c.polygon([(wx + math.cos(a) * r * 0.08, wy + math.sin(a) * r * 0.08),
                       (wx + math.cos(a + 0.3) * r * 0.5, wy + math.sin(a + 0.3) * r * 0.5),
                       (wx + math.cos(a - 0.3) * r * 0.5, wy + math.sin(a - 0.3) * r * 0.5)], rgba("9aa1aa"))
        c.circle(wx, wy, r * 0.14, rgba("d0d4da"))


def darker(col, k):
    return (int(col[0] * k), int(col[1] * k), int(col[2] * k), col[3])


def blast(c, x, y, r, phase=1.0):
    """An explosion: smoke behind, a star of fire, a bright core."""
    for i in range(6):
        a = i * 1.1
        c.circle(x + math.cos(a) * r * 0.55, y - r * 0.35 + math.sin(a) * r * 0.3, r * 0.55 * phase, rgba("3a3430", 150))
    pts = []
    for i in range(22):
        a = 2 * math.pi * i / 22
        rr = r * (1.0 if i % 2 == 0 else 0.55) * phase
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr * 0.85))
    c.polygon(pts, rgba("ff7a1a"))
    c.circle(x, y, r * 0.5 * phase, rgba("ffc23a"))
    c.circle(x, y, r * 0.25 * phase, rgba("fff3c4"))


def missile(c, x, y, L, facing=1):
    f = facing
    c.polygon([(x - f * L * 2.5, y - L * 0.1), (x - f * L * 0.6, y - L * 0.16), (x - f * L * 0.6, y + L * 0.16),
               (x - f * L * 2.5, y + L * 0.1)], rgba("d8d2c8", 140))
    c.polygon([(x - f * L * 0.6, y - L * 0.12), (x + f * L * 0.3, y - L * 0.12), (x + f * L * 0.5, y),
               (x + f * L * 0.3, y + L * 0.12), (x - f * L * 0.6, y + L * 0.12)], rgba("ff8a1e"))
    c.circle(x - f * L * 0.7, y, L * 0.16, rgba("ffe07a"))
