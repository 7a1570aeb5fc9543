#!/usr/bin/env python3
"""Makes the three environments of the game: their terrain (heights and colours as pictures, and the
TerrainData assets), their scenery templates (sky, sun, fog, colour grading, ground, roads, buildings,
edges) and the layout pieces levels name (ramps, cover, props that move or break).

    python3 make_environments.py [canyon|frost|harbour ...]     (rewrites every file it makes)
    python3 make_environments.py --check                        (writes nothing; fails if a file differs)

Everything is drawn from seeded noise and the layouts in canyon.py, frost.py and harbour.py: run it again
and the same files come out. The places the levels use (spawns, checkpoints, pickups, groups) are read from
templates/levels so that nothing is built on one; the roads pass through the spawn points, where the
ground is level at y = 0."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from envbase import CONTENT, cluster, piece  # noqa: E402
import envlib  # noqa: E402
from envlib import save  # noqa: E402
import props  # noqa: E402
from canyon import Canyon  # noqa: E402
from frost import Frost  # noqa: E402
from harbour import Harbour  # noqa: E402


def common_templates():
    """Props every environment shares."""
    out = {}
    base = "templates/environments/common/"
    out[base + "planks.json"] = props.plank_debris((0.6, 0.43, 0.25))
    out[base + "explosive_barrel.json"] = props.explosive_barrel()
    out[base + "wooden_crate.json"] = props.wooden_crate()
    out[base + "tyre_stack.json"] = props.tyre_stack()
    out[base + "traffic_cone.json"] = props.traffic_cone()
    for path, root in out.items():
        save(os.path.join(CONTENT, path), root)
    # Free mode plays in whichever environment was chosen: its jumps, cover and props are the shared ones.
    g = lambda x, z: 0.0
    ramp = base + "ramp.json"
    barrier = base + "barrier_hazard.json"
    save(os.path.join(CONTENT, ramp), props.ramp((4.5, 1.6, 7), (0.5, 0.5, 0.52), (0.25, 0.25, 0.27), (0.95, 0.75, 0.1)))
    save(os.path.join(CONTENT, barrier), props.barrier((0.7, 0.7, 0.68), (0.96, 0.74, 0.1)))
    shared = {
        "ramps_a": [("Ramp", ramp, 5, -22, 0), ("Ramp", ramp, -24, 14, 90), ("Ramp", ramp, 84, 18, -60), ("Ramp", ramp, 22, 62, 180)],
        "ramps_b": [("Ramp", ramp, 5, -44, 0), ("Ramp", ramp, -36, -8, -90), ("Ramp", ramp, -84, 48, 30), ("Ramp", ramp, 34, 36, 90)],
        "cover_a": [("Barrier", barrier, 18, 26, 90), ("Barrier", barrier, -18, -34, 0), ("Barrier", barrier, 20, -8, 0),
                    ("Barrier", barrier, -20, 20, 90)],
        "cover_b": [("Barrier", barrier, -9, 34, 90), ("Barrier", barrier, 18, -30, 90), ("Barrier", barrier, -22, -14, 0),
                    ("Barrier", barrier, 26, 20, 0)],
        "props_a": cluster(6, 5, "barrels") + cluster(-6, 12, "crates") + cluster(-20, -44, "barrels") + cluster(28, -6, "tyres"),
        "props_b": cluster(22, -14, "crates") + cluster(-6, 12, "barrels") + cluster(36, -12, "barrels") + cluster(-30, 20, "tyres"),
    }
    for name, items in shared.items():
        save(os.path.join(CONTENT, base + name + ".json"), piece(name, items, g))

if __name__ == "__main__":
    args = sys.argv[1:]
    envlib.CHECK = "--check" in args
    which = [a for a in args if not a.startswith("--")] or ["canyon", "frost", "harbour"]
    common_templates()
    for cls in (Canyon, Frost, Harbour):
        if cls.name in which:
            env = cls()
            env.write()
            if not envlib.CHECK:
                print("%s: %d templates, heights %.1f..%.1f" % (env.name, len(env.templates), min(env.grid.h), max(env.grid.h)))
    if envlib.MISMATCHES:
        print("not what the generator writes now (run make_environments.py):")
        for path in envlib.MISMATCHES:
            print("  " + os.path.relpath(path, CONTENT))
        sys.exit(1)
