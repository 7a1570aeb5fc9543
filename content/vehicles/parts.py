"""The pieces every vehicle model is assembled from: bevelled body panels, cabins, wheels, arches, bumpers,
lights, armour, roll cages, weapons and the driver figure.

Model space: metres, y = 0 on the ground under the parked car, +z forward, +x to the driver's right. A body
recipe (see roster.py) names its proportions, its cabin and rear, its kit and its colours; build_body() turns
it into the parts of a body template and the points the vehicle template needs (wheel mounts, muzzles, the
collider box, the dented panels).
"""
import math

# ---------------------------------------------------------------- colours
TEAM = [0.12, 0.62, 1.0, 1]        # the player's side: every player vehicle carries it (stripes, helmet, lights)
FOE = [0.86, 0.1, 0.08, 1]         # the enemies' side
TYRE = [0.06, 0.06, 0.07, 1]
TYRE_WALL = [0.11, 0.11, 0.12, 1]
CHROME = [0.78, 0.8, 0.84, 1]
STEEL = [0.36, 0.38, 0.41, 1]
DARK = [0.12, 0.12, 0.14, 1]
BLACK = [0.05, 0.05, 0.06, 1]
GLASS = [0.16, 0.24, 0.34, 0.8]
HEADLIGHT = [1, 0.95, 0.78, 1]
TAILLIGHT = [0.95, 0.08, 0.05, 1]
SKIN = [0.86, 0.64, 0.5, 1]
HAZARD = [0.98, 0.76, 0.1, 1]
GUNMETAL = [0.2, 0.21, 0.23, 1]
OLIVE = [0.34, 0.37, 0.3, 1]


def shade(c, k):
    """The colour `c` darker (k < 1) or lighter (k > 1), alpha kept."""
    return [min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k), c[3]]


# ---------------------------------------------------------------- objects
def obj(name, behaviours=None, children=None, position=None, rotation=None, active=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None and any(abs(v) > 1e-9 for v in position):
        o["position"] = list(position)
    if rotation is not None and any(abs(v) > 1e-9 for v in rotation):
        o["rotation"] = list(rotation)
    if behaviours:
        o["behaviours"] = behaviours
    if children:
        o["children"] = children
    return o


def part(name, shape, size, pos, color, rot=None, bevel=0, taper=None, slant=None, spec=None, emission=None,
         seg=None, shadows=True):
    """One drawn part: a mesh renderer on an object of its own."""
    r = {"type": "MeshRenderer", "shape": shape, "size": list(size)}
    if seg:
        r["segments"] = seg
    if bevel:
        r["bevel"] = bevel
    if taper:
        r["taper"] = list(taper)
    if slant:
        r["slant"] = list(slant)
    r["color"] = list(color)
    if spec is not None:
        r["specular"] = spec
    if emission:
        r["emission"] = emission
    if not shadows:
        r["castShadows"] = False
    return obj(name, [r], position=pos, rotation=rot)


def beam(name, a, b, thick, color, spec=0.5):
    """A bar from point `a` to point `b` (a pillar, a cage tube)."""
    d = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    length = math.sqrt(d[0] ** 2 + d[1] ** 2 + d[2] ** 2)
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(name, "box", [thick, length, thick], mid, color, rot=list(aim(d)), bevel=thick * 0.25, spec=spec)


def light(name, size, pos, color, emission=1.0):
    return part(name, "box", size, pos, color, bevel=min(size) * 0.3, emission=emission, shadows=False)


def mirrored(make, x, *args):
    """The same piece on the left (x < 0, name ' L') and the right (' R')."""
    return [make(" L", -x, *args), make(" R", x, *args)]


# ---------------------------------------------------------------- wheels
def wheel(name, pos, r, width, rim, style="road", side=1):
    """Tyre with a rounded shoulder, a coloured rim with a darker inner ring, a hub cap; `side` is -1 on the
    left so the cap faces outwards. The object sits on the wheel's centre and keeps the car's axes: the
    car turns and spins it there."""
    tread = 20 if style != "offroad" else 14
    kids = [
        part("Tyre", "cylinder", [2 * r, width, 2 * r], None, TYRE, rot=[0, 0, 90], bevel=min(0.3 * width, 0.3 * r),
             seg=tread, spec=0.05),
        part("Wall", "cylinder", [2 * r * 0.84, width + 0.01, 2 * r * 0.84], None, TYRE_WALL, rot=[0, 0, 90], seg=tread,
             spec=0.05),
        part("Rim", "cylinder", [2 * r * 0.64, width + 0.03, 2 * r * 0.64], None, rim, rot=[0, 0, 90],
             bevel=0.02, seg=16, spec=0.7),
        part("Inner Ring", "cylinder", [2 * r * 0.46, width + 0.04, 2 * r * 0.46], None, shade(rim, 0.45),
             rot=[0, 0, 90], seg=14, spec=0.4),
        part("Hub", "cylinder", [2 * r * 0.2, 0.08, 2 * r * 0.2], [side * (width / 2 + 0.02), 0, 0], CHROME,
             rot=[0, 0, 90], bevel=0.02, seg=10, spec=0.9),
    ]
    if style == "offroad":  # chunky tread blocks across the tyre: they spin with the wheel
        for k in range(6):
            a = math.radians(k * 30)
            kids.append(part(f"Tread {k}", "box", [width + 0.04, 0.07, 2 * r + 0.06], None, TYRE,
                             rot=[k * 30, 0, 0], bevel=0.02, spec=0.05))
    if style == "spoked":  # wire spokes for the classics
        for k in range(4):
            kids.append(part(f"Spoke {k}", "box", [0.03, 2 * r * 0.6, 0.04], [side * (width / 2 + 0.01), 0, 0], CHROME,
                             rot=[k * 45, 0, 0], spec=0.9))
    return obj(name, children=kids, position=pos)


# ---------------------------------------------------------------- the driver
def _quat_euler(ex, ey, ez):
    """The engine's Euler order (roll Z, then pitch X, then yaw Y) as a quaternion (w, x, y, z)."""
    def axis(a, v):
        h = math.radians(a) / 2
        return (math.cos(h), v[0] * math.sin(h), v[1] * math.sin(h), v[2] * math.sin(h))
    return qmul(qmul(axis(ey, (0, 1, 0)), axis(ex, (1, 0, 0))), axis(ez, (0, 0, 1)))


def qmul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
            w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)


def qrot(q, v):
    p = qmul(qmul(q, (0, *v)), (q[0], -q[1], -q[2], -q[3]))
    return (p[1], p[2], p[3])


def qinv(q):
    return (q[0], -q[1], -q[2], -q[3])


def euler(q):
    """The engine's Euler angles of a quaternion (the inverse of _quat_euler)."""
    w, x, y, z = q
    m = [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]
    sx = max(-1.0, min(1.0, -m[1][2]))
    ex = math.asin(sx)
    if abs(sx) < 0.99999:
        ey, ez = math.atan2(m[0][2], m[2][2]), math.atan2(m[1][0], m[1][1])
    else:
        ey, ez = math.atan2(-m[2][0], m[0][0]), 0.0
    return [round(math.degrees(a), 2) for a in (ex, ey, ez)]


def aim(d):
    """Euler angles (pitch, yaw) that turn a bone hanging along -Y to point along `d`."""
    h = math.hypot(d[0], d[2])
    return (math.degrees(math.atan2(-h, -d[1])), math.degrees(math.atan2(d[0], d[2])), 0.0)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def norm(a):
    n = math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)
    return (a[0] / n, a[1] / n, a[2] / n)


def two_bone(root, target, l1, l2, bend):
    """The middle joint of a two-bone limb from `root` reaching for `target`, bending towards `bend`."""
    d = sub(target, root)
    dist = min(math.sqrt(sum(c * c for c in d)), (l1 + l2) * 0.999)
    u = norm(d)
    a = (l1 * l1 + dist * dist - l2 * l2) / (2 * dist)
    h = math.sqrt(max(0.0, l1 * l1 - a * a))
    b = sub(bend, scale(u, sum(bend[i] * u[i] for i in range(3))))
    b = norm(b)
    return add(add(root, scale(u, a)), scale(b, h))


def limb(side, names, root, target, l1, l2, bend, thick, suit, end_part, frame=(1, 0, 0, 0)):
    """A two-bone chain of joint objects (root joint, middle joint, end joint) posed to reach `target`;
    every joint's mesh hangs along its -Y, so turning a joint swings the bone below it. `root` and `target`
    are in the axes of the chain's parent, whose rotation against the model is `frame`; the end joint is
    turned back to the model's axes (a boot flat, a glove square to the wheel)."""
    mid = two_bone(root, target, l1, l2, bend)
    end = target if math.dist(root, target) < l1 + l2 else add(mid, scale(norm(sub(target, mid)), l2))
    e1 = aim(sub(mid, root))
    q1 = _quat_euler(*e1)
    # The middle joint's angles are in the root joint's axes.
    d2 = qrot(qinv(q1), sub(end, mid))
    e2 = aim(d2)
    q2 = _quat_euler(*e2)
    level = euler(qinv(qmul(qmul(frame, q1), q2)))
    n1, n2, n3 = names
    end_obj = obj(n3 + side, children=[end_part], position=[0, -l2, 0], rotation=level)
    lower = obj(n2 + side, children=[
        part("Bone", "box", [thick * 0.9, l2, thick * 0.9], [0, -l2 / 2, 0], suit, bevel=thick * 0.3, spec=0.2),
        end_obj], position=[0, -l1, 0], rotation=list(e2))
    return obj(n1 + side, children=[
        part("Bone", "box", [thick, l1, thick], [0, -l1 / 2, 0], suit, bevel=thick * 0.3, spec=0.2), lower],
        position=list(root), rotation=list(e1))


def driver(seat, wheel_at, pedal_at, suit, helmet, visor=BLACK, lean=8):
    """A seated driver at `seat` (the hip point) with both hands on the steering wheel at `wheel_at` and the
    feet on the pedals at `pedal_at` (model space). Joints, for posing: Driver/Torso/Shoulder L|R/Elbow/Hand,
    Driver/Hip L|R/Knee/Foot; the grips and pedals the hands and feet aim for are Steering/Grip L|R and
    Pedals/Throttle|Brake (see driver_ik)."""
    sx, sy, sz = seat
    torso_h = 0.5
    shoulder_y = torso_h - 0.06
    # Hands and feet relative to the hip point.
    grip = {s: (wheel_at[0] - sx + s * 0.17, wheel_at[1] - sy, wheel_at[2] - sz) for s in (-1, 1)}
    pedal = {-1: (pedal_at[0] - sx - 0.12, pedal_at[1] - sy, pedal_at[2] - sz),
             1: (pedal_at[0] - sx + 0.12, pedal_at[1] - sy, pedal_at[2] - sz)}
    glove = part("Glove", "box", [0.09, 0.1, 0.11], [0, -0.04, 0], DARK, bevel=0.03, spec=0.1)
    boot = part("Boot", "box", [0.11, 0.1, 0.24], [0, -0.03, 0.07], BLACK, bevel=0.03, spec=0.1)
    lean_r = math.radians(lean)
    # Shoulders in the hip frame (the torso leans back by `lean`).
    def shoulder(s):
        return (s * 0.2, shoulder_y * math.cos(lean_r), -shoulder_y * math.sin(lean_r))
    torso_q = _quat_euler(-lean, 0, 0)
    arms = [limb(n, ("Shoulder", "Elbow", "Hand"), qrot(qinv(torso_q), shoulder(s)), qrot(qinv(torso_q), grip[s]),
                 0.29, 0.27, qrot(qinv(torso_q), (s * 0.6, -1, 0)), 0.1, suit, glove, torso_q)
            for n, s in ((" L", -1), (" R", 1))]
    legs = [limb(n, ("Hip", "Knee", "Foot"), (s * 0.11, 0.02, 0.02), pedal[s], 0.44, 0.44, (0, 1, 0.4), 0.14, suit,
                 boot) for n, s in ((" L", -1), (" R", 1))]
    head_y = torso_h + 0.17
    head = obj("Head", children=[
        part("Face", "sphere", [0.2, 0.23, 0.21], None, SKIN, seg=12, spec=0.15),
        part("Helmet", "sphere", [0.27, 0.27, 0.29], [0, 0.03, -0.01], helmet, seg=14, spec=0.8),
        part("Visor", "box", [0.22, 0.08, 0.05], [0, 0.02, 0.13], visor, bevel=0.02, spec=1.0),
        part("Helmet Stripe", "box", [0.06, 0.02, 0.28], [0, 0.165, -0.01], shade(helmet, 0.5) if helmet != TEAM else [1, 1, 1, 1],
             spec=0.6, shadows=False),
    ], position=[0, head_y, 0])
    torso = obj("Torso", children=[
        part("Chest", "box", [0.42, torso_h, 0.26], [0, torso_h / 2, 0], suit, bevel=0.06, taper=[1.12, 0.95], spec=0.25),
        part("Collar", "box", [0.2, 0.06, 0.16], [0, torso_h + 0.02, 0], DARK, bevel=0.02),
        head, *arms], rotation=[-lean, 0, 0])
    pelvis = part("Pelvis", "box", [0.36, 0.16, 0.26], [0, 0.03, 0], shade(suit, 0.8), bevel=0.05, spec=0.2)
    seat_parts = [
        part("Seat", "box", [0.5, 0.12, 0.5], [0, -0.1, 0.05], DARK, bevel=0.04, spec=0.1),
        part("Seat Back", "box", [0.5, 0.62, 0.12], [0, 0.22, -0.2], DARK, rot=[-lean, 0, 0], bevel=0.04, spec=0.1),
    ]
    figure = obj("Driver", children=[pelvis, torso, *legs], position=list(seat))
    steering = obj("Steering", children=[
        part("Column", "cylinder", [0.05, 0.4, 0.05], [0, -0.05, 0.2], DARK, rot=[60, 0, 0], seg=8),
        part("Rim", "cylinder", [0.38, 0.04, 0.38], None, DARK, rot=[-60, 0, 0], bevel=0.015, seg=16, spec=0.3),
        obj("Grip L", position=[-0.17, 0, 0]), obj("Grip R", position=[0.17, 0, 0]),
    ], position=list(wheel_at))
    pedals = obj("Pedals", children=[
        obj("Brake", [p_box()], position=[-0.12, 0, 0]), obj("Throttle", [p_box()], position=[0.12, 0, 0])],
        position=list(pedal_at))
    chair = obj("Seat", children=seat_parts, position=list(seat))
    return [chair, figure, steering, pedals]


def driver_ik(vehicle, model="Model"):
    """The inverse-kinematics pass that keeps the driver's hands on the wheel and feet on the pedals whatever
    the animation does, for the top object of a vehicle whose body sits at `model`."""
    d = model + "/Driver/"
    t = f"/{vehicle}/{model}/"
    return [{"type": "Animator", "ikLimbs": [
                {"goal": "LeftFoot", "upper": d + "Hip L", "middle": d + "Hip L/Knee L", "end": d + "Hip L/Knee L/Foot L"},
                {"goal": "RightFoot", "upper": d + "Hip R", "middle": d + "Hip R/Knee R", "end": d + "Hip R/Knee R/Foot R"},
                {"goal": "LeftHand", "upper": d + "Torso/Shoulder L", "middle": d + "Torso/Shoulder L/Elbow L",
                 "end": d + "Torso/Shoulder L/Elbow L/Hand L"},
                {"goal": "RightHand", "upper": d + "Torso/Shoulder R", "middle": d + "Torso/Shoulder R/Elbow R",
                 "end": d + "Torso/Shoulder R/Elbow R/Hand R"}]},
            {"type": "HandsHandling", "leftFootObj": t + "Pedals/Brake", "rightFootobj": t + "Pedals/Throttle",
             "lefthandPos": t + "Steering/Grip L", "rightHandPos": t + "Steering/Grip R"}]


def p_box():
    return {"type": "MeshRenderer", "shape": "box", "size": [0.08, 0.12, 0.03], "color": list(STEEL)}
