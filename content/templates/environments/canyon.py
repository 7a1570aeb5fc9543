"""Environment 0, Sunscorch Canyon: a box canyon of red rock in the afternoon sun. A highway runs through
it between two tunnels, a dirt road crosses it by an adobe outpost with a gas station, a dry riverbed
winds across the floor, dunes roll in the east and rock buttes stand up to fight around."""
import math

from envbase import Environment, Road, Pad, PLAY, look, piece, cluster
from envlib import Noise, smoothstep, clamp, lerp, mix3, obj, mesh, box_collider, part, rgba, r3
import props

SAND = (0.88, 0.74, 0.55)
SAND_DARK = (0.8, 0.63, 0.45)
CLAY = (0.9, 0.82, 0.68)
SCRUB = (0.6, 0.56, 0.38)
STRATA = [(0.74, 0.5, 0.38), (0.86, 0.7, 0.54), (0.62, 0.4, 0.31), (0.93, 0.84, 0.7), (0.7, 0.47, 0.36)]
ADOBE = [(0.9, 0.72, 0.52), (0.86, 0.63, 0.44), (0.8, 0.52, 0.36)]
TRIM = (0.66, 0.45, 0.3)
GLASS = (0.12, 0.17, 0.22)
WOOD = (0.5, 0.34, 0.2)
BUTTES = [(-82, -72, 15, 19), (76, -98, 11, 15), (-96, 98, 13, 17), (104, 70, 8, 11)]  # x, z, radius, height

P = "templates/environments/canyon/"
TILE_NOISE = Noise(71, 64)  # wraps at 64: half a pixel of the 128-pixel detail picture per lattice step


class Canyon(Environment):
    name = "canyon"
    seed = 11
    height_range = (-8.0, 48.0)

    def layout(self):
        self.roads = [
            Road([(0, -141), (0, -70), (0, 0), (0, 70), (0, 141)], 11, 1.5, "highway"),
            Road([(-128, 4), (-60, 3), (-30, 3), (0, 5), (30, 7), (60, 6), (128, 9)], 13, 1.0, "dirt"),
            Road([(-60, 3), (-78, 40), (-62, 78), (-30, 104), (0, 100)], 9, 1.0, "dirt"),
        ]
        # The outpost south-east of the crossing, the gas station on the highway.
        self.town = [  # x, z, w, d, h, yaw, colour
            (40, -13, 10, 7, 4.2, 0, 0), (72, 27, 10, 8, 5.5, 0, 1), (83, 41, 8, 8, 3.8, 0, 2),
            (63, 43, 8, 7, 4.0, 10, 1), (58, -58, 9, 8, 6.2, 0, 0), (52, -75, 8, 8, 4.0, -8, 2),
            (-72, -9, 10, 8, 4.5, 0, 2), (-86, -16, 8, 8, 3.6, 0, 0), (-56, 19, 8, 7, 3.8, 0, 1),
            (-44, 83, 9, 8, 4.8, 5, 1), (-60, 92, 8, 7, 3.8, 0, 2), (24, 84, 9, 8, 5.2, 0, 0),
        ]
        for (x, z, w, d, h, yaw, c) in self.town:
            self.pads.append(Pad(x, z, w + 6, d + 6, yaw, 0.0, 6))
        self.pads.append(Pad(-25, -80, 26, 18, 0, 0.0, 8))   # the gas station's forecourt
        self.build_templates()
        self.place_all()

    # ---- the ground
    def base_height(self, x, z):
        n = self.noise.fbm(x / 70, z / 70, 4)
        h = 1.4 * n
        # Dunes across the east, their crests running north-west.
        east = smoothstep(25, 70, x) * (1 - smoothstep(110, 125, abs(z)))
        u = (x * 0.6 + z * 0.8) / 26.0 + self.noise2.fbm(x / 90, z / 90, 2) * 1.8
        h += east * (1.6 + 1.4 * math.sin(u * math.pi * 2)) * (0.7 + 0.5 * self.noise2.at(x / 40, z / 40))
        # The dry riverbed, winding west to east across the north.
        rz = 62 + 18 * math.sin(x / 37.0) + 6 * self.noise.at(x / 25, 3.7)
        bed = 1 - smoothstep(5, 11, abs(z - rz))
        h -= 3.2 * bed * (1 - smoothstep(118, 128, abs(x)))
        # Buttes: flat-topped rock towers with sheer sides.
        for (bx, bz, r, bh) in BUTTES:
            d = math.hypot(x - bx, z - bz) + 2.5 * self.noise.at(x / 6 + bx, z / 6)
            m = 1 - smoothstep(r - 2.5, r + 1.0, d)
            if m > 0:
                h = max(h, lerp(h, bh, m))
        # The canyon walls: sheer cliffs with ledges beyond the floor.
        ex = abs(x) - (128 + 6 * self.noise.at(z / 18, 1.3))
        ez = abs(z) - (143 + 3 * self.noise.at(x / 18, 7.1))
        e = max(ex, ez)
        # Terraced: each ledge a sheer riser and a narrow shelf, so the rock reads in bands.
        rise = 30 * smoothstep(-2, 9, e) + 8 * smoothstep(12, 40, e)
        step = 7.0
        k = math.floor(rise / step)
        f = (rise - k * step) / step
        wall = k * step + step * smoothstep(0.25, 0.75, f) + 2 * self.noise.fbm(x / 30, z / 30, 3) * smoothstep(0, 10, e)
        wall += 3.0 * self.noise2.ridged(x / 11, z / 11) * smoothstep(-1, 5, e)  # gullies down the face
        return max(h, wall) if e > -4 else h

    def finish_height(self, x, z, h, road):
        # The highway runs into tunnels at both ends: the cliff stays whole above the tunnel mouths.
        return h

    def shade(self, x, z, h, slope, hollow, road):
        grain = self.noise2.fbm(x / 9, z / 9, 3)
        if slope > 0.55 or (h > 9 and slope > 0.3):
            band = STRATA[int((h + 2.0 * self.noise.at(x / 30, z / 30)) / 3.0) % len(STRATA)]
            rock = mix3(band, (0.5, 0.3, 0.22), clamp((slope - 1.5) * 0.3, 0, 0.35))
            base = mix3(SAND, rock, smoothstep(0.3, 0.7, slope))
        else:
            base = mix3(SAND, SAND_DARK, clamp(0.5 + grain * 0.9))
            rz = 62 + 18 * math.sin(x / 37.0) + 6 * self.noise.at(x / 25, 3.7)
            bed = 1 - smoothstep(4, 9, abs(z - rz))
            base = mix3(base, CLAY, bed * 0.8)
            scrub = smoothstep(0.35, 0.6, self.noise.fbm(x / 14 + 40, z / 14, 2))
            base = mix3(base, SCRUB, scrub * 0.45 * (1 - bed))
        if road < 4:  # worn ground along the roads
            base = mix3(base, SAND_DARK, 0.35 * (1 - smoothstep(0, 4, road)))
        return base

    def road_style(self, style):
        if style == "highway":
            return {"color": rgba((0.2, 0.2, 0.22)), "shoulderColor": rgba((0.62, 0.5, 0.36)), "edgeLine": 0.18,
                    "centerLine": "dashed", "centerColor": rgba((0.96, 0.76, 0.18))}
        return {"color": rgba((0.74, 0.6, 0.45)), "shoulderColor": rgba((0.8, 0.66, 0.5)), "lift": 0.04}

    def detail(self, x, y, n):
        # Wind ripples across the sand, broken by grit.
        # (every wave and the grit's lattice repeat exactly across the picture, so its tiles meet unseen)
        u = (6 * x + 2 * y) / n * 2 * math.pi
        ripple = 0.5 + 0.5 * math.sin(u + 1.5 * math.sin(y / n * 2 * math.pi * 2))
        grit = TILE_NOISE.at(x * 0.5, y * 0.5) * 0.5 + 0.5
        return 0.86 + 0.1 * ripple + 0.05 * grit

    # ---- props
    def build_templates(self):
        t = self.template
        t(P + "saguaro.json", saguaro())
        t(P + "cactus_chunks.json", props.chunk_debris("Cactus Chunks", (0.3, 0.5, 0.25)))
        t(P + "rock.json", props.rock((0.66, 0.44, 0.33), (3.2, 2.2, 2.8)))
        t(P + "rock_small.json", props.rock((0.72, 0.52, 0.38), (1.6, 1.1, 1.4), 12))
        t(P + "gas_station.json", gas_station())
        t(P + "water_tower.json", water_tower())
        t(P + "billboard.json", billboard())
        t(P + "tunnel.json", tunnel())
        t(P + "fence.json", props.fence(WOOD, (0.62, 0.46, 0.3)))
        t(P + "adobe_wall.json", adobe_wall())
        t(P + "ramp.json", props.ramp((4.5, 1.6, 7), (0.55, 0.4, 0.25), (0.3, 0.22, 0.15), (0.95, 0.75, 0.1)))
        t(P + "rock_ramp.json", rock_ramp())
        t(P + "lamp.json", props.lamp((0.3, 0.28, 0.26), (1.0, 0.92, 0.7), 6.5))

    def place_all(self):
        # Houses: each its own size, so the town is not a row of copies.
        for k, (x, z, w, d, h, yaw, c) in enumerate(self.town):
            path = P + "house_%d.json" % (k + 1)
            self.templates[path] = props.block_building(
                "House %d" % (k + 1), (w, h, d), ADOBE[c], TRIM, GLASS, props.darker(ADOBE[c], 0.9),
                floors=1 if h < 5 else 2, door=(0.36, 0.22, 0.14), rooftop=roof_clutter(k))
            self.put("Town", path, x, z, yaw, footprint=(w, d))
        self.put("Town", P + "gas_station.json", -25, -80, 90, footprint=(14, 24))
        self.put("Town", P + "water_tower.json", 25, -72, 0, footprint=(5, 5))
        self.put("Town", P + "billboard.json", 20, 72, 20, footprint=(7, 2))
        self.put("Town", P + "billboard.json", -32, -62, -15, footprint=(7, 2))
        self.put("Town", P + "tunnel.json", 0, 143, 0, y=0)
        self.put("Town", P + "tunnel.json", 0, -143, 180, y=0)
        for z in range(-130, 140, 32):  # lamps along the highway
            if abs(z - 5) > 14:
                self.put("Lamps", P + "lamp.json", 7.8, z, -90)
        # Cacti and rocks over the open ground, kept off the roads, the town and the level places.
        rnd = __import__("random").Random(self.seed)
        tries = 0
        while tries < 900:
            tries += 1
            x, z = rnd.uniform(-124, 124), rnd.uniform(-132, 132)
            road, _ = self.road_distance(x, z)
            if road < 4 or self.near_building(x, z, 6) or self.near_level_point(x, z, 7):
                continue
            if any(math.hypot(x - bx, z - bz) < r + 4 for (bx, bz, r, _) in BUTTES):
                continue
            kind = rnd.random()
            if kind < 0.45:
                if len(self.placed.get("Cacti", [])) < 38:
                    self.put("Cacti", P + "saguaro.json", x, z, rnd.uniform(0, 360), sink=0.2,
                             scale=[s := rnd.uniform(0.8, 1.25), s, s])
            elif kind < 0.75:
                if len(self.placed.get("Rocks", [])) < 40:
                    self.put("Rocks", P + "rock_small.json", x, z, rnd.uniform(0, 360), sink=0.3)
            elif len(self.placed.get("Boulders", [])) < 24:
                self.put("Boulders", P + "rock.json", x, z, rnd.uniform(0, 360), sink=0.4,
                         scale=[s := rnd.uniform(0.9, 1.8), s * rnd.uniform(0.8, 1.2), s])
        # Boulders heaped at the feet of the buttes.
        for (bx, bz, r, _) in BUTTES:
            for k in range(5):
                a = k * 1.3 + bx
                x, z = bx + math.cos(a) * (r + 2), bz + math.sin(a) * (r + 2)
                if not self.near_level_point(x, z, 5):
                    self.put("Boulders", P + "rock.json", x, z, k * 70, sink=0.5, scale=[1.5, 1.3, 1.5])

    # ---- the files
    def scenery(self):
        behaviours, sun = look(
            sky={"zenithColor": rgba((0.2, 0.42, 0.76)), "horizonColor": rgba((0.94, 0.8, 0.64)),
                 "groundColor": rgba((0.82, 0.62, 0.42)), "curve": 0.45, "sunGlow": 1.2, "clouds": 0.28,
                 "cloudColor": rgba((1.0, 0.95, 0.88)), "cloudScale": 1.4},
            fog={"color": rgba((0.92, 0.79, 0.63)), "startDistance": 110, "endDistance": 460},
            grading={"exposure": 1.02, "contrast": 1.08, "saturation": 1.02, "lift": rgba((0.0, 0.018, 0.04)),
                     "gain": rgba((1.03, 1.0, 0.95))},
            sun_rotation=[36, -52, 0], sun=(1.0, 0.88, 0.7), ambient=(0.52, 0.55, 0.64),
            ground=(0.58, 0.44, 0.32), intensity=1.25)
        return obj("Canyon Scenery", behaviours=behaviours, children=[
            sun, self.terrain_object(0.9), self.roads_object(), self.group("Town"), self.group("Lamps"),
            self.group("Cacti"), self.group("Rocks"), self.group("Boulders"), self.edge_walls()])

    def pieces(self):
        """Layout pieces levels name: jumps, cover and the things that move or break, in two mixes."""
        g = self.ground
        ramps_a = [("Ramp", P + "ramp.json", 5, -22, 0), ("Ramp", P + "ramp.json", -24, 14, 90),
                   ("Rock Ramp", P + "rock_ramp.json", 84, 18, -60), ("Ramp", P + "ramp.json", 24, 62, 180)]
        ramps_b = [("Ramp", P + "ramp.json", 5, -44, 0), ("Ramp", P + "ramp.json", -36, -8, -90),
                   ("Rock Ramp", P + "rock_ramp.json", -84, 48, 30), ("Ramp", P + "ramp.json", 34, 36, 90)]
        cover_a = [("Adobe Wall", P + "adobe_wall.json", 18, 26, 90), ("Adobe Wall", P + "adobe_wall.json", -18, -34, 0),
                   ("Barrier", "templates/environments/common/barrier_sand.json", 20, -8, 0),
                   ("Barrier", "templates/environments/common/barrier_sand.json", -20, 20, 90)]
        cover_b = [("Adobe Wall", P + "adobe_wall.json", -9, 34, 90), ("Adobe Wall", P + "adobe_wall.json", 18, -30, 90),
                   ("Barrier", "templates/environments/common/barrier_sand.json", -22, -14, 0),
                   ("Barrier", "templates/environments/common/barrier_sand.json", 26, 20, 0)]
        props_a = cluster(6, 5, "barrels") + cluster(-6, 12, "crates") + cluster(-20, -44, "barrels") + \
            cluster(28, -6, "tyres") + fence_line(-50, 16, 5)
        props_b = cluster(22, -14, "crates") + cluster(-6, 12, "barrels") + cluster(36, -12, "barrels") + \
            cluster(-30, 20, "tyres") + fence_line(40, -8, 5)
        self.templates_extra()
        out = {}
        for name, items in (("ramps_a", ramps_a), ("ramps_b", ramps_b), ("cover_a", cover_a), ("cover_b", cover_b),
                            ("props_a", props_a), ("props_b", props_b)):
            out[name] = piece(name, items, g)
        return out

    def templates_extra(self):
        from envlib import save
        import os
        from envbase import CONTENT
        save(os.path.join(CONTENT, "templates/environments/common/barrier_sand.json"),
             props.barrier((0.78, 0.72, 0.62), (0.9, 0.3, 0.12)))


def fence_line(x, z, n):
    return [("Fence", P + "fence.json", x + 4.1 * k, z, 90) for k in range(n)]


# ---------------------------------------------------------------- canyon props

def saguaro():
    green, dark = (0.4, 0.52, 0.32), (0.32, 0.43, 0.27)
    kids = [part("Trunk", "cylinder", [0, 2.2, 0], [0.7, 4.4, 0.7], green, segments=9, specular=0.08),
            part("Top", "sphere", [0, 4.4, 0], [0.7, 0.5, 0.7], green, segments=9),
            part("Arm L", "cylinder", [-0.75, 2.0, 0], [0.45, 0.9, 0.45], dark, rotation=[0, 0, 90], segments=8),
            part("Arm L Up", "cylinder", [-1.05, 2.9, 0], [0.45, 1.8, 0.45], green, segments=8),
            part("Arm L Tip", "sphere", [-1.05, 3.8, 0], [0.45, 0.34, 0.45], green, segments=8),
            part("Arm R", "cylinder", [0.65, 2.7, 0], [0.4, 0.7, 0.4], dark, rotation=[0, 0, 90], segments=8),
            part("Arm R Up", "cylinder", [0.9, 3.3, 0], [0.4, 1.3, 0.4], green, segments=8),
            part("Arm R Tip", "sphere", [0.9, 3.95, 0], [0.4, 0.3, 0.4], green, segments=8)]
    return obj("Saguaro", behaviours=[props.body(80, kinematic=True), box_collider([0.8, 4.6, 0.8], [0, 2.3, 0]),
                                      props.breaks(16, props.SPARKS, P + "cactus_chunks.json")], children=kids)


def roof_clutter(k):
    def make(w, h, d):
        kids = [part("Tank", "cylinder", [w * 0.22, h + 0.95, -d * 0.2], [1.3, 1.4, 1.3], (0.85, 0.85, 0.82),
                     segments=12, specular=0.5)]
        if k % 2 == 0:
            kids.append(part("Vent", "box", [-w * 0.25, h + 0.5, d * 0.18], [1.2, 0.7, 0.9], (0.62, 0.62, 0.6), specular=0.4))
        for v in range(3):  # roof beams poking out of the wall, the adobe way
            kids.append(part("Beam %d" % (v + 1), "cylinder", [-w * 0.3 + v * w * 0.3, h - 0.45, d / 2 + 0.25],
                             [0.18, 0.6, 0.18], WOOD, rotation=[90, 0, 0], segments=6))
        return kids
    return make


def gas_station():
    red, white, pole = (0.78, 0.16, 0.12), (0.94, 0.93, 0.9), (0.5, 0.5, 0.52)
    kids = [obj("Canopy", [0, 5.2, 0], None, [mesh("box", [14, 0.7, 9], white, specular=0.3)]),
            part("Canopy Band", "box", [0, 5.2, 4.52], [14.1, 0.45, 0.06], red, shadows=False),
            part("Canopy Band 2", "box", [0, 5.2, -4.52], [14.1, 0.45, 0.06], red, shadows=False)]
    for k, (x, z) in enumerate(((-6, -3.6), (6, -3.6), (-6, 3.6), (6, 3.6))):
        kids.append(obj("Post %d" % (k + 1), [x, 2.45, z], None, [mesh("box", [0.4, 4.9, 0.4], pole, specular=0.4),
                                                                  box_collider([0.4, 4.9, 0.4])]))
    for k, x in enumerate((-2.5, 2.5)):
        kids.append(obj("Pump %d" % (k + 1), [x, 0.8, 0], None, [mesh("box", [0.8, 1.6, 0.6], red, specular=0.4),
                                                                 box_collider([0.8, 1.6, 0.6])]))
        kids.append(part("Pump Screen %d" % (k + 1), "box", [x, 1.25, 0.31], [0.5, 0.3, 0.04], (0.2, 0.5, 0.6),
                         emission=0.6, shadows=False))
    kids.append(part("Island", "box", [0, 0.1, 0], [8, 0.2, 1.6], (0.7, 0.68, 0.64)))
    shop = props.block_building("Shop", (10, 4, 6), (0.92, 0.86, 0.74), red, GLASS, (0.7, 0.68, 0.64),
                                door=(0.3, 0.3, 0.32), sides="z")
    shop["position"] = [0, 0, -9]
    kids.append(shop)
    kids.append(obj("Sign Pole", [9, 4, -6], None, [mesh("cylinder", [0.35, 8, 0.35], pole, segments=8),
                                                    box_collider([0.4, 8, 0.4])]))
    kids.append(part("Sign", "box", [9, 8.4, -6], [3.2, 1.8, 0.35], red, specular=0.3))
    kids.append(part("Sign Face", "box", [9, 8.4, -5.8], [2.6, 1.2, 0.05], (1.0, 0.85, 0.3), emission=0.5, shadows=False))
    return obj("Gas Station", children=kids)


def water_tower():
    steel, rust = (0.56, 0.54, 0.5), (0.62, 0.38, 0.26)
    kids = []
    for k, (x, z) in enumerate(((-1.6, -1.6), (1.6, -1.6), (-1.6, 1.6), (1.6, 1.6))):
        kids.append(obj("Leg %d" % (k + 1), [x, 4.5, z], None, [mesh("box", [0.3, 9, 0.3], steel, specular=0.4),
                                                                box_collider([0.3, 9, 0.3])]))
    kids.append(part("Brace", "box", [0, 4.5, 0], [3.5, 0.15, 0.15], steel))
    kids.append(part("Brace 2", "box", [0, 4.5, 0], [0.15, 0.15, 3.5], steel))
    kids.append(part("Tank", "cylinder", [0, 10.6, 0], [4.8, 3.4, 4.8], rust, segments=16, specular=0.35))
    kids.append(part("Roof", "cone", [0, 13.0, 0], [5.2, 1.6, 5.2], props.darker(rust, 0.8), segments=16))
    kids.append(part("Walkway", "cylinder", [0, 8.95, 0], [5.6, 0.12, 5.6], steel, segments=16))
    return obj("Water Tower", children=kids)


def billboard():
    pole = (0.35, 0.33, 0.3)
    kids = [obj("Post L", [-2.4, 3, 0], None, [mesh("box", [0.3, 6, 0.3], pole), box_collider([0.3, 6, 0.3])]),
            obj("Post R", [2.4, 3, 0], None, [mesh("box", [0.3, 6, 0.3], pole), box_collider([0.3, 6, 0.3])]),
            part("Board", "box", [0, 6.4, 0], [7, 3.2, 0.25], (0.95, 0.93, 0.88), specular=0.2)]
    for k, (c, y) in enumerate((((0.95, 0.55, 0.1), 7.2), ((0.15, 0.45, 0.75), 6.4), ((0.85, 0.18, 0.12), 5.6))):
        kids.append(part("Stripe %d" % (k + 1), "box", [0, y, 0.14], [6.6, 0.6, 0.04], c, shadows=False))
    return obj("Billboard", children=kids)


def tunnel():
    """A tunnel mouth in the canyon wall: the highway goes on beyond the level (a barrier closes it)."""
    concrete, dark = (0.66, 0.6, 0.54), (0.04, 0.04, 0.05)
    kids = [part("Dark", "box", [0, 3.5, 2.0], [12, 7, 0.2], dark, shadows=False),
            part("Portal Top", "box", [0, 8.0, 0], [18, 2.0, 2.4], concrete),
            part("Portal L", "box", [-7.5, 3.5, 0], [3, 7, 2.4], concrete),
            part("Portal R", "box", [7.5, 3.5, 0], [3, 7, 2.4], concrete)]
    kids += props.stripes("Stripe", [0, 6.75, -1.22], 12, 0.5, "x", (0.95, 0.75, 0.1), (0.1, 0.1, 0.1), 8)
    kids.append(obj("Gate", [0, 3, 1.0], None, [box_collider([12, 6, 1])]))
    return obj("Tunnel", children=kids)


def adobe_wall():
    wall, cap = (0.86, 0.66, 0.46), (0.74, 0.54, 0.38)
    return obj("Adobe Wall", children=[
        obj("Wall", [0, 0.9, 0], None, [mesh("box", [7, 1.8, 0.6], wall, specular=0.04), box_collider([7, 1.8, 0.6])]),
        part("Cap", "box", [0, 1.85, 0], [7.2, 0.14, 0.75], cap),
        part("Pier L", "box", [-3.5, 1.0, 0], [0.8, 2.0, 0.8], cap),
        part("Pier R", "box", [3.5, 1.0, 0], [0.8, 2.0, 0.8], cap)])


def rock_ramp():
    """A slab of rock tilted out of the sand: a natural jump."""
    rock = (0.72, 0.42, 0.26)
    from envlib import wedge_collider
    size = [6, 2.2, 9]
    return obj("Rock Ramp", children=[
        obj("Slab", [0, 1.1, 0], None, [mesh("wedge", size, rock, specular=0.05), wedge_collider(size)]),
        part("Boulder", "sphere", [2.6, 0.6, -3.6], [2.6, 1.8, 2.4], props.darker(rock, 0.85), segments=7),
        part("Boulder 2", "sphere", [-2.8, 0.5, -3.0], [2.0, 1.4, 2.0], props.darker(rock, 0.9), segments=7)])
