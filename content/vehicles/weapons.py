"""Weapon models and their mounts, and the launchers they fire.

A body recipe's "gun" is {"kind": mg | twin | minigun | cannon | hood, ...} and its "missiles" is
{"kind": pods | side | rack | tube | quad, ...}; both take "at" ([x, y, z] in model space) to override the
mount the body offers. mount() builds two groups, "Gun" and "Launcher", each with a "Muzzle" object where
shots leave; the muzzle of a gun is pitched down a little so its rounds cross the height of a car's body
about 30 m ahead instead of flying over low cars.
"""
import math

from parts import BLACK, CHROME, DARK, GUNMETAL, OLIVE, STEEL, obj, part

AIM_DISTANCE = 30.0   # metres ahead where a gun's rounds cross AIM_HEIGHT
AIM_HEIGHT = 0.85     # above the ground: the middle of a car's body


def _muzzle(pos, world_y):
    pitch = math.degrees(math.atan2(world_y - AIM_HEIGHT, AIM_DISTANCE))
    return obj("Muzzle", position=pos, rotation=[round(pitch, 2), 0, 0])


def gun(kind, at, accent):
    x, y, z = at
    kids = [part("Ring", "cylinder", [0.5, 0.08, 0.5], [0, 0.04, 0], DARK, bevel=0.02, seg=14, spec=0.4)]
    if kind in ("mg", "hood"):
        kids += [part("Mantlet", "box", [0.3, 0.22, 0.42], [0, 0.19, 0.02], GUNMETAL, bevel=0.04, spec=0.6),
                 part("Barrel", "cylinder", [0.08, 0.8, 0.08], [0, 0.2, 0.55], BLACK, rot=[90, 0, 0], seg=8, spec=0.8),
                 part("Flash Hider", "cylinder", [0.11, 0.12, 0.11], [0, 0.2, 0.95], DARK, rot=[90, 0, 0], seg=8),
                 part("Ammo Box", "box", [0.16, 0.16, 0.24], [0.22, 0.16, -0.02], OLIVE, bevel=0.03),
                 part("Sight", "box", [0.04, 0.08, 0.04], [0, 0.34, 0.12], accent, shadows=False)]
        tip = (0, 0.2, 1.02)
    elif kind == "twin":
        kids += [part("Mantlet", "box", [0.46, 0.24, 0.46], [0, 0.2, 0.02], GUNMETAL, bevel=0.05, spec=0.6)]
        for s, n in ((-1, "L"), (1, "R")):
            kids += [part("Barrel " + n, "cylinder", [0.08, 0.85, 0.08], [s * 0.13, 0.21, 0.6], BLACK, rot=[90, 0, 0],
                          seg=8, spec=0.8),
                     part("Flash Hider " + n, "cylinder", [0.11, 0.12, 0.11], [s * 0.13, 0.21, 1.02], DARK,
                          rot=[90, 0, 0], seg=8)]
        kids.append(part("Stripe", "box", [0.47, 0.05, 0.2], [0, 0.3, -0.1], accent, shadows=False))
        tip = (0, 0.21, 1.1)
    elif kind == "minigun":
        kids += [part("Housing", "box", [0.34, 0.3, 0.4], [0, 0.22, -0.02], GUNMETAL, bevel=0.06, spec=0.6),
                 part("Drum", "cylinder", [0.26, 0.5, 0.26], [0, 0.22, 0.42], STEEL, rot=[90, 0, 0], bevel=0.03, seg=12,
                      spec=0.8)]
        for k in range(6):
            a = math.radians(k * 60)
            kids.append(part(f"Barrel {k}", "cylinder", [0.05, 0.7, 0.05],
                             [0.07 * math.cos(a), 0.22 + 0.07 * math.sin(a), 0.9], BLACK, rot=[90, 0, 0], seg=6, spec=0.8))
        kids.append(part("Band", "cylinder", [0.22, 0.05, 0.22], [0, 0.22, 1.15], accent, rot=[90, 0, 0], seg=12))
        tip = (0, 0.22, 1.28)
    elif kind == "cannon":
        kids += [part("Turret", "box", [0.62, 0.3, 0.7], [0, 0.22, 0], GUNMETAL, bevel=0.07, taper=[0.8, 0.75], spec=0.5),
                 part("Barrel", "cylinder", [0.15, 1.2, 0.15], [0, 0.26, 0.85], STEEL, rot=[90, 0, 0], bevel=0.02, seg=12,
                      spec=0.8),
                 part("Muzzle Brake", "box", [0.24, 0.16, 0.22], [0, 0.26, 1.48], DARK, bevel=0.04),
                 part("Hatch", "cylinder", [0.28, 0.05, 0.28], [0.08, 0.39, -0.12], accent, seg=12)]
        tip = (0, 0.26, 1.6)
    else:
        raise ValueError("unknown gun kind " + kind)
    kids.append(_muzzle(list(tip), y + tip[1]))
    return obj("Gun", children=kids, position=[x, y, z]), (x + tip[0], y + tip[1], z + tip[2])


def missile_round(name, pos, accent):
    return obj(name, children=[
        part("Body", "cylinder", [0.12, 0.6, 0.12], None, [0.9, 0.9, 0.88, 1], rot=[90, 0, 0], seg=8, spec=0.6),
        part("Tip", "sphere", [0.12, 0.12, 0.2], [0, 0, 0.3], accent, seg=8, spec=0.6),
    ], position=pos)


def launcher(kind, at, width, accent):
    x, y, z = at
    kids = []
    if kind == "pods":  # a pod on each side of the roof
        for s, n in ((-1, "L"), (1, "R")):
            px = s * min(width * 0.36, 0.62)
            kids += [part("Pod " + n, "box", [0.3, 0.28, 0.9], [px, 0.16, 0], OLIVE, bevel=0.05, spec=0.4),
                     part("Pod Face " + n, "box", [0.24, 0.22, 0.02], [px, 0.16, 0.46], BLACK, shadows=False),
                     part("Pod Band " + n, "box", [0.31, 0.06, 0.12], [px, 0.16, -0.25], accent, shadows=False)]
        tip = (-min(width * 0.36, 0.62), 0.16, 0.6)
    elif kind == "side":  # pods hung on the body's flanks
        for s, n in ((-1, "L"), (1, "R")):
            px = s * (width / 2 + 0.16)
            kids += [part("Pod " + n, "cylinder", [0.26, 1.0, 0.26], [px, 0, 0], OLIVE, rot=[90, 0, 0], bevel=0.04, seg=12,
                          spec=0.4),
                     part("Pod Nose " + n, "sphere", [0.26, 0.26, 0.3], [px, 0, 0.5], accent, seg=10, spec=0.5),
                     part("Pylon " + n, "box", [0.12, 0.08, 0.4], [px - s * 0.12, 0.06, 0], DARK)]
        tip = (-(width / 2 + 0.16), 0, 0.75)
    elif kind == "rack":  # an open rack of rounds behind the cabin
        kids.append(part("Rack Frame", "box", [0.9, 0.1, 0.8], [0, 0.05, 0], DARK, bevel=0.02))
        for k in range(4):
            kids.append(missile_round(f"Round {k}", [(k - 1.5) * 0.2, 0.2, 0.05], accent))
        tip = (-0.3, 0.2, 0.55)
    elif kind == "tube":  # one heavy tube on the roof's left
        kids += [part("Tube", "cylinder", [0.36, 1.3, 0.36], [-0.42, 0.24, 0], OLIVE, rot=[90, 0, 0], bevel=0.05, seg=14,
                      spec=0.4),
                 part("Tube Mouth", "cylinder", [0.3, 0.04, 0.3], [-0.42, 0.24, 0.66], BLACK, rot=[90, 0, 0], seg=14),
                 part("Tube Band", "cylinder", [0.38, 0.1, 0.38], [-0.42, 0.24, -0.3], accent, rot=[90, 0, 0], seg=14),
                 part("Tube Mount", "box", [0.2, 0.12, 0.5], [-0.42, 0.06, 0], DARK)]
        tip = (-0.42, 0.24, 0.8)
    elif kind == "quad":  # a box launcher with four cells
        kids += [part("Launcher Box", "box", [0.8, 0.4, 0.8], [0, 0.22, 0], OLIVE, bevel=0.05, taper=[1, 0.9], spec=0.4),
                 part("Launcher Stripe", "box", [0.81, 0.08, 0.3], [0, 0.3, -0.2], accent, shadows=False)]
        for i, (cx, cy) in enumerate(((-0.18, 0.12), (0.18, 0.12), (-0.18, -0.1), (0.18, -0.1))):
            kids.append(part(f"Cell {i}", "cylinder", [0.16, 0.04, 0.16], [cx, 0.22 + cy, 0.41], BLACK, rot=[90, 0, 0],
                             seg=10, shadows=False))
        tip = (-0.18, 0.34, 0.55)
    else:
        raise ValueError("unknown missile kind " + kind)
    kids.append(obj("Muzzle", position=list(tip)))
    return obj("Launcher", children=kids, position=[x, y, z]), (x + tip[0], y + tip[1], z + tip[2])


def mount(body):
    """Builds the weapon groups for `body` at the mounts it offers (or those its recipe names)."""
    r = body.r
    W, L, belt = r["width"], r["length"], r["belt"]
    g, m = r["gun"], r["missiles"]
    cab = r["cabin"]
    deck = body.deck
    roof = deck[0] if deck else (0, body.roof_y, (cab["front"] + cab["back"]) / 2)
    if g["kind"] == "hood":
        gun_at = (0.0, belt + 0.05 + 0.1 * r["nose"], min(L / 2 - 1.1, cab["front"] + 0.5))
    else:
        gun_at = tuple(g.get("at", roof))
    if m["kind"] == "side":
        mis_at = (0, (r["clear"] + belt) / 2 + 0.08, -0.1)
    elif m["kind"] == "rack":
        mis_at = tuple(m.get("at", deck[-1] if len(deck) > 1 else (0, belt + 0.05, -L / 2 + 0.7)))
    else:
        base = m.get("at", (roof[0], roof[1], roof[2] - 0.75 if g["kind"] != "hood" else roof[2]))
        mis_at = tuple(base)
    gun_obj, gun_tip = gun(g["kind"], gun_at, r["accent"])
    mis_obj, mis_tip = launcher(m["kind"], mis_at, W, r["accent"])
    return {"gun": gun_obj, "gun_tip": gun_tip, "launcher": mis_obj, "launcher_tip": mis_tip}


# ---------------------------------------------------------------- launchers (what the guns fire)
EFFECTS_GUN = {"tracer": "templates/weapons/tracer.json", "impactEffect": "templates/weapons/impact.json",
               "hitEffect": "templates/weapons/hit_sparks.json", "muzzleEffect": "templates/weapons/muzzle_flash.json"}


def gun_launcher(spec, muzzle, enemy=False):
    l = {"kind": 0, "muzzle": muzzle, "fireInterval": spec["interval"], "clipSize": spec["clip"],
         "roundsInClip": spec["clip"] if enemy else 0, "reloadTime": spec["reload"], "damage": spec["damage"],
         "range": spec.get("range", 150), "spread": spec["spread"], "hitImpulse": spec.get("impulse", 40)}
    if enemy:
        l["spareClips"] = 100000
    l.update(EFFECTS_GUN)
    return l


def missile_launcher(spec, muzzle, projectile, enemy=False):
    l = {"kind": 1, "muzzle": muzzle, "fireInterval": spec["interval"], "clipSize": spec["clip"],
         "roundsInClip": spec["clip"] if enemy else 0, "reloadTime": spec["reload"], "projectile": projectile,
         "launchSpeed": spec["speed"], "muzzleEffect": "templates/weapons/launch_flash.json"}
    if enemy:
        l["spareClips"] = 100000
    return l
