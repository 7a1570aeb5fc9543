#!/usr/bin/env python3
"""Writes every vehicle of the game from the roster (roster.py) and the shared pieces (parts.py, body.py,
weapons.py); edit those and run `python3 content/vehicles/make_vehicles.py`, never the JSON it writes:

  templates/vehicle_bodies/<name>.json   the models (player bodies carry their weapons, for the showroom)
  templates/vehicles/<name>.json         the player's vehicles: physics, handling, health, weapons, effects
  templates/enemies/<name>.json          the enemy classes and bosses
  vehicles/VehicleRoster.json            the showroom's list: names, templates, prices and bar figures
  assets/PrefabsContainer.json           its playerPrefabs list (the rest of the file is left as it is)
  scenes/VehicleLineup.json              every vehicle side by side, for looking at them

With --check it writes nothing and fails, naming them, when the files differ from what it would write.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
CONTENT = os.path.dirname(HERE)

import economy  # noqa: E402
import jsonfmt  # noqa: E402
import weapons  # noqa: E402
from body import build_body  # noqa: E402
from parts import driver_ik, obj  # noqa: E402
from roster import ENEMIES, PLAYER, side_colours  # noqa: E402

MAX_VEHICLES = 25
SHOWROOM_SCALE = 20   # the showroom's bars read HP / 10000 and hitDamage / 1000: 20 times the played figures
GRAVITY = 9.81


def slug(name):
    return name.lower().replace(" ", "_")


def settle(h, R):
    """Height of the car's origin above the ground at rest: the wheel's radius plus the spring's length
    under a quarter of the car's weight (the spring rate is per kilogram of the car)."""
    return R + h.get("travel", 0.35) - GRAVITY / (4 * h.get("susp", 28))


def top_of(b):
    r = b.r
    return max(b.roof_y, r["belt"] + 0.35)


def controller(name, v, b, h0, player):
    h, w = v["handling"], b.r["wheel"]
    c = {"type": "PlayerCarController" if player else "CarController",
         "maxEngineForce": round(h["mass"] * h["accel"] / 2 / 10) * 10,   # newtons per driven pair
         "maxSpeed": h["top"], "driveWheels": {"rear": 0, "front": 1, "all": 2}[h.get("drive", "rear")], "frictionSlip": h["grip"],
         "maxSteerAngle": h.get("steer", 32), "suspensionRestLength": h.get("travel", 0.35),
         "suspensionStiffness": h.get("susp", 28),
         "trackWidth": w["track"], "frontAxle": w["front"], "rearAxle": w["rear"], "wheelRadius": w["radius"],
         "wheelHeight": 0.0,
         "wheelModels": [f"/{name}/Model/Wheel {k}" for k in ("FL", "FR", "BL", "BR")],
         "bodyParts": [f"/{name}/Model/{p}" for p in b.panels]}
    if player:
        c["_tag"] = "Player"
    return c


def physics(v, b, h0):
    r, h = b.r, v["handling"]
    R = r["wheel"]["radius"]
    top = top_of(b)
    bottom = r["clear"] + 0.04
    com = -0.25 - 0.3 * max(0.0, R - 0.45)
    return [
        {"type": "RigidBody", "mass": h["mass"], "drag": 0.05, "angularDrag": 0.5, "centerOfMass": [0, com, 0]},
        {"type": "BoxCollider", "center": [0, (top + bottom) / 2 - h0, 0], "size": [r["width"], top - bottom, r["length"]]},
    ]


def effects(name, b, h0):
    r = b.r
    top = top_of(b) - h0
    smoke = [0, r["belt"] + 0.1 - h0, r["length"] / 2 - 0.7]
    return [
        obj("Smoke", [{"type": "ParticleEffect", "effect": {"preset": "smoke"}}], position=smoke, active=False),
        obj("Health Effect", [{"type": "ParticleEffect", "effect": {"preset": "coinBurst"}}], position=[0, top + 0.1, 0],
            active=False),
        obj("Nitro Effect", [{"type": "ParticleEffect", "effect": {"preset": "sparks"}}], position=[0, top + 0.1, 0],
            active=False),
        obj("Ammo Effect", [{"type": "ParticleEffect", "effect": {"preset": "sparks"}}], position=[0, top + 0.1, 0],
            active=False),
    ]


def parachute(b, h0):
    W = b.r["width"]
    return obj("Parachute", children=[
        obj("Canopy", [{"type": "MeshRenderer", "shape": "sphere", "size": [W * 1.8, 1.2, W * 1.8],
                        "color": [0.95, 0.55, 0.12, 1], "segments": 16}]),
        obj("Canopy Stripe", [{"type": "MeshRenderer", "shape": "sphere", "size": [W * 1.82, 0.6, 0.6],
                               "color": [0.96, 0.96, 0.94, 1], "segments": 16}], position=[0, 0.32, 0]),
    ], position=[0, top_of(b) - h0 + 1.6, -0.3], active=False)


def player_vehicle(i, v):
    side_colours(v, True)
    name = v["name"]
    b = build_body(v)
    wp = b.weapon_parts
    b.parts += [wp["gun"], wp["launcher"]]
    body_path = f"templates/vehicle_bodies/{slug(name)}.json"
    body = {"name": name, "tag": "Untagged", "children": b.parts}
    h0 = settle(v["handling"], b.r["wheel"]["radius"])
    top = top_of(b)
    tmpl = {"name": name, "tag": "Player", "behaviours": physics(v, b, h0) + [
        controller(name, v, b, h0, True),
        {"type": "RammingDamage", "HP": v["hp"], "hitDamage": v["hit"], "removeOnDeath": False,
         "smokeGameObject": f"/{name}/Smoke", "targetTag": "Enemy"},
        {"type": "RespawnPlayer"}, {"type": "PlayerDead"},
        {"type": "PickUpsHandler", "healthPickUpEffect": f"/{name}/Health Effect", "NosPIckUpEffect": f"/{name}/Nitro Effect",
         "ShootingItemPickUpEffect": f"/{name}/Ammo Effect", "bulletShooterObject": f"/{name}/Model/Gun",
         "missileShooterObject": f"/{name}/Model/Launcher"},
        {"type": "ParachuteHandle", "parachuteAnim": f"/{name}/Parachute"},
        # The player's driver keeps hands and feet on the controls in the close-ups (enemies keep the pose).
        *driver_ik(name),
    ], "children": [
        {"name": "Model", "template": body_path, "position": [0, -h0, 0]},
        obj("Intake", [{"type": "BoxCollider", "center": [0, (top + b.r["clear"]) / 2 - h0, 0],
                        "size": [b.r["width"] / 2, (top - b.r["clear"]) / 2, b.r["length"] / 2]}], tag="PlayerC"),
        obj("Weapons", [{"type": "WeaponController", "launchers": [
            weapons.gun_launcher(v["gun"], f"/{name}/Model/Gun/Muzzle"),
            weapons.missile_launcher(v["missiles"], f"/{name}/Model/Launcher/Muzzle", "templates/weapons/missile.json"),
        ]}], position=[0, wp["gun_tip"][1] - h0, wp["gun_tip"][2]]),
        *effects(name, b, h0),
        parachute(b, h0),
    ]}
    entry = {"index": i, "name": name, "template": f"templates/vehicles/{slug(name)}.json", "body": body_path,
             "price": economy.price(i), "HP": v["hp"], "hitDamage": v["hit"],
             "showroomHP": v["hp"] * SHOWROOM_SCALE, "showroomHitDamage": v["hit"] * SHOWROOM_SCALE,
             "mass": v["handling"]["mass"], "topSpeed": v["handling"]["top"], "grip": v["handling"]["grip"],
             "gun": v["gun"]["kind"], "missiles": v["missiles"]["kind"]}
    return body_path, body, entry["template"], tmpl, entry


# The achievements (assets/Achievements.json) a destroyed enemy counts toward, by header.
KILL_ACHIEVEMENTS = ["First Blood", "Wrecking Crew", "Demolition Legend"]
BOSS_ACHIEVEMENT = "Boss Down"


def kill_achievements(v):
    return KILL_ACHIEVEMENTS + ([BOSS_ACHIEVEMENT] if v.get("boss") else [])


def enemy_vehicle(v):
    side_colours(v, False)
    name, f = v["name"], v["file"]
    b = build_body(v)
    wp = b.weapon_parts
    body_path = f"templates/vehicle_bodies/{f}.json"
    body = {"name": name, "tag": "Untagged", "children": b.parts}
    h0 = settle(v["handling"], b.r["wheel"]["radius"])
    gun, rack = wp["gun"], wp["launcher"]
    for g in (gun, rack):
        g["position"][1] -= h0
        g["active"] = False
    rack["name"] = "Rack"
    ai = v["ai"]
    driver = {"type": "AIDriver", "launchers": [{"index": 0, "range": ai["ranges"][0]}, {"index": 1, "range": ai["ranges"][1]}],
              "maxSpeed": ai["maxSpeed"], "aggression": ai["aggression"], "aimAngle": ai["aimAngle"]}
    if "ramDistance" in ai:
        driver["ramDistance"] = ai["ramDistance"]
    tmpl = {"name": name, "tag": "Enemy", "behaviours": physics(v, b, h0) + [
        controller(name, v, b, h0, False), driver,
        {"type": "EnemiesShoot", "bulletGameOjectReferences": f"/{name}/Gun", "missileGameOjectReferences": f"/{name}/Rack",
         "weaponController": f"/{name}/Weapons", "isBoss": bool(v.get("boss"))},
        {"type": "RammingDamage", "HP": v["hp"], "hitDamage": v["hit"], "targetTag": "Player",
         "deathEffect": "templates/weapons/explosion.json", "smokeGameObject": f"/{name}/Smoke",
         "onDeath": [{"target": f"/{name}", "op": "AddProgress", "arg": a} for a in kill_achievements(v)]},
        {"type": "EnemyDeadAI"}, {"type": "RewardOnDeath"}, {"type": "ProgressAchievementHandle"},
    ], "children": [
        {"name": "Model", "template": body_path, "position": [0, -h0, 0]},
        gun, rack,
        obj("Weapons", [{"type": "WeaponController", "launchers": [
            weapons.gun_launcher(v["gun"], f"/{name}/Gun/Muzzle", enemy=True),
            weapons.missile_launcher(v["missiles"], f"/{name}/Rack/Muzzle", "templates/enemies/enemy_missile.json",
                                     enemy=True),
        ]}], position=[0, wp["gun_tip"][1] - h0, wp["gun_tip"][2]], active=False),
        effects(name, b, h0)[0],
    ]}
    if v.get("boss"):
        tmpl["children"].append(obj("Boss Marker", tag="Boss", position=[0, top_of(b) - h0 + 0.5, 0]))
    return body_path, body, f"templates/enemies/{f}.json", tmpl


def lineup(roster, enemies):
    """A scene with every vehicle parked in rows under a showroom light, the player's in front."""
    objs = [
        obj("Environment", [{"type": "Fog", "mode": "Linear", "color": [0.74, 0.8, 0.86, 1], "startDistance": 80,
                             "endDistance": 320}]),
        obj("Sun", [{"type": "DirectionalLight", "color": [1, 0.95, 0.86, 1], "intensity": 1.05,
                     "ambientColor": [0.46, 0.5, 0.58, 1], "shadows": True, "shadowStrength": 0.7}], rotation=[50, -30, 0]),
        obj("Ground", [{"type": "MeshRenderer", "shape": "plane", "size": [400, 0, 400], "color": [0.42, 0.44, 0.47, 1],
                        "specular": 0.05, "segments": 4, "castShadows": False}]),
    ]
    for i, e in enumerate(roster):
        row, col = divmod(i, 5)
        objs.append({"name": f"{i:02d} {e['name']}", "template": e["body"],
                     "position": [(col - 2) * 6.5, 0, -row * 8.5], "rotation": [0, -30, 0]})
    for i, (path, name) in enumerate(enemies):
        objs.append({"name": f"Enemy {name}", "template": path, "position": [(i - 3.5) * 8, 0, -48], "rotation": [0, -30, 0]})
    objs.append(obj("Main Camera", [{"type": "Camera", "fieldOfView": 50, "depth": 0, "clearFlags": "Skybox",
                                     "backgroundColor": [0.3, 0.5, 0.82, 1]}],
                    position=[0, 4.2, 8.5], rotation=[14, 180, 0], tag="MainCamera"))
    return {"objects": objs}


def prefabs_text(paths):
    p = os.path.join(CONTENT, "assets", "PrefabsContainer.json")
    with open(p) as f:
        data = json.load(f)
    data["playerPrefabs"] = paths
    return json.dumps(data, indent=1) + "\n"


def check(roster):
    assert len(roster) == MAX_VEHICLES, f"{len(roster)} player vehicles, the showroom holds {MAX_VEHICLES}"
    prices = [e["price"] for e in roster]
    assert prices[0] == 0 and all(a < b for a, b in zip(prices, prices[1:])), "prices must rise from a free first"
    stats = {(e["HP"], e["hitDamage"]) for e in roster}
    assert len(stats) == len(roster), "two vehicles show the same bars"
    assert len({e["name"] for e in roster}) == len(roster), "two vehicles share a name"


def main():
    files = {}  # content path -> text
    out = lambda rel, v: files.__setitem__(rel, jsonfmt.text(v))  # noqa: E731
    roster = []
    for i, v in enumerate(PLAYER):
        body_path, body, tmpl_path, tmpl, entry = player_vehicle(i, dict(v))
        out(body_path, body)
        out(tmpl_path, tmpl)
        roster.append(entry)
    check(roster)
    enemies = []
    for v in ENEMIES:
        body_path, body, tmpl_path, tmpl = enemy_vehicle(dict(v))
        out(body_path, body)
        out(tmpl_path, tmpl)
        enemies.append((body_path, v["name"]))
    out("vehicles/VehicleRoster.json", {"note": "written by vehicles/make_vehicles.py; the index is the vehicle number",
                                      "vehicles": roster})
    files["assets/PrefabsContainer.json"] = prefabs_text([e["template"] for e in roster])
    out("scenes/VehicleLineup.json", lineup(roster, enemies))
    if "--check" in sys.argv:
        stale = []
        for rel, text in sorted(files.items()):
            try:
                with open(os.path.join(CONTENT, rel)) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(rel)
        if stale:
            print("not what content/vehicles/make_vehicles.py writes (run it, do not edit these by hand):")
            for rel in stale:
                print("  content/" + rel)
            sys.exit(1)
        print(f"{len(files)} vehicle files are up to date")
        return
    for rel, text in files.items():
        with open(os.path.join(CONTENT, rel), "w") as f:
            f.write(text)
    levels = economy.levels_to_afford([e["price"] for e in roster])
    for e, n in zip(roster, levels):
        print(f"{e['index']:2d} {e['name']:<12} {e['price']:>6} coins  affordable after {n:2d} levels  "
              f"HP {e['HP']} hit {e['hitDamage']}")


if __name__ == "__main__":
    main()
