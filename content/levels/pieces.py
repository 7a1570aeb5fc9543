"""The shared pieces every level is built from: the environments, the arenas (where the player starts, the
route of checkpoints, the zones that wake the groups and slow the action, trap and drop spots, coin trails),
the group spots, the layout pieces a level names, and the templates of enemies, pickups and zones.

Every place here is one the scenery keeps clear (the environments' generator reads the levels and builds
nothing on them), so a level can use any of them in any environment."""

ENVIRONMENTS = ["canyon", "frost", "harbour"]   # environment 0, 1, 2
LEVELS_PER_ENVIRONMENT = 20                    # the level panel's buttons
BOUNDS = 150.0                                 # the drivable area reaches this far from the centre, each way

ENEMY = "templates/enemies/%s.json"
ENEMY_CLASSES = ["raider", "scout", "gunner", "bomber", "brute"]   # weakest first
BOSSES = ["warlord", "overlord", "behemoth"]                       # weakest first
TRAP = "templates/enemies/rocket_trap.json"

PICKUP = "templates/pickups/%s.json"
PICKUP_KINDS = ["health", "bullets", "rockets", "nitro"]
COIN = "templates/pickups/coin.json"
COINS_MODE_COIN = "templates/pickups/coins_mode_coin.json"
PARACHUTE = "templates/pickups/parachute_drop.json"

# The cut-scene and slow-motion pieces. A level wakes its groups from a cut-scene zone the player drives
# into; a slow-motion zone sits where the route crosses the road; a boss level previews its boss.
CUT_SCENE_ZONE = "templates/cutscenes/cut_scene_zone.json"
SLOW_MOTION_ZONE = "templates/cutscenes/slow_motion_zone.json"
BOSS_INTRO = "templates/cutscenes/boss_intro.json"
BOSS_INTRO_AT = (25, 40)

# Arenas: where a level starts and what lies along its route. x, z pairs; a heading in degrees about y.
ARENAS = {
    "south": {"spawn": (0, -40), "heading": 0, "checkpoints": [(0, -10), (0, 40)], "wake": (0, -5),
              "slow": (0, 10), "traps": [(0, 60, 180), (0, 50, 180), (-40, 30, 90)], "drops": [(0, 30), (0, 80)],
              "coins": [(0, 0), (0, 10), (0, 20), (0, 30), (0, 40)]},
    "long": {"spawn": (0, -60), "heading": 0, "checkpoints": [(0, -30), (0, 0)], "wake": (0, -25),
             "slow": (0, 10), "traps": [(0, 50, 180), (0, 70, 180), (60, 0, -90)], "drops": [(0, 0), (0, 40)],
             "coins": [(-30, -20), (-30, -10), (-30, 0), (-30, 10)]},
    "west": {"spawn": (-30, 0), "heading": 90, "checkpoints": [(0, 0), (0, 40)], "wake": (5, 0),
             "slow": (0, 0), "traps": [(60, 0, -90), (0, 70, 180), (0, 50, 180)], "drops": [(20, 0), (0, 30)],
             "coins": [(-10, -30), (-10, -18), (-10, -6), (-10, 6)]},
    "east": {"spawn": (30, 10), "heading": -90, "checkpoints": [(0, 0), (0, -20)], "wake": (-5, 10),
             "slow": (0, 10), "traps": [(-40, 30, 90), (0, 80, 180), (0, 60, 180)], "drops": [(0, 30), (0, 80)],
             "coins": [(10, -40), (10, -28), (10, -16), (10, -4), (10, 8)]},
    # The survival ring and the free arena start in the middle of the map.
    "ring": {"spawn": (0, -20), "heading": 0, "checkpoints": [(0, 15), (0, 40)], "wake": (0, 15),
             "slow": (0, 10), "traps": [(0, 70, 180)], "drops": [(0, 40), (0, -60)],
             "coins": [(12, -20), (12, -10), (12, 0), (12, 10)]},
    "open": {"spawn": (0, 0), "heading": 0, "checkpoints": [(0, 40), (0, -20)], "wake": (0, 55),
             "slow": (0, 10), "traps": [], "drops": [(0, 30), (0, 80)],
             "coins": [(-15, 10), (-15, 20), (-15, 30), (-15, 40), (-15, 50)]},
}

# Where AI groups stand; a level names them.
SPOTS = {
    "west": (-60, -30), "east": (60, 10), "far west": (-70, -50), "near east": (70, -10),
    "north": (-20, 80), "south east": (40, -50), "north east": (40, 60), "far north west": (-80, 80),
    "south west": (-60, -60), "north west": (-60, 70), "far south east": (80, -70), "boss": (0, 110),
    "mid east": (70, 0), "mid west": (-70, 30), "low east": (70, -40), "low west": (-70, -40),
    "high east": (70, 60), "high west": (-70, 60), "south": (0, -110),
}

# Pickup spots, in the order levels take them.
PICKUP_SPOTS = [(-20, 0), (20, -20), (-20, 30), (20, 40), (25, -40), (-25, 40), (40, 40), (-40, -20),
                (-50, -30), (20, 0), (-30, 40), (50, 60), (0, -60), (-20, 50), (60, -20), (30, 30),
                (30, -30), (-30, 60), (-40, 0), (40, 30), (-30, -50), (30, -40), (-50, 50), (0, 40)]

# Layout pieces a level names: jumps, cover and props that move or break, two mixes of each. Every
# environment has its own of each name (content/templates/environments/make_environments.py builds them
# on its ground, clear of the places above); free mode, played in any environment, takes the shared ones.
LAYOUT = ["ramps_a", "ramps_b", "cover_a", "cover_b", "props_a", "props_b"]
LAYOUT_PIECE = "templates/environments/%s/%s.json"   # environment (or "common"), piece
LAYOUT_NAMES = {"ramps_a": "Ramps A", "ramps_b": "Ramps B", "cover_a": "Cover A", "cover_b": "Cover B",
                "props_a": "Props A", "props_b": "Props B"}
