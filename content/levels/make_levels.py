#!/usr/bin/env python3
"""Builds the game's levels from their small source files and the shared pieces (pieces.py):

    arcade/<environment>/level_NN.json   the 20 arcade (and coins-mode) levels of each environment
    survival/<environment>.json          one survival level per environment, in waves
    free.json                            the free-mode arena
    coins/<environment>.json             the coin set coins mode shows in every level of the environment

It writes content/templates/levels/*.json and the level lists of content/assets/PrefabsContainer.json.

    python3 make_levels.py            (rewrites every file it makes)
    python3 make_levels.py --check    (writes nothing; fails, naming them, when the files differ)

A level source names its arena, its layout pieces, its kill target, its groups (spot, enemy classes, how
many, how many alive at once, seconds between spawns, the wait before the first), an optional boss, and how
many traps, pickups and parachute drops it has, and optionally the achievement each cleared group counts
toward ("groupClearedAchievement": survival's waves). Everything else (checkpoints along the arena's route, the
zones, the fall zone) comes from the arena; the ground, the edges and the layout pieces from the environment."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(CONTENT, "vehicles"))

import economy  # noqa: E402
import jsonfmt  # noqa: E402
import pieces as P  # noqa: E402


class LevelError(Exception):
    pass


def read(rel):
    path = os.path.join(HERE, rel)
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise LevelError("content/levels/%s: %s" % (rel, e))


def pos(xz, y=0.0):
    return [xz[0], y, xz[1]]


def obj(name, position=None, rotation=None, behaviours=None, children=None, template=None, tag=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if template:
        o["template"] = template
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if behaviours:
        o["behaviours"] = behaviours
    if children:
        o["children"] = children
    return o


# Coins, pickups and traps are placed as if the ground were flat at y = 0; this puts each on the
# environment's terrain at its height above the ground.
ON_GROUND = {"type": "PlaceOnTerrain", "children": True}


def zones_available():
    return all(os.path.exists(os.path.join(CONTENT, t)) for t in (P.CUT_SCENE_ZONE, P.SLOW_MOTION_ZONE, P.BOSS_INTRO))


class Builder:
    """One level template from one source."""

    def __init__(self, root, where, source, environment=None):
        self.root, self.where, self.src = root, where, source
        self.environment = environment  # None: any (free mode)
        arena = source.get("arena")
        if arena not in P.ARENAS:
            raise LevelError("%s: no arena '%s' (arenas: %s)" % (where, arena, ", ".join(P.ARENAS)))
        self.arena = P.ARENAS[arena]

    def path(self, *names):
        return "/" + "/".join((self.root,) + names)

    def fail(self, what):
        raise LevelError("%s: %s" % (self.where, what))

    def checkpoint(self, name, xz, heading):
        return obj(name, pos(xz, 1), [0, heading, 0], tag="Respawn",
                   behaviours=[{"type": "BoxCollider", "isTrigger": True, "size": [12, 4, 2]}])

    def group(self, g, k):
        spot = g.get("at")
        if spot not in P.SPOTS:
            self.fail("group %d: no spot '%s'" % (k + 1, spot))
        enemies = g.get("enemies") or self.fail("group %d names no enemy" % (k + 1))
        for e in enemies:
            if e not in P.ENEMY_CLASSES and e not in P.BOSSES:
                self.fail("group %d: no enemy class '%s'" % (k + 1, e))
        b = {"type": "AIGroup", "m_Prefabs": [P.ENEMY % e for e in enemies]}
        if g.get("sequential"):
            b["m_IsSequntial"] = True
        b["maxObjectsToInstantiate"] = g["count"]
        b["m_MaxCountAtATime"] = g.get("alive", 2)
        b["m_SpawnInterval"] = g.get("every", 15)
        b["initialWaitTimeToStart"] = g.get("wait", 4)
        if g.get("facing"):
            b["instantiateOnFacingPlayerFlag"] = True
        b["canShootBullets"] = g.get("guns", True)
        if g.get("missiles"):
            b["canShootMissiles"] = True
        if self.src.get("groupClearedAchievement"):
            # Each group cleared counts toward the achievement, through the level root's handle.
            b["onAiGroupTaskCompletetion"] = [{"target": self.path(), "op": "AddProgress",
                                                "arg": self.src["groupClearedAchievement"]}]
        name = g.get("name") or spot.title() + " Group"
        return obj(name, pos(P.SPOTS[spot]), behaviours=[b], active=False if self.zones else None)

    def groups(self):
        out, names = [], set()
        for k, g in enumerate(self.src.get("groups", [])):
            o = self.group(g, k)
            if o["name"] in names:
                o["name"] += " %d" % (k + 1)
            names.add(o["name"])
            out.append(o)
        boss = self.src.get("boss")
        if boss:
            if boss.get("enemy") not in P.BOSSES:
                self.fail("no boss '%s' (bosses: %s)" % (boss.get("enemy"), ", ".join(P.BOSSES)))
            g = {"at": boss.get("at", "boss"), "enemies": [boss["enemy"]], "count": boss.get("count", 1), "alive": 1,
                 "every": boss.get("every", 60), "wait": boss.get("wait", 30), "facing": True, "missiles": True,
                 "name": "Boss Group"}
            out.append(self.group(g, len(out)))
        if not out:
            self.fail("a level needs at least one group")
        return out

    def layout(self):
        kids = []
        for name in self.src.get("layout", []):
            if name not in P.LAYOUT:
                self.fail("no layout piece '%s' (pieces: %s)" % (name, ", ".join(P.LAYOUT)))
            kids.append(obj(P.LAYOUT_NAMES[name], template=P.LAYOUT_PIECE % (self.environment or "common", name)))
        return obj("Layout", children=kids)

    def pickups(self):
        n = self.src.get("pickups", 4)
        first = self.src.get("pickupsFrom", 0)
        kids = []
        counts = {}
        for k in range(n):
            kind = P.PICKUP_KINDS[k % len(P.PICKUP_KINDS)]
            counts[kind] = counts.get(kind, 0) + 1
            xz = P.PICKUP_SPOTS[(first + k) % len(P.PICKUP_SPOTS)]
            kids.append(obj("%s %d" % (kind.title(), counts[kind]), pos(xz, 1), template=P.PICKUP % kind))
        return obj("Pickups", behaviours=[ON_GROUND], children=kids)

    def coins(self):
        return obj("Coins", behaviours=[ON_GROUND], children=[obj("Coin %d" % (k + 1), pos(xz, 1), template=P.COIN)
                                      for k, xz in enumerate(self.arena["coins"][:self.src.get("coins", 5)])])

    def traps(self):
        n = self.src.get("traps", 0)
        spots = self.arena["traps"]
        if n > len(spots):
            self.fail("%d traps, the arena has %d trap spots" % (n, len(spots)))
        return obj("Traps", behaviours=[ON_GROUND], children=[obj("Rocket Trap %d" % (k + 1), [x, 1.5, z], [0, yaw, 0], template=P.TRAP)
                                      for k, (x, z, yaw) in enumerate(spots[:n])])

    def drops(self):
        n = self.src.get("parachutes", 0)
        spots = self.arena["drops"]
        if n > len(spots):
            self.fail("%d parachute drops, the arena has %d drop spots" % (n, len(spots)))
        return obj("Parachute Drops", children=[obj("Drop %d" % (k + 1), pos(xz), [0, self.arena["heading"], 0],
                                                    template=P.PARACHUTE) for k, xz in enumerate(spots[:n])])

    def cut_scenes(self, groups):
        zone = obj("Arena Zone", pos(self.arena["wake"]), template=P.CUT_SCENE_ZONE, behaviours=[{
            "type": "CutSceneCameraInit", "cameraObject": self.path("Cut Scenes", "Arena Zone", "Shot Camera"),
            "EnemyInstantiatorToEnable": [self.path("AIGroups", g["name"]) for g in groups]}])
        kids = [zone, obj("Crossing", pos(self.arena["slow"]), template=P.SLOW_MOTION_ZONE)]
        if self.src.get("boss"):
            kids.append(obj("Boss Intro", pos(P.BOSS_INTRO_AT), template=P.BOSS_INTRO))
        return obj("Cut Scenes", children=kids)

    def build(self, zones):
        self.zones = zones
        target = self.src.get("target")
        if not isinstance(target, int) or target < 1:
            self.fail("the kill target must be a whole number above 0")
        a = self.arena
        groups = self.groups()
        allowance = sum(g["behaviours"][0]["maxObjectsToInstantiate"] for g in groups)
        if allowance < target:
            self.fail("the groups spawn %d enemies, the kill target is %d" % (allowance, target))
        checkpoints = [self.checkpoint("Start", a["spawn"], a["heading"])]
        checkpoints += [self.checkpoint("Checkpoint %d" % (k + 1), xz, a["heading"])
                        for k, xz in enumerate(a["checkpoints"][:self.src.get("checkpoints", 2)])]
        kids = [obj("PlayerSpawn", pos(a["spawn"], 1), [0, a["heading"], 0]),
                obj("Checkpoints", children=checkpoints),
                obj("FallZone", [0, -30, 0], behaviours=[{"type": "BoxCollider", "isTrigger": True, "size": [600, 2, 600]},
                                                          {"type": "LevelFailCollider"}]),
                self.layout(), obj("AIGroups", children=groups), self.coins(), self.pickups(), self.traps(),
                self.drops()]
        if zones:
            kids.append(self.cut_scenes(groups))
        # The edges of the drivable area belong to the environment's scenery (cliffs, walls, the quay).
        root = [{"type": "LevelController", "playerPosition": self.path("PlayerSpawn"), "tagetkill": target}]
        if self.src.get("groupClearedAchievement"):
            root.append({"type": "ProgressAchievementHandle"})
        return obj(self.root, behaviours=root, children=[k for k in kids if k.get("children") or k["name"] == "PlayerSpawn" or k.get("behaviours")])



def coin_set(env, source):
    where = "content/levels/coins/%s.json" % env
    trails = source.get("trails") or []
    kids, k = [], 0
    for name in trails:
        if name not in P.ARENAS:
            raise LevelError("%s: no arena '%s'" % (where, name))
        for xz in P.ARENAS[name]["coins"]:
            k += 1
            kids.append(obj("Coin %d" % k, pos(xz), template=P.COINS_MODE_COIN))
    if not kids:
        raise LevelError("%s: a coin set needs at least one trail" % where)
    return obj("Coins %s" % env.title(), behaviours=[ON_GROUND], children=kids)


def build_all():
    zones = zones_available()
    files = {}
    lists = {}
    for e, env in enumerate(P.ENVIRONMENTS):
        paths = []
        for i in range(P.LEVELS_PER_ENVIRONMENT):
            rel = "arcade/%s/level_%02d.json" % (env, i + 1)
            out = "templates/levels/env%d_level%d.json" % (e + 1, i + 1)
            source = read(rel)
            planned = economy.planned_target(P.LEVELS_PER_ENVIRONMENT * e + i)
            if abs(source.get("target", 0) - planned) > 1:
                raise LevelError("content/levels/%s: the kill target %s is far from the %.2f the vehicle prices assume "
                                 "(content/vehicles/economy.py)" % (rel, source.get("target"), planned))
            b = Builder("ENV%dLevel%d" % (e + 1, i + 1), "content/levels/" + rel, source, env)
            files[out] = b.build(zones)
            paths.append(out)
        lists["ENV_%d_levels" % (e + 1)] = paths
        rel = "survival/%s.json" % env
        out = "templates/levels/survival_env%d.json" % (e + 1)
        files[out] = Builder("SurvivalENV%d" % (e + 1), "content/levels/" + rel, read(rel), env).build(zones)
        lists.setdefault("survivalModeLevels", []).append(out)
        files["templates/levels/coins_%s.json" % env] = coin_set(env, read("coins/%s.json" % env))
    files["templates/levels/free_mode.json"] = Builder("FreeMode", "content/levels/free.json", read("free.json")).build(zones)
    lists["freeMode"] = "templates/levels/free_mode.json"
    texts = {rel: jsonfmt.text(v) for rel, v in files.items()}
    texts["assets/PrefabsContainer.json"] = prefabs_text(lists)
    return texts


def prefabs_text(lists):
    with open(os.path.join(CONTENT, "assets", "PrefabsContainer.json")) as f:
        data = json.load(f)
    data.update(lists)
    data["levelButtons"] = P.LEVELS_PER_ENVIRONMENT
    return json.dumps(data, indent=1) + "\n"


def stale_level_files(texts):
    """Level templates this generator no longer writes (a level list grew shorter)."""
    folder = os.path.join(CONTENT, "templates", "levels")
    return sorted("templates/levels/" + f for f in os.listdir(folder)
                  if f.endswith(".json") and "templates/levels/" + f not in texts)


def main():
    try:
        texts = build_all()
    except LevelError as e:
        print(e, file=sys.stderr)
        sys.exit(1)
    extra = stale_level_files(texts)
    if "--check" in sys.argv:
        stale = []
        for rel, text in sorted(texts.items()):
            try:
                with open(os.path.join(CONTENT, rel)) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(rel)
        if stale or extra:
            print("not what content/levels/make_levels.py writes (run it, do not edit these by hand):")
            for rel in stale + extra:
                print("  content/" + rel)
            sys.exit(1)
        print("%d level files are up to date" % len(texts))
        return
    for rel, text in texts.items():
        with open(os.path.join(CONTENT, rel), "w") as f:
            f.write(text)
    for rel in extra:
        os.remove(os.path.join(CONTENT, rel))
    print("%d level files written%s" % (len(texts), "" if zones_available() else " (no cut-scene pieces yet: levels without zones)"))


if __name__ == "__main__":
    main()
