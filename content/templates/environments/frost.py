"""Environment 1, Frostpine Hollow: a mountain town in deep snow under a low winter sun. Cleared streets
with snow banks cross between chalets with lit windows and a church; pine woods climb the hills round the
valley, a frozen lake lies in the east, and steep snowy slopes close it in."""
import math
import random

from envbase import Environment, Road, Pad, PLAY, look, piece, cluster
from envlib import Noise, smoothstep, clamp, lerp, mix3, obj, mesh, box_collider, part, rgba, r3
import props

SNOW = (0.86, 0.89, 0.95)
SNOW_SHADE = (0.74, 0.8, 0.9)
ROCK = (0.46, 0.47, 0.52)
SLUSH = (0.62, 0.64, 0.68)
LAKE = (0.72, 0.84, 0.92)
WALLS = [(0.66, 0.32, 0.24), (0.82, 0.72, 0.52), (0.42, 0.52, 0.62), (0.58, 0.42, 0.28), (0.86, 0.84, 0.78)]
ROOF = [(0.3, 0.22, 0.2), (0.26, 0.3, 0.34), (0.4, 0.24, 0.18)]
WARM = (1.0, 0.74, 0.38)
TRIM = (0.92, 0.9, 0.86)
WOOD = (0.42, 0.3, 0.2)
LAKE_AREA = (92, 128, -62, 42)   # x0, x1, z0, z1
LAKE_LEVEL = -1.0

P = "templates/environments/frost/"
TILE_NOISE = Noise(73, 8)  # wraps at 8 lattice steps: 16 pixels each over the 128-pixel detail picture


class Frost(Environment):
    name = "frost"
    seed = 23
    height_range = (-6.0, 52.0)

    def layout(self):
        self.roads = [
            Road([(0, -141), (0, -60), (0, 0), (0, 60), (0, 141)], 10, 1.2, "street"),
            Road([(-128, 5), (-60, 5), (0, 5), (60, 5), (128, 5)], 10, 1.2, "street"),
            Road([(-46, -96), (-46, -40), (-46, 5), (-46, 60), (-46, 100)], 8, 1.0, "street"),
            Road([(46, -96), (46, -40), (46, 5), (46, 60), (46, 100)], 8, 1.0, "street"),
            Road([(-96, -52), (-46, -52), (0, -52), (46, -52), (86, -52)], 8, 1.0, "street"),
            Road([(-96, 56), (-46, 56), (0, 56), (46, 56), (86, 56)], 8, 1.0, "street"),
            Road([(46, 100), (70, 118), (100, 112), (118, 70)], 7, 1.0, "track"),
        ]
        self.houses = [  # x, z, w, d, h, yaw, colour
            (26, -14, 8, 10, 5.5, 90, 0), (66, -22, 9, 8, 6.2, 0, 1), (80, 26, 8, 10, 5.0, 90, 2), (66, 38, 8, 8, 4.8, 0, 3),
            (24, 76, 9, 8, 6.0, 0, 4), (28, 92, 8, 8, 5.0, 90, 1), (62, 78, 9, 9, 5.6, 0, 0), (-28, 88, 8, 9, 5.2, 90, 2),
            (-62, 88, 9, 8, 6.4, 0, 3), (-72, -12, 9, 9, 5.0, 0, 4), (-86, -30, 8, 8, 4.8, 90, 0), (-62, 20, 8, 8, 5.4, 0, 1),
            (-28, -72, 9, 8, 5.6, 90, 2), (-66, -74, 8, 9, 5.0, 0, 3), (26, -74, 9, 8, 6.0, 0, 4), (64, -76, 8, 9, 5.2, 90, 0),
            (-104, 22, 8, 8, 5.0, 0, 2), (-104, -72, 9, 8, 5.4, 90, 1), (104, -82, 8, 8, 5.0, 0, 3), (-104, 80, 8, 9, 5.6, 0, 0),
        ]
        fitted = []
        for (x, z, w, d, h, yaw, c) in self.houses:
            wd = (d, w) if yaw % 180 else (w, d)
            x, z = self.find_spot(x, z, wd[0], wd[1])
            self.footprints.append((x, z, wd[0], wd[1], 0))  # held while the next ones are fitted
            fitted.append((x, z, w, d, h, yaw, c))
            self.pads.append(Pad(x, z, wd[0] + 6, wd[1] + 6, 0, 0.0, 6))
        self.footprints = []
        self.houses = fitted
        self.pads.append(Pad(-44, -110, 22, 16, 0, 0.0, 8))  # the church square
        self.build_templates()
        self.place_all()

    def in_lake(self, x, z, margin=0.0):
        x0, x1, z0, z1 = LAKE_AREA
        return x0 - margin < x < x1 + margin and z0 - margin < z < z1 + margin

    def lake_edge(self, x, z):
        x0, x1, z0, z1 = LAKE_AREA
        cx, cz, rx, rz = (x0 + x1) / 2, (z0 + z1) / 2, (x1 - x0) / 2, (z1 - z0) / 2
        return math.hypot((x - cx) / rx, (z - cz) / rz) + 0.08 * self.noise.at(x / 9, z / 9)

    # ---- the ground
    def base_height(self, x, z):
        n = self.noise.fbm(x / 80, z / 80, 4)
        h = 2.2 * n + 1.2
        # Hills round the town, higher towards the edges of the valley.
        r = max(abs(x) / 128, abs(z) / 138)
        h += 7 * smoothstep(0.55, 0.95, r) * (0.6 + 0.6 * self.noise2.fbm(x / 45, z / 45, 3))
        # A sledging hill in the north-west.
        h += 8 * math.exp(-((x + 92) ** 2 + (z - 36) ** 2) / 420.0)
        # The frozen lake: a flat sheet of ice in a shallow bowl.
        e = self.lake_edge(x, z)
        if e < 1.35:
            h = lerp(h, LAKE_LEVEL, 1 - smoothstep(0.92, 1.3, e))
        # The valley walls: steep snowy slopes with rock faces, beyond the town.
        ex = abs(x) - (130 + 5 * self.noise.at(z / 20, 2.2))
        ez = abs(z) - (142 + 3 * self.noise.at(x / 20, 5.1))
        ed = max(ex, ez)
        if ed > -6:
            mountain = 26 * smoothstep(-4, 14, ed) + 16 * smoothstep(10, 60, ed) + 5 * self.noise2.ridged(x / 16, z / 16) * smoothstep(0, 8, ed)
            h = max(h, mountain)
        return h

    def finish_height(self, x, z, h, road):
        # Snow banks heaped along the streets by the ploughs.
        if 1.0 < road < 5.0 and not self.in_lake(x, z, 4):
            h += 0.55 * math.sin((road - 1.0) / 4.0 * math.pi) * (0.7 + 0.3 * self.noise.at(x / 5, z / 5))
        return h

    def shade(self, x, z, h, slope, hollow, road):
        grain = self.noise2.fbm(x / 11, z / 11, 3)
        base = mix3(SNOW, SNOW_SHADE, clamp(0.45 + grain * 0.8))
        rock = smoothstep(0.62, 0.95, slope + 0.15 * self.noise.at(x / 7, z / 7))
        base = mix3(base, mix3(ROCK, (0.36, 0.37, 0.42), clamp(grain + 0.5)), rock)
        e = self.lake_edge(x, z)
        if e < 1.05:
            crack = 0.06 * self.noise.ridged(x / 6, z / 6, 2)
            base = mix3(base, tuple(c - crack for c in LAKE), 1 - smoothstep(0.85, 1.02, e))
        if road < 1.5:
            base = mix3(base, SLUSH, 0.55 * (1 - smoothstep(-1, 1.5, road)))
        return base

    def road_style(self, style):
        if style == "street":
            return {"color": rgba((0.2, 0.21, 0.24)), "shoulderColor": rgba((0.66, 0.68, 0.72)), "edgeLine": 0.16,
                    "edgeColor": rgba((0.88, 0.9, 0.92)), "centerLine": "dashed", "centerColor": rgba((0.92, 0.92, 0.9)),
                    "dash": 2.5, "gap": 3.5}
        return {"color": rgba((0.74, 0.76, 0.8)), "shoulderColor": rgba((0.82, 0.85, 0.9)), "lift": 0.04}

    def detail(self, x, y, n):
        # Soft drifts in the snow and the odd glint.
        drift = 0.5 + 0.5 * math.sin((3 * x - y) / n * 2 * math.pi + 1.2 * TILE_NOISE.at(x / 16.0, y / 16.0))
        glint = 0.06 if self.noise2.at(x * 2.0, y * 2.0) > 0.86 else 0.0
        return 0.9 + 0.06 * drift + glint

    # ---- props
    def build_templates(self):
        t = self.template
        t(P + "pine.json", pine())
        t(P + "pine_small.json", pine(0.7))
        t(P + "snowman.json", snowman())
        t(P + "snow_chunks.json", props.chunk_debris("Snow Chunks", SNOW))
        t(P + "church.json", church())
        t(P + "lamp.json", props.lamp((0.2, 0.2, 0.22), WARM, 6))
        t(P + "fence.json", props.fence(WOOD, (0.5, 0.36, 0.24)))
        t(P + "ramp.json", snow_ramp())
        t(P + "wood_ramp.json", props.ramp((4.5, 1.5, 7), (0.46, 0.33, 0.22), (0.3, 0.22, 0.15), (0.9, 0.2, 0.15)))
        t(P + "snowed_car.json", snowed_car())
        t(P + "rock.json", props.rock(ROCK, (3.0, 2.2, 2.6)))
        t(P + "lake_ice.json", lake_ice())
        t(P + "stone_wall.json", stone_wall())
        t(P + "log_pile.json", log_pile())
        t(P + "pine_chunks.json", props.chunk_debris("Needles", (0.16, 0.3, 0.22)))

    def place_all(self):
        for k, (x, z, w, d, h, yaw, c) in enumerate(self.houses):
            path = P + "house_%d.json" % (k + 1)
            self.templates[path] = props.gable_house("Chalet %d" % (k + 1), (w, h, d), WALLS[c], ROOF[k % 3], WARM, TRIM,
                                                     snow=SNOW, emission=0.75, chimney=(0.55, 0.5, 0.48))
            self.put("Town", path, x, z, yaw, footprint=(d, w) if yaw % 180 else (w, d))
        self.put("Town", P + "church.json", -44, -112, 0, footprint=(12, 20))
        x0, x1, z0, z1 = LAKE_AREA
        self.put("Lake", P + "lake_ice.json", (x0 + x1) / 2, (z0 + z1) / 2, 0, y=LAKE_LEVEL + 0.05)
        # Street lamps on the corners, warm against the blue snow.
        for x in (-46, 0, 46):
            for z in (-52, 5, 56):
                for sx, sz in ((1, 1), (-1, -1)):
                    lx, lz = x + sx * 7.5, z + sz * 7.5
                    if not self.near_level_point(lx, lz, 3):
                        self.put("Lamps", P + "lamp.json", lx, lz, 45 if sx > 0 else 225)
        rnd = random.Random(self.seed)
        # Pine woods on the hills and round the edge of the valley, thinning into the town.
        for (x, z) in self.scatter(rnd, 150, keep_off_roads=6, building_margin=5, point_margin=8, area=128,
                                   avoid=lambda x, z: self.in_lake(x, z, 6) or (abs(x) < 40 and abs(z) < 40 and rnd.random() < 0.8)):
            big = rnd.random() < 0.7
            s = rnd.uniform(0.85, 1.3)
            self.put("Woods", P + ("pine.json" if big else "pine_small.json"), x, z, rnd.uniform(0, 360), sink=0.3, scale=[s, s, s])
        for (x, z) in self.scatter(rnd, 14, point_margin=6, area=110, avoid=lambda x, z: self.in_lake(x, z, 4)):
            self.put("Rocks", P + "rock.json", x, z, rnd.uniform(0, 360), sink=0.6, scale=[1.3, 1.0, 1.3])
        for (x, z) in self.scatter(rnd, 10, keep_off_roads=3, point_margin=6, area=90, avoid=lambda x, z: self.in_lake(x, z, 2)):
            self.put("Snowmen", P + "snowman.json", x, z, rnd.uniform(0, 360), sink=0.1)
        # Cars left out in the snow along the streets.
        for (x, z, yaw) in ((-6.5, -30, 0), (6.5, 30, 180), (-40, 10.8, 90), (52, -46, 0), (-52, 62, 180), (20, -0.5, 90)):
            if not self.near_level_point(x, z, 5):
                self.put("Parked Cars", P + "snowed_car.json", x, z, yaw)

    # ---- the files
    def scenery(self):
        behaviours, sun = look(
            sky={"zenithColor": rgba((0.33, 0.5, 0.76)), "horizonColor": rgba((0.84, 0.88, 0.95)),
                 "groundColor": rgba((0.8, 0.84, 0.92)), "curve": 0.5, "sunGlow": 1.4, "clouds": 0.45,
                 "cloudColor": rgba((0.96, 0.94, 0.96)), "cloudScale": 1.1},
            fog={"color": rgba((0.83, 0.87, 0.94)), "startDistance": 70, "endDistance": 380},
            grading={"exposure": 1.0, "contrast": 1.06, "saturation": 0.98, "lift": rgba((0.02, 0.03, 0.06)),
                     "gain": rgba((1.02, 1.0, 0.97))},
            sun_rotation=[22, 128, 0], sun=(1.0, 0.83, 0.64), ambient=(0.56, 0.64, 0.8),
            ground=(0.68, 0.72, 0.82), intensity=1.05, shadow_strength=0.62, rim=0.3)
        return obj("Frost Scenery", behaviours=behaviours, children=[
            sun, self.terrain_object(0.8), self.roads_object(), self.group("Town"), self.group("Lake"),
            self.group("Lamps"), self.group("Woods"), self.group("Rocks"), self.group("Snowmen"),
            self.group("Parked Cars"), self.edge_walls()])

    def pieces(self):
        g = self.ground
        ramps_a = [("Snow Ramp", P + "ramp.json", 5, -22, 0), ("Ramp", P + "wood_ramp.json", -24, 14, 90),
                   ("Snow Ramp", P + "ramp.json", 84, 12, -90), ("Ramp", P + "wood_ramp.json", 22, 62, 180)]
        ramps_b = [("Snow Ramp", P + "ramp.json", 5, -44, 0), ("Ramp", P + "wood_ramp.json", -36, -8, -90),
                   ("Snow Ramp", P + "ramp.json", -70, 40, 30), ("Ramp", P + "wood_ramp.json", 34, 36, 90)]
        cover_a = [("Stone Wall", P + "stone_wall.json", 18, 26, 90), ("Stone Wall", P + "stone_wall.json", -18, -34, 0),
                   ("Log Pile", P + "log_pile.json", 20, -8, 0), ("Log Pile", P + "log_pile.json", -20, 20, 90)]
        cover_b = [("Stone Wall", P + "stone_wall.json", -9, 34, 90), ("Stone Wall", P + "stone_wall.json", 18, -30, 90),
                   ("Log Pile", P + "log_pile.json", -22, -14, 0), ("Log Pile", P + "log_pile.json", 26, 20, 0)]
        props_a = cluster(6, 5, "barrels") + cluster(-6, 12, "crates") + cluster(-20, -44, "barrels") + \
            cluster(28, -6, "tyres") + [("Fence", P + "fence.json", -54 + 4.1 * k, 16, 90) for k in range(5)]
        props_b = cluster(22, -14, "crates") + cluster(-6, 12, "barrels") + cluster(36, -12, "barrels") + \
            cluster(-30, 20, "tyres") + [("Fence", P + "fence.json", 38 + 4.1 * k, -8, 90) for k in range(5)]
        return {name: piece(name, items, g) for name, items in
                (("ramps_a", ramps_a), ("ramps_b", ramps_b), ("cover_a", cover_a), ("cover_b", cover_b),
                 ("props_a", props_a), ("props_b", props_b))}


# ---------------------------------------------------------------- frost props

def pine(s=1.0):
    """Tiers of faceted cones with snow on their shoulders; the trunk stops cars."""
    green, dark = (0.16, 0.32, 0.24), (0.12, 0.25, 0.19)
    kids = [part("Trunk", "cylinder", [0, 1.0 * s, 0], [0.5 * s, 2.0 * s, 0.5 * s], (0.36, 0.25, 0.17), segments=7)]
    for k, (y, w, h) in enumerate(((2.4, 4.2, 3.4), (4.3, 3.3, 3.0), (6.0, 2.3, 2.6))):
        kids.append(part("Tier %d" % (k + 1), "cone", [0, y * s, 0], [w * s, h * s, w * s], green if k % 2 == 0 else dark,
                         segments=7, specular=0.04, rotation=[0, k * 25, 0]))
        kids.append(part("Snow %d" % (k + 1), "cone", [0, (y + h * 0.28) * s, 0], [w * 0.62 * s, h * 0.45 * s, w * 0.62 * s],
                         SNOW, segments=7, specular=0.3, rotation=[0, k * 25 + 12, 0]))
    return obj("Pine", behaviours=[box_collider([0.7 * s, 3 * s, 0.7 * s], [0, 1.5 * s, 0])], children=kids)


def snowman():
    kids = [part("Base", "sphere", [0, 0.6, 0], [1.3, 1.2, 1.3], SNOW, segments=12, specular=0.3),
            part("Middle", "sphere", [0, 1.45, 0], [0.95, 0.9, 0.95], SNOW, segments=12, specular=0.3),
            part("Head", "sphere", [0, 2.1, 0], [0.65, 0.62, 0.65], SNOW, segments=12, specular=0.3),
            part("Nose", "cone", [0, 2.1, 0.42], [0.12, 0.4, 0.12], (0.95, 0.45, 0.1), rotation=[90, 0, 0], segments=6),
            part("Hat", "cylinder", [0, 2.5, 0], [0.45, 0.4, 0.45], (0.12, 0.12, 0.14), segments=10),
            part("Brim", "cylinder", [0, 2.32, 0], [0.7, 0.05, 0.7], (0.12, 0.12, 0.14), segments=10),
            part("Scarf", "cylinder", [0, 1.82, 0], [0.75, 0.16, 0.75], (0.8, 0.15, 0.15), segments=10)]
    return obj("Snowman", behaviours=[props.body(60, kinematic=True), box_collider([1.2, 2.6, 1.2], [0, 1.3, 0]),
                                      props.breaks(10, props.SPARKS, P + "snow_chunks.json")], children=kids)


def church():
    wall, roof, stone = (0.9, 0.88, 0.82), (0.28, 0.26, 0.3), (0.62, 0.6, 0.58)
    nave = props.gable_house("Nave", (10, 7, 16), wall, roof, WARM, stone, snow=SNOW, emission=0.7)
    nave["position"] = [0, 0, -2]
    kids = [nave,
            obj("Tower", [0, 7, 8], None, [mesh("box", [4.4, 14, 4.4], wall, specular=0.05), box_collider([4.4, 14, 4.4])]),
            part("Belfry", "box", [0, 12.5, 10.25], [1.4, 2.0, 0.08], (0.12, 0.1, 0.1), shadows=False),
            part("Clock", "cylinder", [0, 9.5, 10.25], [1.5, 0.06, 1.5], (0.95, 0.9, 0.7), rotation=[90, 0, 0], emission=0.5,
                 segments=16, shadows=False),
            part("Spire", "cone", [0, 17.6, 8], [4.8, 7.2, 4.8], roof, segments=4, rotation=[0, 45, 0]),
            part("Spire Snow", "cone", [0, 17.0, 8], [5.0, 3.0, 5.0], SNOW, segments=4, rotation=[0, 45, 0]),
            part("Cross", "box", [0, 21.8, 8], [0.14, 1.4, 0.14], (0.85, 0.7, 0.3), specular=0.6),
            part("Cross Bar", "box", [0, 22.0, 8], [0.8, 0.14, 0.14], (0.85, 0.7, 0.3), specular=0.6)]
    return obj("Church", children=kids)


def snow_ramp():
    from envlib import wedge_collider
    size = [5, 1.8, 8]
    return obj("Snow Ramp", children=[
        obj("Bank", [0, 0.9, 0], None, [mesh("wedge", size, SNOW, specular=0.3), wedge_collider(size)]),
        part("Lip", "box", [0, 1.82, -3.75], [5, 0.08, 0.5], (0.2, 0.45, 0.85), shadows=False),
        part("Pole L", "cylinder", [-2.8, 1.3, -3.6], [0.12, 2.6, 0.12], (0.9, 0.2, 0.15), segments=6),
        part("Pole R", "cylinder", [2.8, 1.3, -3.6], [0.12, 2.6, 0.12], (0.9, 0.2, 0.15), segments=6)])


def snowed_car():
    """A car parked for the winter: heavy, but a hard hit shoves it."""
    body_c = random.Random(5).choice([(0.55, 0.12, 0.1), (0.15, 0.3, 0.5), (0.3, 0.32, 0.3)])
    return obj("Snowed Car", behaviours=[props.body(1100, drag=0.9), box_collider([1.8, 1.4, 4.2], [0, 0.75, 0])], children=[
        part("Body", "box", [0, 0.6, 0], [1.8, 0.7, 4.2], body_c, specular=0.5),
        part("Cabin", "box", [0, 1.2, -0.2], [1.6, 0.6, 2.2], props.darker(body_c, 0.8), specular=0.5),
        part("Glass", "box", [0, 1.2, -0.2], [1.62, 0.42, 2.0], (0.14, 0.18, 0.24), specular=0.8, shadows=False),
        part("Snow Roof", "box", [0, 1.56, -0.2], [1.55, 0.16, 2.1], SNOW, specular=0.3),
        part("Snow Bonnet", "box", [0, 0.99, 1.45], [1.7, 0.1, 1.2], SNOW, specular=0.3),
        part("Wheel FL", "cylinder", [0.85, 0.34, 1.3], [0.68, 0.26, 0.68], (0.08, 0.08, 0.08), rotation=[0, 0, 90], segments=12),
        part("Wheel FR", "cylinder", [-0.85, 0.34, 1.3], [0.68, 0.26, 0.68], (0.08, 0.08, 0.08), rotation=[0, 0, 90], segments=12),
        part("Wheel BL", "cylinder", [0.85, 0.34, -1.3], [0.68, 0.26, 0.68], (0.08, 0.08, 0.08), rotation=[0, 0, 90], segments=12),
        part("Wheel BR", "cylinder", [-0.85, 0.34, -1.3], [0.68, 0.26, 0.68], (0.08, 0.08, 0.08), rotation=[0, 0, 90], segments=12)])


def lake_ice():
    x0, x1, z0, z1 = LAKE_AREA
    return obj("Ice", behaviours=[mesh("plane", [x1 - x0 - 10, 0, z1 - z0 - 10], (0.8, 0.9, 0.97, 1), specular=0.9,
                                       segments=2, shadows=False)])


def stone_wall():
    stone, cap = (0.55, 0.54, 0.56), (0.72, 0.72, 0.74)
    return obj("Stone Wall", children=[
        obj("Wall", [0, 0.75, 0], None, [mesh("box", [7, 1.5, 0.8], stone, specular=0.05), box_collider([7, 1.5, 0.8])]),
        part("Snow", "box", [0, 1.58, 0], [7.1, 0.18, 0.95], SNOW, specular=0.3),
        part("Cap", "box", [0, 1.46, 0], [7.05, 0.1, 0.9], cap)])


def log_pile():
    wood, end = (0.42, 0.3, 0.2), (0.72, 0.58, 0.4)
    kids = []
    for row, (y, n) in enumerate(((0.25, 4), (0.68, 3), (1.1, 2))):
        for k in range(n):
            x = (k - (n - 1) / 2) * 0.5
            kids.append(part("Log %d.%d" % (row, k), "cylinder", [x, y, 0], [0.48, 4.0, 0.48], wood if (row + k) % 2 else end,
                             rotation=[90, 0, 0], segments=8))
    kids.append(part("Snow", "box", [0, 1.4, 0], [0.9, 0.12, 3.8], SNOW))
    return obj("Log Pile", behaviours=[props.body(700, drag=0.9), box_collider([2.0, 1.4, 4.0], [0, 0.7, 0])], children=kids)
