#!/usr/bin/env python3
"""Writes MainMenu.json, the front end: the menu backdrop, the vehicle showroom stage and every panel.

The panels repeat the same few shapes (cards, buttons, bars), so they are built here from small helpers and
the showroom's roster; edit this file and run it (python3 content/scenes/make_main_menu.py) rather than
editing the JSON. The roster comes from content/vehicles/VehicleRoster.json, which the vehicle generator
(content/vehicles/make_vehicles.py) writes with assets/PrefabsContainer.json's playerPrefabs, so the
showroom, the prices and the templates a level spawns always agree: run the vehicle generator first when the
vehicles change. Its order is the vehicle index everywhere (the stored choice, the purchase marks). Display
figures feed the showroom's bars: race from hitDamage / 1000, handling from HP / 10000 (both 20 times the
figures the vehicle plays with).
"""
import json
import os


def load_roster():
    """(name, body model, hit points and hit damage shown on the bars, price in coins) per vehicle."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "vehicles", "VehicleRoster.json")) as f:
        vehicles = json.load(f)["vehicles"]
    return [(v["name"], v["body"], v["showroomHP"], v["showroomHitDamage"], v["price"]) for v in vehicles]


ROSTER = load_roster()
MAX_VEHICLES = 25
assert 1 <= len(ROSTER) <= MAX_VEHICLES

MODES = [  # button field, title, description, completed levels that open it
    (None, "ARCADE", "Level by level:\nreach the kill target", 0),
    ("survival", "SURVIVAL", "Endless waves:\nlast as long as you can", 4),
    ("free", "FREE RIDE", "Drive the whole map,\nno target", 6),
    ("cash", "COINS", "Collect every coin\nbefore the time runs out", 8),
]
ENVIRONMENTS = [  # name, description, the swatch of its palette
    ("DESERT", "Canyon roads and dunes", [0.78, 0.5, 0.25, 1]),
    ("SNOWFIELD", "Frozen lakes and pines", [0.3, 0.5, 0.72, 1]),
    ("HARBOUR", "Cranes, docks and containers", [0.55, 0.32, 0.2, 1]),
]
LEVEL_BUTTONS = 20

# ---- colours ----
WHITE = [1, 1, 1, 1]
MUTED = [0.78, 0.8, 0.86, 1]
GOLD = [1, 0.8, 0.25, 1]
ORANGE = [1, 0.55, 0.15, 1]
GREEN = [0.15, 0.6, 0.3, 1]
BLUE = [0.2, 0.36, 0.62, 1]
SLATE = [0.2, 0.23, 0.3, 0.96]
RED = [0.68, 0.2, 0.16, 1]
PANEL = [0.07, 0.08, 0.11, 0.9]
CARD = [0.13, 0.15, 0.2, 0.96]
TRACK = [0.2, 0.22, 0.28, 1]
FOCUS = [1.35, 1.3, 1.1, 1]          # a focused button lights up (the focus ring marks it too)
LOCKED = [0.55, 0.55, 0.6, 0.85]     # a locked button is dimmed, still readable
RADIUS = 12                          # corners of buttons and cards
SHADOW = 10                          # the soft shadow under cards and buttons

MENU = "/Menu Controller"
SUB = "/Sub Manager"
SHOWROOM = "/Showroom"
ACHIEVEMENTS = "/Canvas/Achievements"
STORE_OFFERS = "/Canvas/Store/Box/Offers/Watch Video Offers"
PROGRESS = "/Achievement Progress"


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def obj(name, behaviours=None, children=None, active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    if behaviours:
        o["behaviours"] = behaviours
    if children:
        o["children"] = children
    return o


# One type family in three sizes, plus the logo: every label is drawn at the nearest of them, so the sizes
# written below say how big a label is meant to be rather than its exact size.
SMALL, BODY, LARGE = 20, 26, 40


def type_size(size):
    if size >= 80:
        return size  # the logo
    return SMALL if size <= 22 else BODY if size <= 30 else LARGE


def text(name, r, value, size=26, bold=False, color=WHITE, align="MiddleCenter", active=True, behaviours=(),
         **more):
    t = {"type": "Text", "text": value, "fontSize": type_size(size), "alignment": align, "bold": bold,
         "color": color}
    t.update(more)
    return obj(name, [r, t] + list(behaviours), active=active)


def image(name, r, color, children=None, active=True, raycast=True, radius=0, shadow=0, **more):
    i = {"type": "Image", "color": color}
    if not raycast:
        i["raycastTarget"] = False
    if radius:
        i["cornerRadius"] = radius
    if shadow:
        i["shadow"] = shadow
    i.update(more)
    return obj(name, [r, i], children, active=active)


def panel(name, children, active=False, color=PANEL):
    return obj(name, [fill(), {"type": "Panel", "color": color}], children, active=active)


def card(name, r, children, color=CARD):
    # A box that holds a panel's contents; it lets the pointer through to nothing behind it.
    return image(name, r, color, children, radius=RADIUS + 6, shadow=SHADOW + 8)


def calls(*pairs):
    out = []
    for p in pairs:
        c = {"target": p[0], "op": p[1]}
        if len(p) > 2:
            c["arg"] = p[2]
        out.append(c)
    return out


def button(name, r, label, on_click, color=SLATE, size=26, shortcut=None, children=(), interactable=True,
           extra_behaviours=(), first=False, radius=RADIUS, shadow=SHADOW):
    b = {"type": "Button", "highlightedColor": FOCUS, "disabledColor": LOCKED, "onClick": on_click}
    if shortcut:
        b["shortcut"] = shortcut
    if not interactable:
        b["interactable"] = False
    if first:
        b["firstFocus"] = True
    kids = [text("Label", fill(), label, size, True)] if label else []
    kids += list(children)
    look = {"type": "Image", "color": color, "cornerRadius": radius}
    if shadow:
        look["shadow"] = shadow
    return obj(name, [r, look, b] + list(extra_behaviours), kids)


def title(value, y=-40):
    # Top centre, clear of the back button on the left and the coin counter on the right.
    return text("Title", rect((0, y), (720, 70), (0.5, 1), pivot=(0.5, 1)), value, 44, True, ORANGE, wrap=False,
                bestFit=True)


def back_button(on_click, label="BACK"):
    # Escape, Backspace and the pad's B press the frontmost back button: one panel back.
    return button("Back Button", rect((40, -40), (170, 60), (0, 1), pivot=(0, 1)), label, on_click,
                  shortcut="Cancel", size=24)


def coins_box(name="Coins", pos=(-40, -40), amin=(1, 1), live=False):
    # The coin balance; `live` labels refresh themselves every frame (the showroom refreshes its own).
    value = text("Value", rect((-18, 0), (160, 50), (1, 0.5), pivot=(1, 0.5)), "0", 28, True, GOLD, "MiddleRight",
                 behaviours=[{"type": "CoinBalanceLabel"}] if live else ())
    return image(name, rect(pos, (240, 60), amin, pivot=(1, 1)), [0.1, 0.11, 0.15, 0.9], [
        coin_icon(rect((34, 0), (30, 30), (0, 0.5))),
        value,
    ], raycast=False, radius=30)


def coin_icon(r):
    # A gold coin with a darker rim and a bright mark, from round shapes.
    d = r["sizeDelta"][0]
    rim, mark = max(3, d * 0.1), d * 0.2
    return image("Coin", r, [0.8, 0.55, 0.1, 1], [
        image("Face", rect((0, 0), (-2 * rim, -2 * rim), (0, 0), (1, 1)), GOLD, raycast=False, radius=d / 2 - rim),
        image("Shine", rect((-d * 0.12, d * 0.12), (mark, mark)), [1, 0.97, 0.8, 1], raycast=False, radius=mark / 2),
    ], raycast=False, radius=d / 2)


# ---------------------------------------------------------------- 3D: the menu backdrop and the showroom
def mesh(name, shape, size, color, pos=(0, 0, 0), rot=None, **more):
    m = {"type": "MeshRenderer", "shape": shape, "size": list(size), "color": color}
    m.update(more)
    o = obj(name, [m], position=list(pos))
    if rot:
        o["rotation"] = list(rot)
    return o


def menu_camera():
    return obj("Menu Camera", [{"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor",
                                "backgroundColor": [0.36, 0.5, 0.66, 1]}], [
        # The menu's sun and haze go with its camera: the showroom brings its own light.
        obj("Sun", [{"type": "DirectionalLight", "color": [1, 0.9, 0.75, 1], "intensity": 1.1,
                     "ambientColor": [0.42, 0.44, 0.52, 1], "shadows": True, "shadowStrength": 0.6}],
            rotation=[38, -35, 0]),
        obj("Haze", [{"type": "Fog", "mode": "Linear", "color": [0.62, 0.58, 0.54, 1], "startDistance": 30,
                      "endDistance": 140}]),
    ], position=[7.5, 3.2, -9], rotation=[12, -32, 0], tag="MainCamera")


def backdrop():
    return obj("Backdrop", children=[
        mesh("Ground", "plane", (300, 0, 300), [0.72, 0.6, 0.42, 1], texture="textures/grass.png",
             tiling=[40, 40], specular=0.02, castShadows=False),
        mesh("Road", "plane", (10, 0, 300), [0.9, 0.9, 0.9, 1], (0, 0.01, 0), texture="textures/asphalt.png",
             tiling=[1, 30], specular=0.08, castShadows=False),
        obj("Parked Truck", template="templates/vehicle_bodies/truck.json", position=[-3.5, 0, 4],
            rotation=[0, 150, 0]),
        obj("Parked Sedan", template="templates/vehicle_bodies/sedan.json", position=[2.4, 0, 0.5],
            rotation=[0, 205, 0]),
        obj("Crate", template="templates/props/crate.json", position=[5.5, 0, 6]),
        obj("Crate 2", template="templates/props/crate.json", position=[6.6, 0, 6.4]),
        obj("Barrel", template="templates/props/barrel.json", position=[-6.5, 0, 1]),
        obj("Lamp Post", template="templates/props/lamp_post.json", position=[5.6, 0, -1.5]),
        obj("Tree", template="templates/props/tree.json", position=[-12, 0, 14]),
        obj("Tree 2", template="templates/props/tree.json", position=[10, 0, 18]),
        obj("Ramp", template="templates/props/ramp.json", position=[-1, 0, 14], rotation=[0, 180, 0]),
    ])


def padlock():
    gold = [1, 0.72, 0.15, 1]
    # Above the roof, bobbing gently (Hover moves the child it sits on about its parent's place).
    return obj("Lock", children=[obj("Padlock", [{"type": "Hover"}], [
        mesh("Body", "box", (0.7, 0.56, 0.28), gold, (0, 0, 0), specular=0.8, emission=0.25),
        mesh("Shackle Left", "cylinder", (0.1, 0.4, 0.1), [0.75, 0.77, 0.8, 1], (-0.22, 0.42, 0), specular=0.9),
        mesh("Shackle Right", "cylinder", (0.1, 0.4, 0.1), [0.75, 0.77, 0.8, 1], (0.22, 0.42, 0), specular=0.9),
        mesh("Shackle Top", "box", (0.54, 0.1, 0.1), [0.75, 0.77, 0.8, 1], (0, 0.62, 0), specular=0.9),
        mesh("Keyhole", "box", (0.1, 0.2, 0.3), [0.1, 0.08, 0.05, 1], (0, -0.03, 0)),
    ])], active=False, position=[0, 2.3, -1.2])


def display_vehicle(i, name, body, hp, hit):
    return obj(name, [{"type": "DamageComponent", "HP": hp, "hitDamage": hit, "removeOnDeath": False}], [
        obj("Model", template=body),
        padlock(),
    ], active=(i == 0))


def showroom():
    stage = obj("Stage", children=[
        mesh("Floor", "plane", (60, 0, 60), [0.1, 0.11, 0.14, 1], specular=0.3, castShadows=False),
        mesh("Back Wall", "box", (40, 12, 0.4), [0.12, 0.13, 0.17, 1], (0, 6, 9)),
        # Upright light strips at the sides of the stage, clear of the vehicle and the captions.
        mesh("Light Strip", "box", (0.14, 5, 0.1), [1, 0.62, 0.2, 1], (-7.5, 2.5, 8.75), emission=1, castShadows=False),
        mesh("Light Strip 2", "box", (0.14, 5, 0.1), [1, 0.62, 0.2, 1], (7.5, 2.5, 8.75), emission=1, castShadows=False),
        mesh("Plinth", "cylinder", (7.4, 0.3, 7.4), [0.2, 0.21, 0.25, 1], (0, 0.15, 0), segments=48, specular=0.4),
        mesh("Plinth Ring", "cylinder", (7.7, 0.08, 7.7), [1, 0.55, 0.15, 1], (0, 0.04, 0), segments=48,
             emission=0.8, castShadows=False),
        obj("Turntable", [{"type": "ObjectRotator", "objectSpeed": 1, "objectRotation": [0, 14, 0]}], [
            obj("Vehicles", [{"type": "Animator", "controller": {"states": [
                {"name": "Idle"},
                {"name": "vehicleselectionplananim", "clip": {"preset": "stage", "duration": 0.5}}],
                "transitions": [{"from": "vehicleselectionplananim", "to": "Idle"}],
                "defaultState": "Idle"}}],
                [display_vehicle(i, *v[:4]) for i, v in enumerate(ROSTER)]),
        ], position=[0, 0.3, 0], rotation=[0, 200, 0]),
    ])
    vehicles = [f"{SHOWROOM}/Stage/Turntable/Vehicles/{v[0]}" for v in ROSTER]
    locks = [p + "/Lock" for p in vehicles]
    c = SHOWROOM + "/Canvas"
    behaviour = {
        "type": "VehicleSelection",
        "VehicleArray": vehicles, "lockimage": locks, "vehiclesPrice": [v[4] for v in ROSTER], "vehiclenum": 0,
        "RequireCoinsButton": c + "/Buy Button", "RequiresCoinsText": c + "/Buy Button/Price",
        "playButton": c + "/Select Button", "DontEnoughCoins": c + "/Not Enough Coins",
        "vehicleSelection": SHOWROOM, "modeSelectionPannel": "/Canvas/Mode Selection",
        "previousPanel": "/Canvas/Main Menu", "Maincamera": "/Menu Camera",
        "coinTexts": [c + "/Coins/Value"], "StoreVehicle": "/Canvas/Store",
        "raceFillBar": c + "/Stats/Race/Fill", "brakeFillBar": c + "/Stats/Brake/Fill",
        "handlingFillBar": c + "/Stats/Handling/Fill", "PlanMask": SHOWROOM + "/Stage/Turntable/Vehicles",
        "vehicleNameText": c + "/Name",
        "onPurchased": calls((PROGRESS, "AddProgress", "New Wheels")),
    }

    def bar(name, y):
        return obj(name, [rect((24, y), (372, 40), (0, 1), pivot=(0, 1))], [
            text("Caption", rect((0, 0), (130, 40), (0, 0.5), pivot=(0, 0.5)), name.upper(), 20, True, MUTED,
                 "MiddleLeft"),
            image("Track", rect((136, 0), (230, 14), (0, 0.5), pivot=(0, 0.5)), TRACK, raycast=False, radius=7),
            image("Fill", rect((136, 0), (230, 14), (0, 0.5), pivot=(0, 0.5)), ORANGE, raycast=False, radius=7,
                  fillMethod="Horizontal", fillAmount=0),
        ])

    canvas = obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 0,
                             "menuNavigation": True}], [
        back_button(calls((SHOWROOM, "BackFromVehicleSelection"))),
        text("Title", rect((0, -40), (500, 60), (0.5, 1), pivot=(0.5, 1)), "GARAGE", 40, True, ORANGE),
        coins_box("Coins"),
        button("Get Coins", rect((-40, -112), (240, 48), (1, 1), pivot=(1, 1)), "GET COINS",
               calls((SHOWROOM, "StoreInVehicle"), (MENU, "PlayButtonClickSound")), BLUE, 20),
        text("Name", rect((0, -100), (600, 56), (0.5, 1), pivot=(0.5, 1)), ROSTER[0][0], 34, True),
        button("Previous Button", rect((60, 10), (90, 120), (0, 0.5), pivot=(0, 0.5)), "<",
               calls((SHOWROOM, "PreviousVehicle")), SLATE, 48),
        button("Next Button", rect((-60, 10), (90, 120), (1, 0.5), pivot=(1, 0.5)), ">",
               calls((SHOWROOM, "NextVehicle")), SLATE, 48),
        image("Stats", rect((40, 40), (420, 170), (0, 0), pivot=(0, 0)), [0.07, 0.08, 0.11, 0.82], [
            bar("Race", -22), bar("Brake", -65), bar("Handling", -108),
        ], raycast=False, radius=RADIUS + 6, shadow=SHADOW),
        button("Buy Button", rect((-40, 40), (300, 90), (1, 0), pivot=(1, 0)), "",
               calls((SHOWROOM, "Purchase")), [0.85, 0.5, 0.1, 1], first=True, children=[
                   text("Caption", rect((0, 18), (280, 36)), "BUY", 24, True),
                   text("Price", rect((16, -16), (200, 36)), str(ROSTER[0][4]), 26, True, [1, 0.95, 0.7, 1]),
                   coin_icon(rect((-74, -16), (26, 26))),
               ]),
        button("Select Button", rect((-40, 40), (300, 90), (1, 0), pivot=(1, 0)), "SELECT",
               calls((SHOWROOM, "PlayButtonClick")), GREEN, 30, first=True),
        panel("Not Enough Coins", [
            card("Box", rect((0, 0), (560, 300)), [
                text("Title", rect((0, 95), (500, 60)), "NOT ENOUGH COINS", 34, True, ORANGE),
                text("Body", rect((0, 20), (480, 80)), "Win levels to earn coins, then come back for this one.",
                     22, False, MUTED),
                button("Get Coins", rect((-120, -90), (200, 64)), "GET COINS",
                       calls((SHOWROOM, "closeEnoughCoins"), (SHOWROOM, "StoreInVehicle")), BLUE, 22),
                button("OK Button", rect((120, -90), (200, 64)), "OK", calls((SHOWROOM, "closeEnoughCoins")),
                       GREEN, 24, shortcut="Cancel", first=True),
            ]),
        ], color=[0, 0, 0, 0.55]),
    ])
    return obj("Showroom", [behaviour], [
        obj("Camera", [{"type": "Camera", "fieldOfView": 42, "clearFlags": "SolidColor",
                        "backgroundColor": [0.05, 0.05, 0.07, 1]}], position=[0, 3.3, -11], rotation=[8, 0, 0]),
        obj("Key Light", [{"type": "DirectionalLight", "color": [1, 0.93, 0.85, 1], "intensity": 1.25,
                           "ambientColor": [0.3, 0.32, 0.4, 1], "shadows": True, "shadowStrength": 0.7}],
            rotation=[50, 25, 0]),
        stage,
        canvas,
    ], active=False, position=[1000, 0, 0])  # far from the backdrop, which its camera must not see


# ---------------------------------------------------------------- the panels of the main canvas
def main_menu():
    def link(name, label, y, on_click, extra=()):
        return button(name, rect((40, y), (190, 44), (0, 0), pivot=(0, 0)), label, on_click, SLATE, 18,
                      extra_behaviours=extra, shadow=0)

    return obj("Main Menu", [fill()], [
        image("Shade", rect((0, 0), (0, 250), (0, 0), (1, 0), pivot=(0.5, 0)), [0.03, 0.04, 0.06, 0.6], raycast=False),
        text("Title", rect((70, -50), (700, 110), (0, 1), pivot=(0, 1)), "RAMBLAST", 96, True, ORANGE, "MiddleLeft"),
        text("Subtitle", rect((76, -160), (700, 40), (0, 1), pivot=(0, 1)), "vehicle combat", 30, False, WHITE,
             "MiddleLeft"),
        coins_box("Coins", live=True),
        button("Play Button", rect((0, 160), (340, 96), (0.5, 0)), "PLAY", calls((MENU, "PlayButtonClick")), GREEN, 40,
               first=True),
        # Four in a row between the links on the left and the quit button on the right.
        button("Modes Button", rect((-300, 62), (190, 64), (0.5, 0)), "MODES", calls((MENU, "ModeSelectionButtonClick"))),
        button("Store Button", rect((-100, 62), (190, 64), (0.5, 0)), "STORE", calls((MENU, "StoreOpen")), BLUE),
        button("Achievements Button", rect((100, 62), (190, 64), (0.5, 0)), "ACHIEVEMENTS",
               calls((ACHIEVEMENTS, "Open"), (MENU, "PlayButtonClickSound")), size=20),
        button("Settings Button", rect((300, 62), (190, 64), (0.5, 0)), "SETTINGS", calls((MENU, "SettingsButtonClicked"))),
        button("Quit Button", rect((-40, 40), (160, 56), (1, 0), pivot=(1, 0)), "QUIT",
               calls((MENU, "QuitButtonClicked")), RED, 22, shortcut="Cancel"),
        # The small links, stacked in the corner, clear of the main row.
        link("More Games Button", "MORE GAMES", 148, calls((MENU, "PlayButtonClickSound")),
             [{"type": "MoreGamesButtonHandler",
               "MoreGamesLink": "https://play.google.com/store/apps/developer?id=Ramblast+Games"}]),
        link("Rate Button", "RATE US", 94, calls((MENU, "PlayButtonClickSound")),
             [{"type": "RateUsButtonHandler", "storeHost": "https://play.google.com"}]),
        link("Privacy Button", "PRIVACY", 40, calls((MENU, "PrivacyPolicyButtonClicked"))),
        # The ads of the menu: free coins for a video under the balance, the rotating promotion strip above the
        # timed gift, and the full-screen promotion offered whenever the main menu comes up again.
        obj("Free Coins Video", template="templates/ads/free_coins_button.json"),
        obj("Promo Strip", template="templates/ads/promo_strip.json", position=[0, 180, 0]),
        obj("Promotion Trigger", [{"type": "ShowNativeChartboost"}]),
    ])


def lock_overlay(name, caption, size):
    # Over the whole card, dark enough that what is under it does not fight the caption.
    return image(name, rect((0, 0), size), [0.03, 0.03, 0.05, 0.93], [
        padlock_icon(rect((0, -size[1] / 2 + 118), (40, 48))),
        text("Caption", rect((0, -size[1] / 2 + 56), (size[0] - 24, 80)), caption, 21, True, GOLD),
    ], raycast=False, radius=RADIUS + 6)


def padlock_icon(r):
    # A padlock from round shapes: the shackle ring over the body.
    w, h = r["sizeDelta"]
    return obj("Padlock", [r], [
        image("Shackle", rect((0, h * 0.22), (w * 0.7, h * 0.7)), [0.8, 0.82, 0.86, 1], raycast=False,
              radius=w * 0.35),
        image("Hole", rect((0, h * 0.22), (w * 0.38, h * 0.42)), [0.02, 0.02, 0.03, 1], raycast=False,
              radius=w * 0.19),
        image("Body", rect((0, -h * 0.18), (w, h * 0.56)), GOLD, raycast=False, radius=6),
        image("Keyhole", rect((0, -h * 0.18), (w * 0.16, h * 0.24)), [0.3, 0.2, 0.05, 1], raycast=False,
              radius=w * 0.08),
    ])


def mode_selection():
    cards = []
    for i, (field, name, desc, opens) in enumerate(MODES):
        x = -435 + 290 * i
        kids = [text("Description", rect((0, 0), (226, 110)), desc, 20, False, MUTED)]
        if opens:
            kids.append(lock_overlay("Lock", f"LOCKED\nComplete {opens} levels", (260, 320)))
        kids.append(text("Name", rect((0, 110), (240, 60)), name, 30, True, ORANGE))  # over the lock: always read
        if field == "cash":
            # Shown once the mode is open: coins mode is where the watch-a-video offers pay.
            kids.append(image("Watch Ad", rect((-12, -12), (70, 36), (1, 1), pivot=(1, 1)), ORANGE, [
                text("Label", fill(), "AD", 18, True)], active=False, raycast=False, radius=8))
        cards.append(button(f"{name.title().replace(' ', '')} Button", rect((x, -20), (260, 320)), "",
                            calls((MENU, "SelectMode", i)), CARD, children=kids, first=(i == 0), radius=RADIUS + 6))
    return panel("Mode Selection", [title("CHOOSE A MODE"), back_button(calls((MENU, "BackFromModeSelection")))] + cards)


def environment_selection():
    env = "/Canvas/Environment Selection"
    cards, counts, buttons, locks = [], [], [], []
    for i, (name, desc, swatch) in enumerate(ENVIRONMENTS):
        x = -410 + 410 * i
        kids = [image("Swatch", rect((0, 74), (340, 96)), swatch, raycast=False, radius=RADIUS),
                text("Levels", rect((0, -14), (340, 50)), desc, 21, False, MUTED)]
        if i > 0:
            kids.append(lock_overlay("Lock", f"LOCKED\nWin 3 levels in {ENVIRONMENTS[i - 1][0].title()}",
                                     (380, 280)))
            locks.append(f"{env}/{name.title()}/Lock")
        kids.append(text("Name", rect((0, 74), (340, 60)), name, 32, True, WHITE))  # over the lock: always read
        cards.append(button(name.title(), rect((x, -20), (380, 280)), "", calls((MENU, "SelectEnvironment", i)),
                            CARD, children=kids, first=(i == 0), radius=RADIUS + 6))
        counts.append(f"{env}/{name.title()}/Levels")
        buttons.append(f"{env}/{name.title()}")
    handler = {"type": "EnviromentSelectionUiHandle", "levelsCountTExt": counts, "environmentSelectionBtns": buttons,
               "lockImages": locks}
    p = panel("Environment Selection", [title("CHOOSE AN ENVIRONMENT"),
                                         back_button(calls((MENU, "BackFromEviromentSelection")))] + cards)
    p["behaviours"].append(handler)
    return p


def level_button(path, i):
    lv = "/Canvas/Level Selection"
    b = button("Button", fill(), str(i + 1), calls((lv, "SelectLevel", i), (MENU, "PlayButtonClickSound")), CARD, 32,
               shadow=0, children=[
                   # Dims the number and puts a small padlock in the corner while the level is locked.
                   image("Locked", fill(), [0.03, 0.03, 0.05, 0.7], [
                       padlock_icon(rect((-10, 10), (20, 24), (1, 0), pivot=(1, 0)))],
                         active=False, raycast=False, radius=RADIUS)])
    b["behaviours"][2]["lockedMark"] = path + "/Locked"
    return b


def level_selection():
    lv = "/Canvas/Level Selection"
    cells, btns, glows = [], [], []
    for i in range(LEVEL_BUTTONS):
        col, row = i % 5, i // 5
        x, y = -360 + 180 * col, 150 - 100 * row
        cells.append(obj(f"Level {i + 1}", [rect((x, y), (150, 80))], [
            image("Glow", rect((0, 0), (166, 96)), ORANGE, active=False, raycast=False, radius=RADIUS + 6),
            level_button(f"{lv}/Grid/Level {i + 1}/Button", i),
        ]))
        btns.append(f"{lv}/Grid/Level {i + 1}/Button")
        glows.append(f"{lv}/Grid/Level {i + 1}/Glow")
    handler = {"type": "LevelSelectionHandler", "previousPannel": "/Canvas/Environment Selection",
               "levelsButtons": btns, "glowImages_levelsButtons": glows, "totalNoOfLevels": LEVEL_BUTTONS,
               "prefabsContainer": "PrefabsContainer"}
    p = panel("Level Selection", [title("CHOOSE A LEVEL"), back_button(calls((lv, "Back"), (MENU, "PlayButtonClickSound"))),
                                   obj("Grid", [rect((0, 10), (1000, 420))], cells),
                                   button("Play Button", rect((0, 36), (300, 80), (0.5, 0), pivot=(0.5, 0)), "PLAY",
                                          calls((lv, "Play"), (MENU, "PlayButtonClickSound")), GREEN, 34, first=True)])
    p["behaviours"].append(handler)
    return p


def settings():
    s = "/Canvas/Settings"
    slider = obj("Volume Slider", [rect((110, 70), (460, 44)), {"type": "Image", "color": TRACK, "cornerRadius": 22},
                                   {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
                                    "highlightedColor": FOCUS, "firstFocus": True,
                                    "fillRect": s + "/Box/Volume Slider/Fill", "handleRect": s + "/Box/Volume Slider/Handle",
                                    "onValueChanged": calls((s, "ChangeVolume"))}], [
        image("Fill", fill(), ORANGE, raycast=False, radius=22, fillMethod="Horizontal", fillAmount=1),
        image("Handle", rect((0, 0), (40, 40), (1, 0.5)), WHITE, raycast=False, radius=20, shadow=6),
    ])
    def quality(name, label, x, op):
        # The applied level wears an orange bar under its label.
        mark = image("Selected", rect((0, 8), (-40, 5), (0, 0), (1, 0), pivot=(0.5, 0)), ORANGE, raycast=False,
                     radius=2, active=False)
        return button(name, rect((x, -40), (150, 60)), label, calls((s, op), (MENU, "PlayButtonClickSound")), shadow=0,
                      children=[mark])

    box = card("Box", rect((0, -20), (860, 340)), [
        text("Volume Caption", rect((-290, 70), (220, 50)), "VOLUME", 24, True, MUTED, "MiddleLeft"),
        slider,
        text("Quality Caption", rect((-290, -40), (220, 50)), "GRAPHICS", 24, True, MUTED, "MiddleLeft"),
        quality("Low Button", "LOW", -50, "SetLow"),
        quality("Medium Button", "MEDIUM", 120, "SetMedium"),
        quality("High Button", "HIGH", 290, "SetHigh"),
        text("Note", rect((0, -124), (780, 40)), "Lower graphics for a smoother game on older machines.", 18, False,
             MUTED),
    ])
    p = panel("Settings", [title("SETTINGS"), back_button(calls((MENU, "BackFromSettingsPannel"))), box])
    p["behaviours"].append({"type": "SettingPannel", "volumeSlider": s + "/Box/Volume Slider",
                            "qualityMarks": [f"{s}/Box/{n} Button/Selected" for n in ("Low", "Medium", "High")]})
    return p


PRIVACY_TEXT = ("Ramblast keeps your progress, coins and settings on this device only. The ads that pay for "
                "the game may use an advertising identifier to choose what you see. Accept to play with "
                "personalised ads; declining closes the game.")


def privacy():
    return panel("Privacy Policy", [
        title("PRIVACY POLICY"),
        back_button(calls((MENU, "BackFromPrivacyPolicy"))),
        card("Box", rect((0, -20), (860, 380)), [
            text("Body", rect((0, 50), (780, 220)), PRIVACY_TEXT, 24, False, WHITE),
            button("Accept Button", rect((-150, -125), (240, 70)), "ACCEPT",
                   calls((SUB, "AcceptPrivacyPolicy"), (MENU, "BackFromPrivacyPolicy")), GREEN, 26, first=True),
            button("Decline Button", rect((150, -125), (240, 70)), "DECLINE",
                   calls((SUB, "DeclinedPrivacyPolicy"), (SUB, "QuitGameOnDeclinedPrivacyPolicy")), RED, 26),
        ]),
    ])


def quit_panel():
    return panel("Quit", [
        card("Box", rect((0, 0), (560, 280)), [
            text("Question", rect((0, 60), (500, 80)), "Leave Ramblast?", 36, True),
            button("No Button", rect((120, -70), (200, 70)), "NO", calls((MENU, "QuitButtonClickedNO")), GREEN, 28,
                   shortcut="Cancel", first=True),
            button("Yes Button", rect((-120, -70), (200, 70)), "YES", calls((MENU, "QuitButtonClickedYes")), RED, 28),
        ]),
    ], color=[0, 0, 0, 0.6])


def store():
    s = "/Canvas/Store"
    # The watch-video offers (templates/rewards/watch_video_offers.json): the front end opens and closes this
    # panel over the menu or the garage, which stay where they are under it, so the offers get no panel to
    # return to.
    offers = obj("Watch Video Offers", [{"type": "WatchVideoStore", "videoStore": s, "money": s + "/Coins/Value",
                                         "erroPanel": s + "/Error Panel"}],
                 template="templates/rewards/watch_video_offers.json")
    return panel("Store", [
        title("STORE"),
        back_button(calls((MENU, "StoreClose")), "CLOSE"),
        coins_box("Coins", live=True),
        card("Box", rect((0, -40), (900, 520)), [
            coin_icon(rect((-118, 215), (40, 40))),
            text("Earn", rect((20, 215), (300, 50)), "EARN COINS", 30, True, GOLD),
            text("Body", rect((0, 150), (800, 70)),
                 "Every win pays 5000 coins and 2000 more for each kill. Enemies and pickups drop coins too, "
                 "and videos pay for themselves:", 20, False, WHITE),
            obj("Offers", [rect((0, -60), (780, 300))], [offers]),
        ]),
        store_error(),
    ], color=[0.04, 0.05, 0.07, 0.98])


def store_error():
    # What a watch button shows without a connection; its OK closes it (and so does Escape).
    return panel("Error Panel", [
        card("Box", rect((0, 0), (560, 280)), [
            text("Title", rect((0, 80), (500, 50)), "NO CONNECTION", 34, True, ORANGE),
            text("Body", rect((0, 15), (480, 70)), "Videos need the internet. Check your connection and try again.",
                 22, False, WHITE),
            button("Ok Button", rect((0, -80), (200, 64)), "OK", calls((STORE_OFFERS, "BtnClick", "btnErrorOk")),
                   GREEN, 26, shortcut="Cancel", first=True),
        ]),
    ], color=[0, 0, 0, 0.6])


def loading():
    return obj("Loading", [fill(), {"type": "Panel", "color": [0.04, 0.05, 0.07, 1]},
                           {"type": "SceneLoader", "sceneName_s": "GamePlay", "loadingBar_I": "/Canvas/Loading/Bar",
                            "loadingValue_T": "/Canvas/Loading/Value"}], [
        text("Title", rect((0, 60), (900, 120)), "RAMBLAST", 80, True, ORANGE),
        image("Bar Track", rect((0, -200), (600, 16)), TRACK, raycast=False, radius=8),
        image("Bar", rect((0, -200), (600, 16)), ORANGE, raycast=False, radius=8, fillMethod="Horizontal", fillAmount=0),
        text("Value", rect((0, -240), (600, 40)), "LOADING...", 26),
    ], active=False)


def reward_shells():
    # The daily-reward calendar and the timed reward (templates/rewards/); the sub-manager shows both at
    # start, and the calendar closes itself at once when there is nothing to claim today. The timed reward's
    # own "Panel" is the pop-up that shows the gift won; its badge shows only with the main menu. Both come
    # right after the main menu, so every panel opened from it covers them.
    return [
        obj("Timed Reward Panel", [{"type": "TimedRewardPanel", "shownWith": "/Canvas/Main Menu"}],
            template="templates/rewards/timed_reward.json", active=False),
        obj("Daily Reward Panel", template="templates/rewards/daily_reward.json", active=False),
    ]


def achievements():
    # The list of achievements with their claim buttons, over the whole menu (closed by its X or Escape).
    return obj("Achievements", template="templates/rewards/achievements.json", active=False)


def canvas():
    return obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 10,
                           "menuNavigation": True}], [
        main_menu()] + reward_shells() + [mode_selection(), environment_selection(), level_selection(), settings(),
        privacy(), quit_panel(), achievements(), store(),
        obj("Full Screen Promotion", template="templates/ads/fullscreen_promo.json"), loading()])


def controllers():
    c = "/Canvas"
    menu = obj("Menu Controller", [{
        "type": "MainMenuController", "mainMenuPannel": c + "/Main Menu", "MainmenuCamera": "/Menu Camera",
        "vehicleSelection": SHOWROOM, "modeSelectionPannel": c + "/Mode Selection",
        "EnviromentSelection": c + "/Environment Selection", "levelSelectionPannel": c + "/Level Selection",
        "settingPannel": c + "/Settings", "privacyPolicyPannel": c + "/Privacy Policy", "quitPannel": c + "/Quit",
        "storePanel": c + "/Store", "sceneLoader": c + "/Loading",
        "survivalModeBtn": c + "/Mode Selection/Survival Button",
        "survivalModeBtnContainerToDisable": c + "/Mode Selection/Survival Button/Lock",
        "freeModeBtn": c + "/Mode Selection/FreeRide Button",
        "freeModeBtnContainerToDisable": c + "/Mode Selection/FreeRide Button/Lock",
        "cashModeBtn": c + "/Mode Selection/Coins Button",
        "cashModeBtnContainerToDisable": c + "/Mode Selection/Coins Button/Lock",
        "cashModeBtnContainerToWatchAd": c + "/Mode Selection/Coins Button/Watch Ad"}])
    sub = obj("Sub Manager", [{
        "type": "MainMenuSubManager", "timeRewardMainPanel": c + "/Timed Reward Panel",
        "timeRewardChildPanel": c + "/Timed Reward Panel/Panel", "dailyRewardMainPanel": c + "/Daily Reward Panel",
        "mainMenuPanel": c + "/Main Menu"}])
    return [menu, sub]


def save_notice():
    # Shown over everything while the store cannot write: the player's progress is not being kept.
    return obj("Save Notice", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 50},
                               {"type": "StoreSaveNotice", "notice": "/Save Notice/Notice",
                                "message": "/Save Notice/Notice/Message"}], [
        obj("Notice", [rect((0, -16), (720, 36), (0.5, 1), pivot=(0.5, 1)),
                       {"type": "Panel", "color": [0.45, 0.05, 0.05, 0.85], "raycastTarget": False}], [
            text("Message", rect((0, 0), (-16, 0), (0, 0), (1, 1)), "PROGRESS IS NOT BEING SAVED", 20, True,
                 [1, 0.92, 0.4, 1]),
        ], active=False),
    ])


def rewards():
    # The unlock toast over everything, the return reminders (kept across scenes), and the progress the menu
    # reports (a vehicle bought).
    return [
        obj("Achievement Toast", template="templates/rewards/achievement_toast.json"),
        obj("Daily Retention Caller", [{"type": "DailyRetentionCaller"}]),
        obj("Achievement Progress", [{"type": "ProgressAchievementHandle"}]),
    ]


def scene():
    # The ads first: the menu's promotion strip asks the ad facade for its switch as the scene starts.
    ads = [obj("Ads", template="templates/ads/ad_services.json"),
           obj("Promotions", template="templates/ads/promotions.json")]
    return {"objects": ads + [menu_camera(), backdrop(), showroom(), canvas(), save_notice()] + controllers() +
            rewards()}


# ---------------------------------------------------------------- writing: one object per line, as people read it
def dump(o, indent=0):
    pad = " " * indent
    if isinstance(o, dict) and "children" in o:
        head = {k: v for k, v in o.items() if k != "children"}
        inner = json.dumps(head)[:-1]
        kids = ",\n".join(dump(c, indent + 2) for c in o["children"])
        return f'{pad}{inner}, "children": [\n{kids}\n{pad}]}}'
    return pad + json.dumps(o)


def main():
    s = scene()
    body = ",\n".join(dump(o, 2) for o in s["objects"])
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "MainMenu.json")
    with open(out, "w") as f:
        f.write('{"objects": [\n' + body + "\n]}\n")


if __name__ == "__main__":
    main()
