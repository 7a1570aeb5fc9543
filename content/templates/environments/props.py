"""The environments' props as templates: buildings to fight around, ramps, walls and the things that move
or break (barrels that blow up, crates that burst into planks, fences, cacti, snowmen, cones). Each maker
returns a template's root object; the colours come from the environment's palette so one maker serves
every environment it suits."""
import math

from envlib import obj, mesh, box_collider, part, wedge_collider, r3, rgba, mix3

EXPLOSION = "templates/weapons/explosion.json"
SPARKS = "templates/weapons/impact.json"


def darker(c, f=0.7):
    return tuple(v * f for v in c[:3])


# ---------------------------------------------------------------- things that move or break

def body(mass, kinematic=False, drag=None):
    b = {"type": "RigidBody", "mass": mass}
    if kinematic:
        b["isKinematic"] = True
    if drag is not None:
        b["angularDrag"] = drag
    return b


def breaks(hp, effect=None, debris=None):
    d = {"type": "DamageComponent", "HP": hp}
    if effect:
        d["deathEffect"] = effect
    if debris:
        d["debris"] = debris
    return d


def debris(name, color, pieces):
    """Chunks that fly off when something breaks and vanish after a few seconds. pieces: (pos, size)."""
    kids = []
    for i, (p, s) in enumerate(pieces):
        kids.append(obj("Piece %d" % (i + 1), p, [i * 37 % 90, i * 53 % 180, i * 23 % 60], [
            mesh("box", s, color, specular=0.05), box_collider(s), body(2 + s[0] * s[1] * s[2] * 40)]))
    return obj(name, behaviours=[{"type": "Lifetime", "seconds": 6}], children=kids)


def plank_debris(wood):
    return debris("Planks", wood, [([0, 0.3, 0.2], [1.1, 0.08, 0.22]), ([0.2, 0.7, -0.2], [1.0, 0.08, 0.2]),
                                   ([-0.3, 0.5, 0], [0.2, 0.9, 0.08]), ([0.3, 0.9, 0.3], [0.9, 0.08, 0.2]),
                                   ([0, 1.0, -0.3], [0.2, 0.08, 1.0])])


def chunk_debris(name, color):
    return debris(name, color, [([0, 0.6, 0], [0.4, 0.4, 0.4]), ([0.3, 1.2, 0.1], [0.35, 0.3, 0.3]),
                                ([-0.2, 1.8, -0.1], [0.3, 0.35, 0.3]), ([0.1, 2.3, 0.2], [0.25, 0.25, 0.25])])


def explosive_barrel(red=(0.78, 0.16, 0.08), band=(0.95, 0.75, 0.1)):
    """Red drum with hazard bands: one shot too many and it goes up."""
    return obj("Explosive Barrel", behaviours=[
        body(45, drag=0.4), box_collider([0.72, 1.0, 0.72], [0, 0.5, 0]), breaks(18, EXPLOSION)], children=[
        part("Drum", "cylinder", [0, 0.5, 0], [0.72, 1.0, 0.72], red, segments=14, specular=0.45),
        part("Band", "cylinder", [0, 0.74, 0], [0.74, 0.1, 0.74], band, segments=14, specular=0.3),
        part("Band 2", "cylinder", [0, 0.26, 0], [0.74, 0.1, 0.74], band, segments=14, specular=0.3),
        part("Lid", "cylinder", [0, 1.01, 0], [0.6, 0.03, 0.6], darker(red, 0.6), segments=14),
    ])


def wooden_crate(wood=(0.62, 0.44, 0.24), planks="templates/environments/common/planks.json"):
    return obj("Wooden Crate", behaviours=[
        body(30), box_collider([1.2, 1.2, 1.2], [0, 0.6, 0]), breaks(24, SPARKS, planks)], children=[
        part("Box", "box", [0, 0.6, 0], [1.2, 1.2, 1.2], (1, 1, 1), texture="textures/crate.png", specular=0.05)])


def tyre_stack(rubber=(0.09, 0.09, 0.1)):
    kids = [part("Tyre %d" % (i + 1), "cylinder", [0.03 * (i % 2), 0.17 + 0.33 * i, 0], [1.0, 0.32, 1.0], rubber,
                 segments=16, specular=0.15) for i in range(3)]
    kids.append(part("Hub", "cylinder", [0, 0.52, 0], [0.5, 1.0, 0.5], (0.05, 0.05, 0.05), segments=12))
    return obj("Tyre Stack", behaviours=[body(60), box_collider([1.0, 1.0, 1.0], [0, 0.5, 0])], children=kids)


def barrier(concrete, stripe=None, length=3.0):
    """A heavy concrete road barrier: cover that a hard ram can still shove aside."""
    kids = [part("Base", "box", [0, 0.2, 0], [0.7, 0.4, length], concrete, specular=0.05),
            part("Top", "box", [0, 0.62, 0], [0.32, 0.45, length], concrete, specular=0.05)]
    if stripe:
        for k in range(int(length // 1.0)):
            kids.append(part("Stripe %d" % (k + 1), "box", [0, 0.62, -length / 2 + 0.5 + k], [0.34, 0.18, 0.5],
                             stripe if k % 2 == 0 else (0.08, 0.08, 0.08), specular=0.1, shadows=False))
    return obj("Barrier", behaviours=[body(900, drag=0.8), box_collider([0.7, 0.85, length], [0, 0.42, 0])],
               children=kids)


def traffic_cone():
    return obj("Traffic Cone", behaviours=[body(4), box_collider([0.4, 0.7, 0.4], [0, 0.35, 0])], children=[
        part("Cone", "cone", [0, 0.38, 0], [0.4, 0.7, 0.4], (0.95, 0.4, 0.05), segments=10, specular=0.3),
        part("Band", "cylinder", [0, 0.36, 0], [0.26, 0.08, 0.26], (0.95, 0.95, 0.95), segments=10),
        part("Foot", "box", [0, 0.03, 0], [0.5, 0.06, 0.5], (0.15, 0.15, 0.15))])


def fence(post, rail, length=4.0, planks="templates/environments/common/planks.json"):
    """A rail fence section that breaks when shot (kinematic: it does not fall over on its own)."""
    kids = [part("Post A", "box", [0, 0.6, -length / 2 + 0.1], [0.14, 1.2, 0.14], post),
            part("Post B", "box", [0, 0.6, length / 2 - 0.1], [0.14, 1.2, 0.14], post)]
    for k, y in enumerate((0.45, 0.9)):
        kids.append(part("Rail %d" % (k + 1), "box", [0, y, 0], [0.08, 0.14, length], rail))
    return obj("Fence", behaviours=[body(40, kinematic=True), box_collider([0.3, 1.2, length], [0, 0.6, 0]),
                                    breaks(14, SPARKS, planks)], children=kids)


def ramp(size, deck, side, stripe=None):
    """A jump: a wedge cars drive up, with edge rails."""
    w, h, d = size
    kids = [obj("Deck", [0, h / 2, 0], None, [mesh("wedge", size, deck, specular=0.15), wedge_collider(size)])]
    for sx in (-1, 1):
        kids.append(obj("Rail %s" % ("L" if sx < 0 else "R"), [sx * (w / 2 + 0.08), h / 2, 0], None,
                        [mesh("wedge", [0.16, h + 0.08, d], side, specular=0.2)]))
    if stripe:
        kids.append(part("Lip", "box", [0, h + 0.02, -d / 2 + 0.25], [w, 0.06, 0.5], stripe, shadows=False))
    return obj("Ramp", children=kids)


def lamp(pole, light, height=6.0):
    return obj("Lamp", behaviours=[box_collider([0.3, height, 0.3], [0, height / 2, 0])], children=[
        part("Pole", "cylinder", [0, height / 2, 0], [0.18, height, 0.18], pole, segments=8, specular=0.4),
        part("Arm", "box", [0, height - 0.05, 0.55], [0.12, 0.12, 1.2], pole, specular=0.4),
        part("Light", "box", [0, height - 0.16, 1.05], [0.36, 0.12, 0.5], light, emission=1, shadows=False)])


def rock(color, size=(3, 2, 2.5), lean=0):
    w, h, d = size
    return obj("Rock", behaviours=[box_collider([w * 0.8, h * 0.9, d * 0.8], [0, h * 0.4, 0])], children=[
        part("Boulder", "sphere", [0, h * 0.35, 0], [w, h, d], color, rotation=[lean, 20, 0], segments=7, specular=0.05),
        part("Chip", "sphere", [w * 0.35, h * 0.15, d * 0.25], [w * 0.45, h * 0.4, d * 0.4], darker(color, 0.85),
             segments=6, specular=0.05)])


# ---------------------------------------------------------------- building pieces

def windows(facade_w, facade_h, floors, glass, frame, depth_offset, axis, emission=0.0, sill=None):
    """Window strips on one side of a block: one glass band per floor, split by mullions."""
    kids = []
    floor_h = facade_h / floors
    for f in range(floors):
        y = floor_h * (f + 0.55)
        gw = facade_w * 0.78
        pos = [0, y, depth_offset] if axis == "z" else [depth_offset, y, 0]
        size = [gw, floor_h * 0.38, 0.06] if axis == "z" else [0.06, floor_h * 0.38, gw]
        kids.append(part("Glass %s%d" % (axis, f), "box", pos, size, glass, specular=0.7, emission=emission,
                         shadows=False))
        if sill:
            spos = [0, y - floor_h * 0.22, depth_offset * 1.01] if axis == "z" else [depth_offset * 1.01, y - floor_h * 0.22, 0]
            ssize = [gw + 0.2, 0.1, 0.14] if axis == "z" else [0.14, 0.1, gw + 0.2]
            kids.append(part("Sill %s%d" % (axis, f), "box", spos, ssize, sill, shadows=False))
        mullions = max(1, int(gw / 2.2))
        for m in range(1, mullions):
            off = -gw / 2 + gw * m / mullions
            mpos = [off, y, depth_offset * 1.005] if axis == "z" else [depth_offset * 1.005, y, off]
            msize = [0.12, floor_h * 0.4, 0.08] if axis == "z" else [0.08, floor_h * 0.4, 0.12]
            kids.append(part("Mullion %s%d.%d" % (axis, f, m), "box", mpos, msize, frame, shadows=False))
    return kids


def block_building(name, size, wall, trim, glass, roof, floors=1, emission=0.0, parapet=True, door=None,
                   rooftop=None, sides="zx"):
    """A flat-roofed block: walls, a trim band and parapet, window strips on its faces, a door."""
    w, h, d = size
    kids = [obj("Walls", [0, h / 2, 0], None, [mesh("box", size, wall, specular=0.05), box_collider(size)]),
            part("Plinth", "box", [0, 0.2, 0], [w + 0.12, 0.4, d + 0.12], darker(wall, 0.75))]
    if parapet:
        kids.append(part("Roof", "box", [0, h + 0.05, 0], [w - 0.3, 0.1, d - 0.3], roof, specular=0.05))
        for s, (px, pz, sx, sz) in enumerate(((0, d / 2 - 0.15, w, 0.3), (0, -d / 2 + 0.15, w, 0.3),
                                              (w / 2 - 0.15, 0, 0.3, d - 0.6), (-w / 2 + 0.15, 0, 0.3, d - 0.6))):
            kids.append(part("Parapet %d" % (s + 1), "box", [px, h + 0.3, pz], [sx, 0.6, sz], trim, specular=0.05))
    else:
        kids.append(part("Roof", "box", [0, h + 0.12, 0], [w + 0.3, 0.24, d + 0.3], roof, specular=0.1))
    for face in sides:
        if face == "z":
            for sgn in (1, -1):
                kids += [dict(k, name=k["name"] + ("+" if sgn > 0 else "-"))
                         for k in windows(w, h, floors, glass, trim, sgn * (d / 2 + 0.03), "z", emission)]
        else:
            for sgn in (1, -1):
                kids += [dict(k, name=k["name"] + ("+" if sgn > 0 else "-"))
                         for k in windows(d, h, floors, glass, trim, sgn * (w / 2 + 0.03), "x", emission)]
    if door:
        kids.append(part("Door", "box", [0, 1.1, d / 2 + 0.05], [1.4, 2.2, 0.1], door, specular=0.2))
        kids.append(part("Door Frame", "box", [0, 2.3, d / 2 + 0.06], [1.8, 0.2, 0.12], trim))
    if rooftop:
        kids += rooftop(w, h, d)
    return obj(name, children=kids)


def gable_house(name, size, wall, roof, glass, trim, snow=None, emission=0.0, chimney=None):
    """Walls with a pitched roof along Z: two roof slabs on wedge gables, optionally snow on top."""
    w, h, d = size
    pitch = 32.0
    rh = w / 2 * math.tan(math.radians(pitch))
    slab_w = (w / 2) / math.cos(math.radians(pitch)) + 0.45
    kids = [obj("Walls", [0, h / 2, 0], None, [mesh("box", size, wall, specular=0.04), box_collider(size)]),
            part("Plinth", "box", [0, 0.25, 0], [w + 0.14, 0.5, d + 0.14], darker(wall, 0.65))]
    for sgn, label in ((1, "R"), (-1, "L")):
        kids.append(obj("Gable " + label, [sgn * w / 4, h + rh / 2, 0], [0, sgn * 90, 0],
                        [mesh("wedge", [d, rh, w / 2], wall, specular=0.04)]))
        kids.append(part("Roof " + label, "box", [sgn * (w / 4 + 0.1), h + rh / 2 + 0.12, 0], [slab_w, 0.22, d + 0.7],
                         roof, rotation=[0, 0, -sgn * pitch], specular=0.1))
        if snow:
            kids.append(part("Snow " + label, "box", [sgn * (w / 4 + 0.06), h + rh / 2 + 0.3, 0],
                             [slab_w - 0.15, 0.16, d + 0.6], snow, rotation=[0, 0, -sgn * pitch], specular=0.35))
    kids.append(part("Ridge", "box", [0, h + rh + 0.18, 0], [0.3, 0.22, d + 0.75], darker(roof, 0.8)))
    floors = max(1, int(h / 3))
    for sgn in (1, -1):
        kids += [dict(k, name=k["name"] + ("+" if sgn > 0 else "-"))
                 for k in windows(w, h, floors, glass, trim, sgn * (d / 2 + 0.03), "z", emission, sill=trim)]
        kids += [dict(k, name=k["name"] + ("+" if sgn > 0 else "-"))
                 for k in windows(d, h, floors, glass, trim, sgn * (w / 2 + 0.03), "x", emission, sill=trim)]
    kids.append(part("Door", "box", [w * 0.25, 1.1, d / 2 + 0.06], [1.2, 2.2, 0.1], darker(wall, 0.45)))
    if chimney:
        kids.append(part("Chimney", "box", [-w * 0.22, h + rh * 0.9, -d * 0.25], [0.7, rh + 0.6, 0.7], chimney))
    return obj(name, children=kids)


def stripes(name, pos, length, height, axis, a, b, count):
    """Hazard stripes: alternating boxes along a wall foot."""
    kids = []
    seg = length / count
    for k in range(count):
        off = -length / 2 + seg * (k + 0.5)
        p = [pos[0] + (off if axis == "x" else 0), pos[1], pos[2] + (off if axis == "z" else 0)]
        s = [seg, height, 0.06] if axis == "x" else [0.06, height, seg]
        kids.append(part("%s %d" % (name, k + 1), "box", p, s, a if k % 2 == 0 else b, shadows=False))
    return kids
