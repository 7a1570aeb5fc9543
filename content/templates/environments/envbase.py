"""The common shape of an environment: its ground from a height function with roads and level pads cut
in, the colours painted from height, slope and hollows with baked occlusion, the places things are put,
and the files written for it. Each environment (canyon.py, frost.py, harbour.py) fills in its own."""
import glob
import json
import math
import os

from envlib import Grid, Noise, Polyline, catmull_rom, clamp, smoothstep, lerp, save, obj, box_collider, rgba, r3, \
    write_png

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

SIZE = 480.0      # metres of terrain each way
SPACING = 2.0     # between grid points
PLAY = 150.0      # the drivable area reaches this far from the centre


def level_points():
    """Where the levels put things a player must reach: nothing is built on them."""
    pts = []
    for f in sorted(glob.glob(os.path.join(CONTENT, "templates", "levels", "*.json"))):
        def walk(o, path):
            for c in o.get("children", []):
                p = path + "/" + c["name"]
                if "Boundary" in p or "FallZone" in p or "/Props" in p or "/Layout" in p or "/Cut Scenes" in p:
                    continue
                if "position" in c:
                    pts.append((c["position"][0], c["position"][2], os.path.basename(f) + p))
                walk(c, p)
        walk(json.load(open(f)), "")
    return pts


LEVEL_POINTS = level_points()


class Road:
    def __init__(self, points, width, shoulder=1.5, style="asphalt", level=0.0, blend=8.0):
        self.points, self.width, self.shoulder, self.style, self.level, self.blend = points, width, shoulder, style, level, blend
        self.line = Polyline(catmull_rom(points, 2.0))


class Pad:
    """Level ground for a building or a yard: a turned rectangle at `level`, blending out over `blend`."""

    def __init__(self, cx, cz, w, d, yaw=0.0, level=0.0, blend=6.0):
        self.cx, self.cz, self.w, self.d, self.yaw, self.level, self.blend = cx, cz, w, d, yaw, level, blend
        self.c, self.s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

    def outside(self, x, z):
        dx, dz = x - self.cx, z - self.cz
        # into the pad's axes (yaw turns +Z towards +X)
        lx = dx * self.c - dz * self.s
        lz = dx * self.s + dz * self.c
        ox, oz = max(abs(lx) - self.w / 2, 0), max(abs(lz) - self.d / 2, 0)
        return math.hypot(ox, oz)


class Environment:
    name = ""
    seed = 0
    height_range = (-10.0, 40.0)

    def __init__(self):
        self.noise = Noise(self.seed)
        self.noise2 = Noise(self.seed + 101)
        self.roads = []
        self.pads = []
        self.footprints = []   # (x, z, w, d, yaw) of everything built, for shading and the level check
        self.templates = {}    # content path -> root object
        self.placed = {}       # group name -> children
        self.pending = []
        self.layout()

    # ---- to be given by each environment
    def layout(self):
        pass

    def base_height(self, x, z):
        return 0.0

    def shade(self, x, z, h, slope, hollow, road):
        return (1, 1, 1)

    def finish_height(self, x, z, h, road_distance):
        return h

    # ---- ground
    def road_distance(self, x, z):
        """Distance past the paved edge of the nearest road (negative on it), and that road."""
        best, which = 1e9, None
        for r in self.roads:
            d = r.line.distance(x, z, 1e9) - r.width / 2
            if d < best:
                best, which = d, r
        return best, which

    def height(self, x, z):
        h = self.base_height(x, z)
        for p in self.pads:
            t = 1 - smoothstep(0, p.blend, p.outside(x, z))
            if t > 0:
                h = lerp(h, p.level, t)
        d, r = self.road_distance(x, z)
        if r is not None:
            t = 1 - smoothstep(r.shoulder, r.shoulder + r.blend, d)
            if t > 0:
                h = lerp(h, r.level, t)
        return self.finish_height(x, z, h, d)

    def build_grid(self):
        g = Grid(SIZE, SPACING)
        g.fill(self.height)
        self.grid = g
        hollow = g.blurred(4)
        n = g.n
        for j in range(n):
            for i in range(n):
                x, z = g.xz(i, j)
                h = g.h[j * n + i]
                slope = g.slope(i, j)
                hol = hollow[j * n + i] - h  # above 0 in a hollow, below 0 on a crest
                d, _ = self.road_distance(x, z)
                col = self.shade(x, z, h, slope, hol, d)
                # Baked occlusion: hollows and the feet of walls are darker, crests a little lighter.
                ao = 1.0 - clamp(hol * 0.06, -0.08, 0.22)
                ao *= self.wall_shadow(x, z)
                g.c[j * n + i] = tuple(c * ao for c in col)
        return g

    def wall_shadow(self, x, z):
        f = 1.0
        for (bx, bz, w, d, yaw) in self.footprints:
            if abs(x - bx) > w + d or abs(z - bz) > w + d:
                continue
            p = Pad(bx, bz, w, d, yaw)
            o = p.outside(x, z)
            if o < 3.0:
                f = min(f, 0.62 + 0.38 * smoothstep(0, 3.0, o))
        return f

    # ---- placing things
    def template(self, path, root):
        self.templates[path] = root
        return path

    def put(self, group, path, x, z, yaw=0.0, y=None, name=None, footprint=None, sink=0.0, scale=None):
        """Places a template on the finished ground (or at y); a footprint (w, d) keeps the levels' places
        clear and darkens the ground at its foot."""
        if footprint:
            self.check_clear(x, z, footprint[0], footprint[1], yaw, path)
            self.footprints.append((x, z, footprint[0], footprint[1], yaw))
        self.pending.append((group, path, x, z, yaw, y, name, sink, scale))

    def resolve(self):
        for (group, path, x, z, yaw, y, name, sink, scale) in self.pending:
            if y is None:
                y = self.ground(x, z) - sink
            kids = self.placed.setdefault(group, [])
            label = name or "%s %d" % (self.templates[path]["name"] if path in self.templates
                                       else os.path.basename(path)[:-5].replace("_", " ").title(), len(kids) + 1)
            kids.append(obj(label, [x, y, z], [0, yaw, 0], template=path, scale=scale))

    def ground(self, x, z):
        if hasattr(self, "grid"):
            return self.grid.height(x, z)
        return self.height(x, z)

    def spot_clear(self, x, z, w, d, yaw, road_margin=3.0, gap=8.0, skip=None):
        p = Pad(x, z, w, d, yaw)
        if any(p.outside(px, pz) < 4.0 for (px, pz, _) in LEVEL_POINTS):
            return False
        # No road through it: its corners and middle stay off the paving.
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        for fx, fz in ((0, 0), (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0, 0.5), (0, -0.5), (0.5, 0), (-0.5, 0)):
            lx, lz = fx * w, fz * d
            px, pz = x + lx * c + lz * s, z - lx * s + lz * c
            if self.road_distance(px, pz)[0] < road_margin:
                return False
        # Clear of what is already built by `gap` all round, so no pocket between two of them can trap a car.
        for (bx, bz, bw, bd, byaw) in self.footprints:
            if skip and (bx, bz) == skip:
                continue
            other = Pad(bx, bz, bw, bd, byaw)
            for fx, fz in ((0, 0), (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0, 0.5), (0, -0.5), (0.5, 0), (-0.5, 0)):
                lx, lz = fx * w, fz * d
                if other.outside(x + lx * c + lz * s, z - lx * s + lz * c) < gap:
                    return False
            if p.outside(bx, bz) < gap:
                return False
        return True

    def find_spot(self, x, z, w, d, yaw=0.0, reach=24, required=True):
        """The nearest clear spot to (x, z) for a footprint: off the roads and the levels' places, and far
        enough from everything built that no car is caught between. None if there is none (when not
        required)."""
        if self.spot_clear(x, z, w, d, yaw):
            return x, z
        for r in range(2, reach + 1, 2):
            for k in range(16):
                a = k * math.pi / 8
                nx, nz = x + r * math.cos(a), z + r * math.sin(a)
                if self.spot_clear(nx, nz, w, d, yaw):
                    return nx, nz
        if not required:
            return None
        raise SystemExit("no clear spot for %sx%s near (%.0f, %.0f)" % (w, d, x, z))

    def check_clear(self, x, z, w, d, yaw, what):
        p = Pad(x, z, w, d, yaw)
        for (px, pz, where) in LEVEL_POINTS:
            if p.outside(px, pz) < 4.0:
                raise SystemExit("%s at (%.0f, %.0f) covers %s at (%.0f, %.0f)" % (what, x, z, where, px, pz))

    # ---- output
    def write(self):
        g = self.build_grid()
        lo, hi = self.height_range
        mn, mx = min(g.h), max(g.h)
        if mn < lo or mx > hi:
            raise SystemExit("%s: heights %.1f..%.1f outside the range %s" % (self.name, mn, mx, self.height_range))
        terrain_dir = os.path.join(CONTENT, "assets", "terrain")
        os.makedirs(terrain_dir, exist_ok=True)
        g.write(terrain_dir, self.name, lo, hi)
        self.write_detail()
        self.terrain_asset = "assets/terrain/%s.json" % self.name
        save(os.path.join(CONTENT, self.terrain_asset), {
            "type": "TerrainData", "heights": "assets/terrain/%s_height.png" % self.name,
            "colors": "assets/terrain/%s_color.png" % self.name, "size": [SIZE, SIZE], "heightRange": [lo, hi]})
        self.resolve()   # placing reads the finished ground
        for path, root in self.templates.items():
            save(os.path.join(CONTENT, path), root)
        save(os.path.join(CONTENT, "templates", "environments", self.name, "scenery.json"), self.scenery())
        for piece, root in self.pieces().items():
            save(os.path.join(CONTENT, "templates", "environments", self.name, piece + ".json"), root)

    def pieces(self):
        return {}

    def roads_object(self):
        kids = []
        for i, r in enumerate(self.roads):
            b = {"type": "TerrainRoad", "terrain": self.terrain_asset, "points": [r3(list(p)) for p in r.points],
                 "width": r.width, "shoulder": r.shoulder}
            b.update(self.road_style(r.style))
            b.setdefault("texture", "textures/detail_%s.png" % self.name)
            gaps = self.clearings(r)
            if gaps:
                b["clearings"] = gaps
            kids.append(obj("Road %d" % (i + 1), [0, 0, 0], None, [b]))
        return obj("Roads", children=kids)

    def road_style(self, style):
        return {}

    def terrain_object(self, friction=0.9):
        return obj("Terrain", [0, 0, 0], None, [
            {"type": "HeightFieldCollider", "terrain": self.terrain_asset, "friction": friction},
            {"type": "TerrainRenderer", "terrain": self.terrain_asset, "chunkCells": 30,
             "texture": "textures/detail_%s.png" % self.name, "tiling": [SIZE / 4, SIZE / 4]}])

    def detail(self, x, y, n):
        """The detail picture's brightness at pixel (x, y) of n: near 1, so it only shades the ground."""
        return 1.0

    def write_detail(self, n=128):
        rows = []
        for y in range(n):
            line = bytearray()
            for x in range(n):
                v = clamp(self.detail(x, y, n))
                line += bytes([int(v * 255 + 0.5)] * 3)
            rows.append(bytes(line))
        write_png(os.path.join(CONTENT, "textures", "detail_%s.png" % self.name), n, n, 8, 2, rows)

    def clearings(self, road):
        """Where other roads cross this one: its lines stop there."""
        out = []
        pts = catmull_rom(road.points, 2.0)
        run = []
        for p in pts + [None]:
            inside = p is not None and any(o is not road and o.line.distance(p[0], p[1]) < o.width / 2 + o.shoulder
                                           for o in self.roads)
            if inside:
                run.append(p)
            elif run:
                mx = sum(q[0] for q in run) / len(run)
                mz = sum(q[1] for q in run) / len(run)
                out.append([r3(mx), r3(mz), r3(math.dist(run[0], run[-1]) / 2 + 2.5)])
                run = []
        return out

    def edge_walls(self, height=12.0):
        """Unseen walls round the drivable area: whatever a jump or a bug does, a car stays in the level."""
        kids = []
        for name, x, z, w, d in (("North", 0, PLAY + 1, 2 * PLAY + 4, 2), ("South", 0, -PLAY - 1, 2 * PLAY + 4, 2),
                                 ("East", PLAY + 1, 0, 2, 2 * PLAY + 4), ("West", -PLAY - 1, 0, 2, 2 * PLAY + 4)):
            kids.append(obj(name + " Wall", [x, height / 2 - 10, z], None, [box_collider([w, height + 20, d])]))
        kids.append(obj("Navigation Bounds", [0, 10, 0], None, [{"type": "NavMeshBounds", "size": [2 * PLAY + 8, 70, 2 * PLAY + 8]}]))
        return obj("Edge Walls", children=kids)

    def near_building(self, x, z, margin):
        for (bx, bz, w, d, yaw) in self.footprints:
            if Pad(bx, bz, w, d, yaw).outside(x, z) < margin:
                return True
        return False

    def near_level_point(self, x, z, r):
        return any(math.hypot(x - px, z - pz) < r for (px, pz, _) in LEVEL_POINTS)

    def scatter(self, rnd, count, keep_off_roads=4.0, building_margin=6.0, point_margin=7.0, area=124, avoid=None):
        """Random open spots: off the roads, clear of buildings and of the levels' places."""
        out, tries = [], 0
        while len(out) < count and tries < count * 40:
            tries += 1
            x, z = rnd.uniform(-area, area), rnd.uniform(-area - 8, area + 8)
            road, _ = self.road_distance(x, z)
            if road < keep_off_roads or self.near_building(x, z, building_margin) or self.near_level_point(x, z, point_margin):
                continue
            if avoid and avoid(x, z):
                continue
            out.append((x, z))
        return out

    def group(self, name):
        return obj(name, children=self.placed.get(name, []))


def look(sky, fog, grading, sun_rotation, sun, ambient, ground, intensity, shadow_strength=0.7, rim=0.25):
    """The environment's light and air, on the scenery's root and its sun."""
    behaviours = [dict({"type": "Sky"}, **sky), dict({"type": "Fog", "mode": "Linear"}, **fog),
                  dict({"type": "ColorGrading"}, **grading)]
    sun_obj = obj("Sun", None, sun_rotation, [{
        "type": "DirectionalLight", "color": rgba(sun), "intensity": intensity, "ambientColor": rgba(ambient),
        "groundColor": rgba(ground), "shadows": True, "shadowStrength": shadow_strength, "rimStrength": rim}])
    return behaviours, sun_obj


def piece(name, items, ground):
    """A layout piece levels name: things stood on the ground, kept clear of the levels' places."""
    kids = []
    for k, (label, path, x, z, yaw) in enumerate(items):
        for (px, pz, where) in LEVEL_POINTS:
            if math.hypot(x - px, z - pz) < 3.5:
                raise SystemExit("%s: %s at (%.0f, %.0f) is on %s" % (name, label, x, z, where))
        kids.append(obj("%s %d" % (label, k + 1), [x, ground(x, z), z], [0, yaw, 0], template=path))
    return obj(name.replace("_", " ").title(), children=kids)


def cluster(x, z, kind):
    """A few movable or breakable things standing together."""
    c = "templates/environments/common/"
    if kind == "barrels":
        return [("Barrel", c + "explosive_barrel.json", x + dx, z + dz, 0) for dx, dz in ((0, 0), (0.9, 0.3), (0.3, 1.0))]
    if kind == "crates":
        return [("Crate", c + "wooden_crate.json", x + dx, z + dz, yaw) for dx, dz, yaw in ((0, 0, 0), (1.3, 0.2, 10), (0.5, 1.4, -8))]
    return [("Tyres", c + "tyre_stack.json", x + dx, z + dz, 0) for dx, dz in ((0, 0), (1.1, 0), (0.5, 1.0))]
