"""Environment 2, Rustport Docks: a working harbour on a hazy evening. Concrete quays run out to the sea
on the east and south, where a freighter lies under the gantry cranes; stacks of containers make lanes
and walls to fight around, warehouses and oil tanks stand at the back, and gravel heaps and a raised
loading deck give the flat yard some ups and downs."""
import math
import random

from envbase import Environment, Road, Pad, PLAY, look, piece, cluster
from envlib import Noise, smoothstep, clamp, lerp, mix3, obj, mesh, box_collider, part, rgba, r3, wedge_collider
import props

CONCRETE = (0.62, 0.61, 0.58)
CONCRETE_DARK = (0.5, 0.5, 0.48)
GRAVEL = (0.56, 0.5, 0.43)
GRASS = (0.46, 0.5, 0.34)
RUST = (0.55, 0.3, 0.18)
HAZARD = (0.96, 0.74, 0.1)
BLACK = (0.08, 0.08, 0.09)
CONTAINERS = [(0.72, 0.2, 0.14), (0.16, 0.36, 0.58), (0.2, 0.5, 0.36), (0.85, 0.55, 0.12), (0.82, 0.82, 0.8),
              (0.45, 0.22, 0.42)]
SEA_LEVEL = -3.0
QUAY_EAST = 118.0
QUAY_SOUTH = -128.0

P = "templates/environments/harbour/"
TILE_NOISE = Noise(79, 64)  # wraps at 64: half a pixel of the 128-pixel detail picture per lattice step


class Harbour(Environment):
    name = "harbour"
    seed = 37
    height_range = (-14.0, 30.0)

    def layout(self):
        self.roads = [
            Road([(0, -124), (0, -60), (0, 0), (0, 60), (0, 141)], 12, 1.0, "quay"),
            Road([(-141, 5), (-60, 5), (0, 5), (60, 5), (114, 5)], 12, 1.0, "quay"),
            Road([(108, -124), (108, -40), (108, 40), (108, 124)], 10, 1.0, "quay"),
            Road([(-110, -118), (-40, -118), (40, -118), (104, -118)], 10, 1.0, "quay"),
            Road([(-40, -118), (-40, -60), (-40, 5)], 3.2, 0.6, "rail", blend=3),
        ]
        self.containers = []   # x, z, yaw, stack height, colour
        rnd = random.Random(self.seed)
        yards = [(40, -10, 0), (45, -32, 90), (60, -60, 0), (25, -72, 90), (-40, -72, 90), (-25, -80, 0), (70, 30, 90),
                 (80, 40, 0), (20, 72, 0), (35, 84, 90), (-55, 88, 0), (-62, -14, 90), (-78, -10, 0), (-56, 22, 0),
                 (88, -86, 0), (60, 82, 90), (84, 72, 0), (-88, -52, 90), (-36, -84, 90), (-50, -64, 0), (56, -76, 90),
                 (66, 44, 0), (-42, 80, 90), (26, 84, 0), (46, 88, 0), (82, 84, 90), (-92, -84, 0), (92, -70, 90),
                 (-82, 18, 0), (36, -92, 0), (-64, -92, 90), (94, 30, 0), (94, -30, 0), (-26, 96, 90)]
        for (x, z, yaw) in yards:
            w, d = (2.6, 12.2) if yaw == 0 else (12.2, 2.6)
            spot = self.find_spot(x, z, w + 0.4, d + 0.4, reach=12, required=False)
            if not spot:
                continue  # too close to what stands there already: a lane that could trap a car
            x, z = spot
            self.footprints.append((x, z, w + 0.4, d + 0.4, 0))
            self.containers.append((x, z, yaw, rnd.choice((1, 1, 2, 2, 3)), rnd.randrange(len(CONTAINERS))))
            # A second row against it, when there is room: a wall too long to see round.
            ox, oz = (2.65, 0) if yaw == 0 else (0, 2.65)
            if self.spot_clear(x + ox, z + oz, w + 0.4, d + 0.4, 0, skip=(x, z)):
                self.footprints.append((x + ox, z + oz, w + 0.4, d + 0.4, 0))
                self.containers.append((x + ox, z + oz, yaw, rnd.choice((1, 2, 2, 3)), rnd.randrange(len(CONTAINERS))))
        self.warehouses = []
        for (x, z, w, d, h) in ((-108, 40, 26, 40, 11), (-108, -20, 26, 30, 9), (-52, 126, 34, 20, 12), (30, 128, 26, 18, 10)):
            x, z = self.find_spot(x, z, w, d)
            self.footprints.append((x, z, w, d, 0))
            self.warehouses.append((x, z, w, d, h))
        self.footprints = []
        self.tanks = [(-96, 104, 8), (-120, 112, 7), (-122, 86, 6), (-100, 80, 5)]
        self.build_templates()
        self.place_all()

    # ---- the ground
    def base_height(self, x, z):
        h = 0.25 * self.noise.fbm(x / 40, z / 40, 3)
        # Gravel heaps in the north-west yard, and the grassy bank behind the wall.
        heap = self.noise2.fbm(x / 26, z / 26, 3)
        nw = smoothstep(-20, -60, x) * smoothstep(20, 50, z) * (1 - smoothstep(100, 118, z))
        h += nw * 5.5 * clamp(heap * 1.6 + 0.2)
        # The raised loading deck in the north-east, with a slope up at its south end.
        if 54 < x < 96 and 92 < z < 132:
            h = max(h, 3.0 * smoothstep(92, 104, z) * (1 - smoothstep(126, 132, z)))
        # Behind the west and north walls the land climbs away.
        back = max(-(x + 130), z - 140)
        h = max(h, 14 * smoothstep(0, 40, back) + 4 * self.noise2.fbm(x / 30, z / 30, 3) * smoothstep(0, 20, back))
        # The quays end in a sheer wall down to the sea.
        sea = max(x - QUAY_EAST, QUAY_SOUTH - z)
        if sea > 0:
            h = -9.0 + 0.4 * self.noise.at(x / 20, z / 20)
        return h

    def shade(self, x, z, h, slope, hollow, road):
        grain = self.noise2.fbm(x / 7, z / 7, 3)
        slab = (math.floor(x / 8) + math.floor(z / 8)) % 2
        base = mix3(CONCRETE, CONCRETE_DARK, clamp(0.35 + grain * 0.7 + 0.08 * slab))
        stain = smoothstep(0.3, 0.6, self.noise.fbm(x / 18 + 9, z / 18, 3))
        base = mix3(base, RUST, stain * 0.22)
        nw = smoothstep(-20, -60, x) * smoothstep(20, 50, z) * (1 - smoothstep(100, 118, z))
        base = mix3(base, GRAVEL, nw * 0.9)
        back = max(-(x + 130), z - 140)
        base = mix3(base, mix3(GRASS, (0.38, 0.42, 0.3), clamp(grain + 0.5)), smoothstep(-2, 6, back))
        sea = max(x - QUAY_EAST, QUAY_SOUTH - z)
        if sea > -1.0:
            base = mix3(base, (0.3, 0.3, 0.3), smoothstep(-1, 0.5, sea))  # the dark quay wall and seabed
        if 54 < x < 96 and 92 < z < 132:
            base = mix3(base, (0.56, 0.55, 0.52), 0.5)
        return base

    def detail(self, x, y, n):
        # Concrete: aggregate, a joint along two edges of every slab, and a hairline crack.
        aggregate = 0.5 + 0.5 * TILE_NOISE.at(x * 0.5, y * 0.5)
        joint = 0.8 if x < 2 or y < 2 else 1.0
        crack = 0.85 if abs(y - (n * 0.35 + 10 * math.sin(x / n * 2 * math.pi))) < 0.8 and x > n * 0.3 else 1.0
        return (0.84 + 0.14 * aggregate) * joint * crack

    def road_style(self, style):
        if style == "rail":
            return {"color": rgba((0.36, 0.3, 0.26)), "shoulderColor": rgba((0.44, 0.4, 0.36)), "edgeLine": 0.12,
                    "edgeColor": rgba((0.5, 0.5, 0.52)), "centerLine": "none", "lift": 0.05}
        return {"color": rgba((0.26, 0.26, 0.27)), "shoulderColor": rgba((0.5, 0.5, 0.48)), "edgeLine": 0.22,
                "edgeColor": rgba(HAZARD), "centerLine": "dashed", "centerColor": rgba((0.92, 0.92, 0.9)), "dash": 4, "gap": 4}

    # ---- props
    def build_templates(self):
        t = self.template
        for k, c in enumerate(CONTAINERS):
            for n in (1, 2, 3):
                t(P + "containers_%d_%d.json" % (k + 1, n), container_stack(c, n, k))
        for k, (x, z, w, d, h) in enumerate(self.warehouses):
            t(P + "warehouse_%d.json" % (k + 1), warehouse((w, h, d), k))
        t(P + "crane.json", gantry_crane())
        t(P + "tank_big.json", oil_tank(14, 12))
        t(P + "tank_small.json", oil_tank(9, 8))
        t(P + "ship.json", freighter())
        t(P + "bollard.json", bollard())
        t(P + "quay_barrier.json", quay_barrier())
        t(P + "lamp.json", props.lamp((0.35, 0.36, 0.38), (1.0, 0.86, 0.6), 9))
        t(P + "water.json", water())
        t(P + "ramp.json", props.ramp((4.5, 1.7, 7.5), (0.42, 0.44, 0.46), (0.2, 0.2, 0.22), HAZARD))
        t(P + "pallets.json", pallets())
        t(P + "pallet_debris.json", props.plank_debris((0.66, 0.52, 0.34)))
        t(P + "wall.json", perimeter_wall())
        t(P + "drums.json", drum_rack())

    def place_all(self):
        for (x, z, yaw, n, c) in self.containers:
            w, d = (2.6, 12.2) if yaw == 0 else (12.2, 2.6)
            self.put("Container Yard", P + "containers_%d_%d.json" % (c + 1, n), x, z, yaw, footprint=(w, d))
        for k, (x, z, w, d, h) in enumerate(self.warehouses):
            self.put("Warehouses", P + "warehouse_%d.json" % (k + 1), x, z, 0, footprint=(w, d))
        for k, (x, z, r) in enumerate(self.tanks):
            self.put("Tank Farm", P + ("tank_big.json" if r > 6 else "tank_small.json"), x, z, k * 40,
                     footprint=(r * 2, r * 2))
        for z in (-70, -20, 30, 80):
            self.put("Cranes", P + "crane.json", QUAY_EAST - 8, z, 0, y=0)
        self.put("Sea", P + "ship.json", QUAY_EAST + 24, 10, 0, y=SEA_LEVEL)
        self.put("Sea", P + "water.json", 0, 0, 0, y=SEA_LEVEL)
        # The quay edge: bollards and a low barrier that keeps cars out of the water.
        for z in range(-120, 141, 12):
            self.put("Quay Edge", P + "quay_barrier.json", QUAY_EAST - 1.2, z + 6, 0, y=0)
        for x in range(-126, int(QUAY_EAST) - 4, 12):
            self.put("Quay Edge", P + "quay_barrier.json", x + 6, QUAY_SOUTH + 1.2, 90, y=0)
        for z in range(-116, 140, 16):
            self.put("Quay Edge", P + "bollard.json", QUAY_EAST - 2.6, z, 0, y=0)
        # The yard's back walls, west and north.
        for z in range(-126, 141, 10):
            self.put("Walls", P + "wall.json", -146, z + 5, 90)
        for x in range(-146, int(QUAY_EAST), 10):
            self.put("Walls", P + "wall.json", x + 5, 146, 0)
        for x in (-54, -6, 42, 90):
            for z in (-122, 16, 130):
                if not self.near_level_point(x, z, 3):
                    self.put("Lamps", P + "lamp.json", x, z, 0 if z < 0 else 180)
        rnd = random.Random(self.seed)
        for (x, z) in self.scatter(rnd, 14, keep_off_roads=3, point_margin=6, area=100):
            self.put("Yard Clutter", P + ("pallets.json" if rnd.random() < 0.5 else "drums.json"), x, z, rnd.uniform(0, 360))

    # ---- the files
    def scenery(self):
        behaviours, sun = look(
            sky={"zenithColor": rgba((0.28, 0.44, 0.7)), "horizonColor": rgba((0.93, 0.77, 0.62)),
                 "groundColor": rgba((0.5, 0.55, 0.58)), "curve": 0.6, "sunGlow": 1.5, "clouds": 0.55,
                 "cloudColor": rgba((0.9, 0.82, 0.78)), "cloudScale": 1.6},
            fog={"color": rgba((0.88, 0.76, 0.64)), "startDistance": 90, "endDistance": 520},
            grading={"exposure": 1.02, "contrast": 1.1, "saturation": 1.04, "lift": rgba((0.02, 0.025, 0.04)),
                     "gain": rgba((1.05, 0.99, 0.92))},
            sun_rotation=[20, -118, 0], sun=(1.0, 0.76, 0.52), ambient=(0.48, 0.54, 0.66),
            ground=(0.46, 0.45, 0.43), intensity=1.15, shadow_strength=0.7, rim=0.3)
        return obj("Harbour Scenery", behaviours=behaviours, children=[
            sun, self.terrain_object(0.9), self.roads_object(), self.group("Container Yard"), self.group("Warehouses"),
            self.group("Tank Farm"), self.group("Cranes"), self.group("Sea"), self.group("Quay Edge"),
            self.group("Walls"), self.group("Lamps"), self.group("Yard Clutter"), self.markings(), self.edge_walls()])

    def markings(self):
        """Paint on the quays: truck bays along the south and east quay roads, hatching at the quay edge."""
        y = rgba(HAZARD)
        def paint(name, points, bar, step):
            return obj(name, [0, 0, 0], None, [{
                "type": "TerrainRoad", "terrain": self.terrain_asset, "points": points, "width": 0.12, "shoulder": 0,
                "lift": 0.05, "color": y, "centerLine": "dashed", "centerWidth": bar, "centerColor": y,
                "dash": 0.22, "gap": step}])
        return obj("Markings", children=[
            paint("South Bays", [[-100, -108.5], [100, -108.5]], 6, 3.8),
            paint("East Bays", [[99.5, -100], [99.5, 100]], 6, 3.8),
            paint("Quay Hatching", [[QUAY_EAST - 3.5, -124], [QUAY_EAST - 3.5, 140]], 2.2, 1.4)])

    def pieces(self):
        g = self.ground
        c = "templates/environments/common/"
        ramps_a = [("Ramp", P + "ramp.json", 5, -22, 0), ("Ramp", P + "ramp.json", -24, 14, 90),
                   ("Ramp", P + "ramp.json", 84, 14, -90), ("Ramp", P + "ramp.json", 22, 62, 180)]
        ramps_b = [("Ramp", P + "ramp.json", 5, -44, 0), ("Ramp", P + "ramp.json", -36, -8, -90),
                   ("Ramp", P + "ramp.json", -70, 40, 30), ("Ramp", P + "ramp.json", 34, 36, 90)]
        cover_a = [("Barrier", c + "barrier_hazard.json", 18, 26, 90), ("Barrier", c + "barrier_hazard.json", -18, -34, 0),
                   ("Pallets", P + "pallets.json", 20, -8, 0), ("Barrier", c + "barrier_hazard.json", -20, 20, 90)]
        cover_b = [("Barrier", c + "barrier_hazard.json", -9, 34, 90), ("Barrier", c + "barrier_hazard.json", 18, -30, 90),
                   ("Pallets", P + "pallets.json", -22, -14, 0), ("Barrier", c + "barrier_hazard.json", 26, 20, 0)]
        cones = lambda x, z: [("Cone", c + "traffic_cone.json", x + 1.6 * k, z, 0) for k in range(5)]
        props_a = cluster(6, 5, "barrels") + cluster(-6, 12, "crates") + cluster(-20, -44, "barrels") + \
            cluster(28, -6, "tyres") + cones(-54, 16)
        props_b = cluster(22, -14, "crates") + cluster(-6, 12, "barrels") + cluster(36, -12, "barrels") + \
            cluster(-30, 20, "tyres") + cones(38, -8)
        from envlib import save
        import os
        from envbase import CONTENT
        save(os.path.join(CONTENT, c + "barrier_hazard.json"), props.barrier((0.7, 0.7, 0.68), HAZARD))
        return {name: piece(name, items, g) for name, items in
                (("ramps_a", ramps_a), ("ramps_b", ramps_b), ("cover_a", cover_a), ("cover_b", cover_b),
                 ("props_a", props_a), ("props_b", props_b))}


# ---------------------------------------------------------------- harbour props

def container_stack(color, n, k):
    """Shipping containers stacked n high: a wall cars cannot pass, ribbed, with doors at one end."""
    kids = []
    for i in range(n):
        c = color if i % 2 == 0 else CONTAINERS[(k + 2 + i) % len(CONTAINERS)]
        y = 1.3 + 2.62 * i
        kids.append(part("Box %d" % (i + 1), "box", [0, y, 0], [2.44, 2.6, 12.0], c, specular=0.25))
        for r in range(5):
            kids.append(part("Rib %d.%d" % (i + 1, r), "box", [0, y, -4.8 + 2.4 * r], [2.52, 2.3, 0.12],
                             props.darker(c, 0.82), shadows=False))
        kids.append(part("Doors %d" % (i + 1), "box", [0, y, 6.02], [2.3, 2.4, 0.06], props.darker(c, 0.7), shadows=False))
        kids.append(part("Rail %d" % (i + 1), "box", [0, y + 1.25, 0], [2.5, 0.12, 12.05], props.darker(c, 0.6), shadows=False))
    return obj("Containers", behaviours=[box_collider([2.5, 2.62 * n, 12.1], [0, 1.31 * n, 0])], children=kids)


def warehouse(size, k):
    w, h, d = size
    wall = [(0.62, 0.62, 0.6), (0.52, 0.58, 0.62), (0.7, 0.64, 0.52), (0.58, 0.5, 0.44)][k % 4]
    roof = (0.38, 0.4, 0.42)
    kids = [obj("Walls", [0, h / 2, 0], None, [mesh("box", size, wall, specular=0.15), box_collider(size)]),
            part("Plinth", "box", [0, 0.5, 0], [w + 0.1, 1.0, d + 0.1], props.darker(wall, 0.7))]
    teeth = max(2, int(d / 8))
    for t in range(teeth):  # a sawtooth roof along its length
        z = -d / 2 + d * (t + 0.5) / teeth
        kids.append(part("Roof %d" % (t + 1), "wedge", [0, h + 1.2, z], [w, 2.4, d / teeth], roof, specular=0.2))
        kids.append(part("Skylight %d" % (t + 1), "box", [0, h + 1.2, z - d / teeth / 2 + 0.05], [w - 1, 2.2, 0.08],
                         (0.5, 0.6, 0.66), specular=0.7, shadows=False))
    for sgn in (1, -1):
        kids.append(part("Door %s" % ("E" if sgn > 0 else "W"), "box", [sgn * (w / 2 + 0.05), 3, 0], [0.1, 6, 8],
                         (0.3, 0.32, 0.34), specular=0.3))
        kids += props.stripes("Door Stripe %s" % ("E" if sgn > 0 else "W"), [sgn * (w / 2 + 0.1), 6.3, 0], 8.4, 0.5, "z",
                              HAZARD, BLACK, 8)
        kids.append(part("Window Band %s" % ("E" if sgn > 0 else "W"), "box", [sgn * (w / 2 + 0.04), h - 1.6, 0],
                         [0.06, 1.2, d - 6], (0.24, 0.3, 0.36), specular=0.6, shadows=False))
    kids.append(part("Sign", "box", [0, h - 2.0, d / 2 + 0.08], [w * 0.5, 2.0, 0.12], (0.15, 0.3, 0.55)))
    kids.append(part("Sign Stripe", "box", [0, h - 2.0, d / 2 + 0.15], [w * 0.46, 0.4, 0.04], (0.95, 0.95, 0.92),
                     shadows=False))
    return obj("Warehouse", children=kids)


def gantry_crane():
    yellow, steel = HAZARD, (0.3, 0.3, 0.32)
    kids = []
    for k, (x, z) in enumerate(((-7, -6), (7, -6), (-7, 6), (7, 6))):
        kids.append(obj("Leg %d" % (k + 1), [x, 11, z], None, [mesh("box", [1.0, 22, 1.0], yellow, specular=0.3),
                                                               box_collider([1.0, 22, 1.0])]))
    for z in (-6, 6):
        kids.append(part("Sill %d" % (z > 0), "box", [0, 1.0, z], [15, 1.2, 1.2], yellow, specular=0.3))
    kids.append(part("Beam", "box", [8, 22.6, 0], [42, 1.6, 2.2], yellow, specular=0.3))
    kids.append(part("Beam 2", "box", [8, 22.6, -3.4], [42, 1.6, 1.0], props.darker(yellow, 0.85), specular=0.3))
    kids.append(part("Cabin", "box", [14, 20.6, 0], [3, 2.4, 2.6], (0.9, 0.9, 0.88), specular=0.3))
    kids.append(part("Cabin Glass", "box", [15.55, 20.7, 0], [0.06, 1.4, 2.2], (0.2, 0.28, 0.36), specular=0.8,
                     shadows=False))
    kids.append(part("Cable", "box", [20, 15.0, 0], [0.1, 15, 0.1], steel, shadows=False))
    kids.append(part("Spreader", "box", [20, 7.3, 0], [2.6, 0.5, 12], steel, specular=0.4))
    kids.append(part("Machine House", "box", [-4, 24.4, 0], [7, 2.4, 3.2], (0.85, 0.85, 0.82), specular=0.2))
    kids += props.stripes("Stripe", [0, 2.1, -6.62], 14, 0.6, "x", HAZARD, BLACK, 14)
    return obj("Gantry Crane", children=kids)


def oil_tank(diameter, height):
    white, rust = (0.86, 0.86, 0.84), (0.6, 0.36, 0.24)
    return obj("Oil Tank", behaviours=[box_collider([diameter * 0.85, height, diameter * 0.85], [0, height / 2, 0])],
               children=[part("Shell", "cylinder", [0, height / 2, 0], [diameter, height, diameter], white, segments=24, specular=0.35),
                         part("Roof", "cone", [0, height + 0.6, 0], [diameter, 1.2, diameter], (0.7, 0.7, 0.68), segments=24),
                         part("Band", "cylinder", [0, height * 0.3, 0], [diameter + 0.1, 0.6, diameter + 0.1], rust, segments=24),
                         part("Stair", "box", [diameter / 2 + 0.4, height / 2, 0], [0.6, height, 1.2], (0.3, 0.3, 0.32)),
                         part("Rail", "cylinder", [0, height + 0.3, 0], [diameter + 0.3, 0.08, diameter + 0.3],
                              (0.9, 0.3, 0.1), segments=24, shadows=False)])


def freighter():
    hull, deck, white = (0.48, 0.14, 0.12), (0.4, 0.32, 0.28), (0.92, 0.92, 0.9)
    kids = [part("Hull", "box", [0, 3, 0], [22, 8, 120], hull, specular=0.2),
            part("Waterline", "box", [0, -0.6, 0], [22.2, 1.2, 120.2], BLACK),
            part("Bow", "wedge", [0, 3, 68], [22, 8, 16], hull, rotation=[0, 180, 0]),
            part("Deck", "box", [0, 7.05, 0], [21, 0.2, 118], deck),
            part("Bridge", "box", [0, 13, -48], [18, 12, 12], white, specular=0.2),
            part("Bridge Glass", "box", [0, 17.5, -41.95], [16, 1.6, 0.1], (0.2, 0.26, 0.32), specular=0.8, shadows=False),
            part("Funnel", "box", [0, 21, -52], [4, 6, 5], (0.85, 0.3, 0.12))]
    for k in range(6):  # containers on deck
        for row in range(2):
            c = CONTAINERS[(k * 2 + row) % len(CONTAINERS)]
            kids.append(part("Deck Load %d.%d" % (k, row), "box", [-5 + row * 10, 8.5 + 1.3 * (k % 2), -30 + k * 14],
                             [9, 2.6 + 2.6 * (k % 2), 12], c, specular=0.2))
    return obj("Freighter", children=kids)


def bollard():
    return obj("Bollard", behaviours=[box_collider([0.6, 0.8, 0.6], [0, 0.4, 0])], children=[
        part("Post", "cylinder", [0, 0.4, 0], [0.55, 0.8, 0.55], BLACK, segments=10, specular=0.4),
        part("Cap", "cylinder", [0, 0.85, 0], [0.75, 0.12, 0.75], BLACK, segments=10, specular=0.4)])


def quay_barrier():
    """A low striped kerb along the quay, and an unseen rail above it: no car goes into the sea."""
    kids = [part("Kerb", "box", [0, 0.35, 0], [0.8, 0.7, 11.6], (0.55, 0.55, 0.53))]
    kids += props.stripes("Stripe", [0.42, 0.35, 0], 11.6, 0.7, "z", HAZARD, BLACK, 8)
    return obj("Quay Barrier", behaviours=[box_collider([0.9, 3.0, 12], [0, 1.5, 0])], children=kids)


def water():
    return obj("Water", children=[
        obj("Sea East", [600 + QUAY_EAST, 0, 0], None, [mesh("plane", [1200, 0, 2400], (0.16, 0.34, 0.4), specular=0.8,
                                                               segments=4, shadows=False)]),
        obj("Sea South", [QUAY_EAST / 2 - 600, 0, QUAY_SOUTH - 600], None,
            [mesh("plane", [1200 + QUAY_EAST, 0, 1200], (0.16, 0.34, 0.4), specular=0.8, segments=4, shadows=False)])])


def pallets():
    wood = (0.66, 0.52, 0.34)
    kids = [part("Pallet %d" % (k + 1), "box", [0, 0.08 + 0.16 * k, 0], [1.2, 0.14, 1.0], wood if k % 2 else props.darker(wood, 0.85))
            for k in range(6)]
    kids.append(part("Load", "box", [0, 1.4, 0], [1.1, 0.9, 0.95], (0.75, 0.7, 0.6), specular=0.1))
    kids.append(part("Wrap", "box", [0, 1.4, 0], [1.14, 0.2, 0.98], (0.2, 0.4, 0.7), shadows=False))
    return obj("Pallets", behaviours=[props.body(120), box_collider([1.2, 1.9, 1.0], [0, 0.95, 0]),
                                      props.breaks(26, props.SPARKS, P + "pallet_debris.json")], children=kids)


def drum_rack():
    kids = []
    for k, (x, z) in enumerate(((-0.4, -0.4), (0.4, -0.4), (-0.4, 0.4), (0.4, 0.4))):
        c = (0.16, 0.36, 0.6) if k % 2 else (0.3, 0.5, 0.3)
        kids.append(part("Drum %d" % (k + 1), "cylinder", [x, 0.5, z], [0.74, 1.0, 0.74], c, segments=12, specular=0.4))
    return obj("Drums", behaviours=[props.body(160), box_collider([1.6, 1.0, 1.6], [0, 0.5, 0])], children=kids)


def perimeter_wall():
    concrete = (0.6, 0.6, 0.58)
    kids = [obj("Wall", [0, 1.6, 0], None, [mesh("box", [10, 3.2, 0.4], concrete, specular=0.05), box_collider([10, 3.2, 0.4])]),
            part("Post", "box", [-5, 1.8, 0], [0.6, 3.6, 0.6], props.darker(concrete, 0.85)),
            part("Wire", "box", [0, 3.5, 0], [10, 0.5, 0.05], (0.35, 0.36, 0.38), shadows=False)]
    return obj("Perimeter Wall", children=kids)
