"""Building blocks of the environment generator: seeded noise, a height grid with the same triangles the
game drives on, pictures (16-bit heights, RGB colours), a JSON writer that keeps vectors on one line, and
small helpers for scene objects. All ours: nothing here is read from outside."""
import json
import math
import os
import random
import struct
import zlib


# ---------------------------------------------------------------- numbers

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(a, b, x):
    if a == b:
        return 0.0 if x < a else 1.0
    t = clamp((x - a) / (b - a))
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def mix3(a, b, t):
    return tuple(lerp(a[i], b[i], t) for i in range(3))


def r3(v):
    """Rounded for content: millimetres are plenty."""
    if isinstance(v, (list, tuple)):
        return [r3(x) for x in v]
    v = round(v, 3)
    return int(v) if v == int(v) else v


class Noise:
    """Value noise on a lattice, smooth between points; fbm sums octaves."""

    def __init__(self, seed, size=256):
        rnd = random.Random(seed)
        self.size = size
        self.v = [rnd.random() * 2 - 1 for _ in range(size * size)]

    def at(self, x, z):
        s = self.size
        ix, iz = math.floor(x), math.floor(z)
        fx, fz = x - ix, z - iz
        fx, fz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
        x0, z0 = ix % s, iz % s
        x1, z1 = (x0 + 1) % s, (z0 + 1) % s
        v = self.v
        a = v[z0 * s + x0] + (v[z0 * s + x1] - v[z0 * s + x0]) * fx
        b = v[z1 * s + x0] + (v[z1 * s + x1] - v[z1 * s + x0]) * fx
        return a + (b - a) * fz

    def fbm(self, x, z, octaves=4, gain=0.5, lacunarity=2.03):
        total, amp, f, norm = 0.0, 1.0, 1.0, 0.0
        for o in range(octaves):
            total += amp * self.at(x * f + o * 17.3, z * f - o * 9.1)
            norm += amp
            amp *= gain
            f *= lacunarity
        return total / norm

    def ridged(self, x, z, octaves=3):
        return 1.0 - abs(self.fbm(x, z, octaves))


# ---------------------------------------------------------------- curves

def catmull_rom(points, spacing=2.0, closed=False):
    """The same smooth centreline the game draws a road along (TerrainRoad)."""
    n = len(points)
    out = []
    def at(i):
        if closed:
            return points[i % n]
        return points[max(0, min(n - 1, i))]
    segments = n if closed else n - 1
    for i in range(segments):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        steps = max(1, math.ceil(math.dist(p1, p2) / spacing))
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[c]) + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2
                                    + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t3) for c in range(2)))
    out.append(tuple(points[0] if closed else points[-1]))
    return out


def segment_distance(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    l2 = ax * ax + az * az
    t = 0.0 if l2 == 0 else clamp(((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / l2)
    return math.hypot(p[0] - a[0] - ax * t, p[1] - a[1] - az * t)


class Polyline:
    """Distance queries against a sampled curve, bucketed so a grid of queries stays quick."""

    def __init__(self, pts, cell=16.0):
        self.pts = pts
        self.cell = cell
        self.buckets = {}
        for i in range(len(pts) - 1):
            a, b = pts[i], pts[i + 1]
            for bx in range(math.floor(min(a[0], b[0]) / cell) - 1, math.floor(max(a[0], b[0]) / cell) + 2):
                for bz in range(math.floor(min(a[1], b[1]) / cell) - 1, math.floor(max(a[1], b[1]) / cell) + 2):
                    self.buckets.setdefault((bx, bz), []).append(i)

    def distance(self, x, z, far=1e9):
        segs = self.buckets.get((math.floor(x / self.cell), math.floor(z / self.cell)))
        if not segs:
            return far
        p = (x, z)
        return min(segment_distance(p, self.pts[i], self.pts[i + 1]) for i in segs)


# ---------------------------------------------------------------- the grid

class Grid:
    """Heights on points spaced `spacing` metres, centred on the origin; row 0 at -Z, column 0 at -X."""

    def __init__(self, size, spacing):
        self.size = size
        self.spacing = spacing
        self.n = int(round(size / spacing)) + 1
        self.h = [0.0] * (self.n * self.n)
        self.c = [(1.0, 1.0, 1.0)] * (self.n * self.n)

    def xz(self, i, j):
        return -self.size / 2 + i * self.spacing, -self.size / 2 + j * self.spacing

    def fill(self, fn):
        n = self.n
        for j in range(n):
            for i in range(n):
                x, z = self.xz(i, j)
                self.h[j * n + i] = fn(x, z)

    def point(self, i, j):
        i = max(0, min(self.n - 1, i))
        j = max(0, min(self.n - 1, j))
        return self.h[j * self.n + i]

    def height(self, x, z):
        """On the game's triangles: each cell split from its (+X, -Z) corner to its (-X, +Z) corner."""
        gx = (x + self.size / 2) / self.spacing
        gz = (z + self.size / 2) / self.spacing
        c = max(0, min(self.n - 2, int(math.floor(gx))))
        r = max(0, min(self.n - 2, int(math.floor(gz))))
        fx, fz = clamp(gx - c), clamp(gz - r)
        h00, h10, h01, h11 = self.point(c, r), self.point(c + 1, r), self.point(c, r + 1), self.point(c + 1, r + 1)
        if fx + fz <= 1:
            return h00 + fx * (h10 - h00) + fz * (h01 - h00)
        return h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11)

    def slope(self, i, j):
        """Steepness at a point: rise over run, the steeper way."""
        s = self.spacing
        dx = (self.point(i + 1, j) - self.point(i - 1, j)) / (2 * s)
        dz = (self.point(i, j + 1) - self.point(i, j - 1)) / (2 * s)
        return math.hypot(dx, dz)

    def blurred(self, radius):
        """A box blur of the heights over (2 radius + 1) points each way (for hollows and crests)."""
        n, r = self.n, radius
        tmp = [0.0] * (n * n)
        out = [0.0] * (n * n)
        for j in range(n):
            row = self.h[j * n:(j + 1) * n]
            acc = sum(row[max(0, min(n - 1, k))] for k in range(-r, r + 1))
            for i in range(n):
                tmp[j * n + i] = acc / (2 * r + 1)
                acc += row[min(n - 1, i + r + 1)] - row[max(0, i - r)]
        for i in range(n):
            col = [tmp[j * n + i] for j in range(n)]
            acc = sum(col[max(0, min(n - 1, k))] for k in range(-r, r + 1))
            for j in range(n):
                out[j * n + i] = acc / (2 * r + 1)
                acc += col[min(n - 1, j + r + 1)] - col[max(0, j - r)]
        return out

    def write(self, folder, name, lo, hi):
        """The height picture (16-bit grey) and the colour picture, top row at +Z."""
        n = self.n
        span = hi - lo
        rows_h, rows_c = [], []
        for j in range(n - 1, -1, -1):
            line = bytearray()
            cl = bytearray()
            for i in range(n):
                v = int(round(clamp((self.h[j * n + i] - lo) / span) * 65535))
                line += struct.pack(">H", v)
                r, g, b = self.c[j * n + i]
                cl += bytes((int(clamp(r) * 255 + 0.5), int(clamp(g) * 255 + 0.5), int(clamp(b) * 255 + 0.5)))
            rows_h.append(bytes(line))
            rows_c.append(bytes(cl))
        write_png(os.path.join(folder, name + "_height.png"), n, n, 16, 0, rows_h)
        write_png(os.path.join(folder, name + "_color.png"), n, n, 8, 2, rows_c)


# With CHECK set nothing is written: each file is compared with what is checked in, and the ones that
# differ (or are missing) are listed in MISMATCHES.
CHECK = False
MISMATCHES = []


def png_pixels(data):
    """The header and the raw rows of a PNG we wrote (one IDAT)."""
    pos, ihdr, idat = 8, b"", b""
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        if kind == b"IHDR":
            ihdr = data[pos + 8:pos + 8 + n]
        elif kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    return ihdr, zlib.decompress(idat)


def write_png(path, w, h, depth, colour_type, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0)
    if CHECK:
        try:
            same = png_pixels(open(path, "rb").read()) == (header, raw)
        except (OSError, zlib.error, struct.error):
            same = False
        if not same:
            MISMATCHES.append(path)
        return
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- content

def dumps(value, indent=0):
    """JSON with objects spread over lines and every list of numbers (and lists of short number lists) on
    one line, so people can read and review it."""
    pad = " " * indent
    inner = " " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [inner + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = all(not isinstance(v, (dict, list)) for v in value)
        small = all(isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v) for v in value)
        if flat or (small and len(value) <= 64):
            return "[" + ", ".join(dumps(v) if isinstance(v, list) else json.dumps(v) for v in value) + "]"
        if not value:
            return "[]"
        return "[\n" + ",\n".join(inner + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    if isinstance(value, float):
        return json.dumps(r3(value))
    return json.dumps(value)


def save(path, obj):
    text = dumps(obj) + "\n"
    if CHECK:
        try:
            same = open(path).read() == text
        except OSError:
            same = False
        if not same:
            MISMATCHES.append(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def rgba(c, a=1):
    return r3([c[0], c[1], c[2], a])


def obj(name, position=None, rotation=None, behaviours=None, children=None, template=None, scale=None,
        active=None, tag=None):
    o = {"name": name}
    if template:
        o["template"] = template
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(list(position))
    if rotation is not None and any(abs(a) > 1e-9 for a in rotation):
        o["rotation"] = r3(list(rotation))
    if scale is not None:
        o["scale"] = r3(list(scale))
    if behaviours:
        o["behaviours"] = behaviours
    if children:
        o["children"] = children
    return o


def mesh(shape, size, color, specular=None, emission=None, segments=None, shadows=True, texture=None, tiling=None):
    m = {"type": "MeshRenderer", "shape": shape, "size": r3(list(size)), "color": rgba(color, color[3] if len(color) > 3 else 1)}
    if segments:
        m["segments"] = segments
    if specular is not None:
        m["specular"] = r3(specular)
    if emission:
        m["emission"] = r3(emission)
    if texture:
        m["texture"] = texture
    if tiling:
        m["tiling"] = r3(list(tiling))
    if not shadows:
        m["castShadows"] = False
    return m


def box_collider(size, center=None, friction=None):
    c = {"type": "BoxCollider", "size": r3(list(size))}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = r3(list(center))
    if friction is not None:
        c["friction"] = friction
    return c


def part(name, shape, position, size, color, rotation=None, collide=False, **kw):
    """One drawn piece of a prop, with a matching box collider when it should stop cars."""
    b = [mesh(shape, size, color, **kw)]
    if collide:
        b.append(box_collider(size))
    return obj(name, position, rotation, b)


def wedge_collider(size):
    """The triangles of a wedge of `size` (as the renderer's wedge: rising from +Z, height 0, to -Z)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    v = [[-hx, -hy, -hz], [hx, -hy, -hz], [-hx, -hy, hz], [hx, -hy, hz], [-hx, hy, -hz], [hx, hy, -hz]]
    t = [0, 2, 1, 1, 2, 3,  # bottom
         0, 1, 4, 4, 1, 5,  # back
         2, 4, 3, 3, 4, 5,  # slope
         0, 4, 2, 1, 3, 5]  # sides
    return {"type": "MeshCollider", "vertices": r3(v), "triangles": t}
