#!/usr/bin/env python3
"""Writes the reward panels' templates: the daily-reward calendar and its tile, the timed reward, the
watch-video store, the achievements list and its row, and the unlock toast. They repeat the same few
shapes (cards, buttons, labels), so they are built here from small helpers: edit this file and run it
(python3 content/templates/rewards/make_rewards.py) rather than editing the JSON.

Scenes place them by content path and set what points outside them (the store's mainPannel, the panel it
returns to) by naming the behaviour again on the placed object."""
import json
import os

WHITE = [1, 1, 1, 1]
MUTED = [0.78, 0.8, 0.86, 1]
GOLD = [1, 0.8, 0.25, 1]
ORANGE = [1, 0.55, 0.15, 1]
GREEN = [0.15, 0.6, 0.3, 1]
BLUE = [0.2, 0.36, 0.62, 1]
SLATE = [0.2, 0.23, 0.3, 0.96]
RED = [0.68, 0.2, 0.16, 1]
CARD = [0.13, 0.15, 0.2, 1]
DIM = [0, 0, 0, 0.62]
FOCUS = [1.7, 1.55, 0.95, 1]
CAR_BLUE = [0.45, 0.75, 1, 1]

ICONS = "images/rewards/"
RADIUS = 12  # corners of buttons and boxes, as the menu has them


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def obj(name, behaviours=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if behaviours:
        o["behaviours"] = behaviours
    if children:
        o["children"] = children
    return o


def text(name, r, value, size=26, bold=False, color=WHITE, align="MiddleCenter", active=True, extra=()):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "bold": bold, "color": color}
    return obj(name, [r, t] + list(extra), active=active)


def image(name, r, color, children=None, active=True, raycast=True, sprite=None, extra=(), radius=0):
    i = {"type": "Image", "color": color}
    if radius:
        i["cornerRadius"] = radius
    if sprite:
        i["sprite"] = sprite
        i["preserveAspect"] = True
    if not raycast:
        i["raycastTarget"] = False
    return obj(name, [r, i] + list(extra), children, active=active)


def calls(*pairs):
    out = []
    for p in pairs:
        c = {"target": p[0], "op": p[1]}
        if len(p) > 2:
            c["arg"] = p[2]
        out.append(c)
    return out


def button(name, r, label, on_click=None, color=SLATE, size=26, shortcut=None, children=(), active=True):
    b = {"type": "Button", "highlightedColor": FOCUS}
    look = {"type": "Image", "color": color, "cornerRadius": RADIUS}
    if on_click:
        b["onClick"] = on_click
    if shortcut:
        b["shortcut"] = shortcut
    kids = [text("Label", fill(), label, size, True)] if label else []
    return obj(name, [r, look, b], kids + list(children), active=active)


def close_button(root, op):
    return button("Close Button", rect((-16, -16), (64, 64), (1, 1), pivot=(1, 1)), "X", calls((root, op)), RED, 30,
                  shortcut="Cancel")


# ---------------------------------------------------------------- daily-reward calendar
DAILY_PRIZES = [  # what the tiles show; the game credits the same (Data_Container::DailyRewardCallBack)
    ("5 000", "COINS", "coin.png", GOLD), ("10 000", "COINS", "coin.png", GOLD),
    ("NEW CAR", "VEHICLE", "car.png", CAR_BLUE), ("15 000", "COINS", "coin.png", GOLD),
    ("20 000", "COINS", "coin.png", GOLD), ("50 000", "COINS", "coin.png", GOLD),
    ("20 000", "+ 2 CARS", "gift.png", ORANGE),
]


def daily_tile():
    return obj("Tile", [rect((0, 0), (140, 180)), {"type": "Image", "color": SLATE, "cornerRadius": RADIUS},
                        {"type": "Button", "highlightedColor": FOCUS}], [
        image("Today", fill(), [1, 0.62, 0.2, 0.35], raycast=False, active=False, radius=RADIUS),
        text("Day", rect((0, -18), (130, 30), (0.5, 1)), "DAY 1", 20, True, MUTED),
        image("Icon", rect((0, 12), (64, 64)), GOLD, raycast=False, sprite=ICONS + "coin.png"),
        text("Prize", rect((0, 38), (136, 32), (0.5, 0)), "5 000", 24, True),
        text("Caption", rect((0, 16), (136, 22), (0.5, 0)), "COINS", 16, False, MUTED),
        obj("Claimed", [fill()], [
            image("Shade", fill(), [0.05, 0.06, 0.08, 0.72], raycast=False, radius=RADIUS),
            image("Tick", rect((0, 12), (70, 70)), [0.3, 0.85, 0.45, 1], raycast=False, sprite=ICONS + "star.png"),
            text("Label", rect((0, 28), (136, 30), (0.5, 0)), "CLAIMED", 20, True, [0.3, 0.85, 0.45, 1]),
        ], active=False),
    ])


def daily_reward():
    root = "/Daily Reward"
    prizes = [{"text": t, "caption": c, "icon": ICONS + i, "color": col} for t, c, i, col in DAILY_PRIZES]
    return obj("Daily Reward", [fill(), {"type": "Panel", "color": DIM}, {
        "type": "DailyRewardCalendar", "prizes": prizes, "tilesParent": root + "/Card/Tiles",
        "tileTemplate": "templates/rewards/daily_tile.json", "columns": 7, "tileSize": [140, 180],
        "spacing": [14, 14], "claimButton": root + "/Card/Claim Button", "statusText": root + "/Card/Status",
        "closeWhenNothingToClaim": True}], [
        image("Card", rect((0, 0), (1160, 520)), CARD, [
            text("Title", rect((0, 214), (1000, 60)), "DAILY REWARDS", 44, True, ORANGE),
            text("Subtitle", rect((0, 170), (1000, 34)),
                 "Come back every day: the prizes grow through the week", 22, False, MUTED),
            obj("Tiles", [rect((0, 24), (1120, 190))]),
            text("Status", rect((0, -118), (900, 36)), "YOUR REWARD IS READY", 24, True, GOLD),
            button("Claim Button", rect((0, -190), (280, 70)), "CLAIM", None, GREEN, 30),
            close_button(root, "Close"),
        ], raycast=True, radius=RADIUS + 6),
    ], active=False)


# ---------------------------------------------------------------- timed reward
TIMED_PRIZES = [(15 * 60, "500 COINS", 500), (60 * 60, "1 500 COINS", 1500), (4 * 3600, "5 000 COINS", 5000)]


def timed_reward():
    """A see-through layer over the menu: the gift badge (it claims when ready) and the pop-up that shows the
    prize won. A scene sets the TimedRewardPanel's shownWith to the panel the badge goes with."""
    root = "/Timed Reward"
    prizes = [{"waitSeconds": w, "text": t, "amount": a} for w, t, a in TIMED_PRIZES]
    return obj("Timed Reward", [fill(), {
        "type": "TimedRewardPanel", "prizes": prizes, "rewardKey": "Coins", "timerText": root + "/Badge/Timer",
        "prizeText": root + "/Badge/Prize", "claimButton": root + "/Badge", "claimedPanel": root + "/Panel",
        "claimedText": root + "/Panel/Box/Prize", "readyText": "OPEN NOW!",
        "badge": root + "/Badge"}], [
        obj("Badge", [rect((-40, 116), (250, 96), (1, 0), pivot=(1, 0)),  # above the menu's quit button
                      {"type": "Image", "color": SLATE, "cornerRadius": RADIUS},
                      {"type": "Button", "highlightedColor": FOCUS}], [
            image("Icon", rect((46, 0), (64, 64), (0, 0.5)), ORANGE, raycast=False, sprite=ICONS + "gift.png"),
            text("Caption", rect((40, 26), (150, 24), (0.5, 0.5)), "FREE GIFT", 18, True, MUTED),
            text("Timer", rect((40, 0), (150, 30), (0.5, 0.5)), "00:15:00", 24, True, GOLD),
            text("Prize", rect((40, -26), (150, 22), (0.5, 0.5)), "500 COINS", 16, False, WHITE),
        ]),
        obj("Panel", [fill(), {"type": "Panel", "color": DIM}], [
            image("Box", rect((0, 0), (520, 300)), CARD, [
                text("Title", rect((0, 100), (460, 50)), "GIFT OPENED!", 36, True, ORANGE),
                image("Icon", rect((-150, 0), (96, 96)), ORANGE, raycast=False, sprite=ICONS + "gift.png"),
                text("Prize", rect((50, 0), (300, 60)), "500 COINS", 32, True, GOLD),
                button("Ok Button", rect((0, -100), (200, 64)), "GREAT!",
                       calls((root, "CloseClaimedPanel")), GREEN, 26, shortcut="Cancel"),
            ], radius=RADIUS + 6),
        ], active=False),
    ])


# ---------------------------------------------------------------- watch-video store
def offer(store, name, y, title, watch_arg, children):
    return image(name, rect((0, y), (760, 120)), SLATE, [
        image("Icon", rect((70, 0), (80, 80), (0, 0.5)), GOLD, raycast=False, sprite=ICONS + "coin.png"),
        text("Title", rect((-40, 26), (380, 34), (0.5, 0.5)), title, 24, True, WHITE, "MiddleLeft"),
    ] + children + [
        button("Watch Button", rect((-24, 0), (180, 64), (1, 0.5), pivot=(1, 0.5)), "WATCH",
               calls((store, "WatchVideoBtnClicked", watch_arg)), GREEN, 26),
    ], raycast=False, radius=RADIUS)


def offers(store, root, top):
    """The two offers, one under the other from `top`; `store` is the object with the WatchVideoStore,
    `root` the path their rows are under."""
    return [
        offer(store, "Offer 0", top, "VIDEO BUNDLE", 0, [
            text("Reward", rect((-40, -18), (380, 30), (0.5, 0.5)), "5000 Coins", 24, True, GOLD, "MiddleLeft"),
            text("Videos", rect((110, 22), (130, 24), (0.5, 0.5)), "VIDEOS", 16, True, MUTED),
            text("Watched", rect((80, -8), (60, 34), (0.5, 0.5)), "0", 28, True, WHITE, "MiddleRight"),
            text("Of", rect((118, -8), (20, 34), (0.5, 0.5)), "/", 28, False, MUTED),
            text("Required", rect((144, -8), (40, 34), (0.5, 0.5)), "3", 28, True, WHITE, "MiddleLeft"),
        ]),
        offer(store, "Offer 1", top - 140, "QUICK COINS", 1, [
            text("Reward", rect((-40, -18), (380, 30), (0.5, 0.5)), "1000 Coins for one video", 24, True, GOLD,
                 "MiddleLeft"),
        ]),
    ]


def watch_video_store():
    """The store as a panel of its own, over the level's pause panel."""
    root = "/Watch Video Store"
    return obj("Watch Video Store", [fill(), {"type": "Panel", "color": [0.04, 0.05, 0.07, 1]},
                                     watch_video_store_fields(root, root)], [
        text("Title", rect((0, 300), (1000, 70)), "WATCH & EARN", 48, True, ORANGE),
        obj("Coins", [rect((-40, -40), (240, 60), (1, 1), pivot=(1, 1)),
                      {"type": "Image", "color": [0.1, 0.11, 0.15, 0.9], "raycastTarget": False,
                       "cornerRadius": 30}], [
            image("Coin", rect((32, 0), (34, 34), (0, 0.5)), GOLD, raycast=False, sprite=ICONS + "coin.png"),
            text("Value", rect((-18, 0), (160, 50), (1, 0.5), pivot=(1, 0.5)), "0", 28, True, GOLD, "MiddleRight"),
        ]),
        button("Back Button", rect((40, -40), (170, 60), (0, 1), pivot=(0, 1)), "BACK",
               calls((root, "BtnClick", "btnCancel")), SLATE, 24, shortcut="Cancel"),
    ] + offers(root, root, 120) + [
        text("Note", rect((0, -130), (900, 60)), "Each video you watch brings the bundle closer; the quick coins pay "
             "at once.", 20, False, MUTED),
        error_panel(root),
    ], active=False)


def error_panel(store):
    return obj("Error Panel", [fill(), {"type": "Panel", "color": DIM}], [
        image("Box", rect((0, 0), (560, 260)), CARD, [
            text("Title", rect((0, 70), (500, 50)), "NO CONNECTION", 34, True, ORANGE),
            text("Body", rect((0, 10), (500, 60)), "Videos need the internet. Check your connection "
                 "and try again.", 22, False, WHITE),
            button("Ok Button", rect((0, -80), (200, 64)), "OK", calls((store, "BtnClick", "btnErrorOk")),
                   GREEN, 26, shortcut="Cancel"),
        ], radius=RADIUS + 6),
    ], active=False)


def watch_video_offers():
    """The offers alone, for a store panel a scene already has (the menu's). The scene sets what lies
    outside them by naming the behaviour again: the store panel (videoStore), the coin label (money), the
    no-connection panel (erroPanel) and, when the store is opened through BtnClick, the panel under it."""
    root = "/Watch Video Offers"
    return obj("Watch Video Offers", [fill(), watch_video_store_fields(root, None)],
               offers(root, root, 70))


def watch_video_store_fields(root, store):
    """The store's behaviour; a scene that places the store sets its mainPannel, the panel it returns to:
    {"name": "Watch Video Store", "template": "...", "behaviours": [{"type": "WatchVideoStore", "mainPannel": ...}]}"""
    o = root + "/Offer 0"
    fields = {"type": "WatchVideoStore", "numberOfvideo": [3], "watchVideoReward": [5000],
              "watchedVideosCountText": [o + "/Watched"], "TotalWatchVideoText": [o + "/Required"],
              "rewardTextWatchVideo": [o + "/Reward"]}
    if store:
        fields.update({"money": store + "/Coins/Value", "videoStore": store, "erroPanel": store + "/Error Panel"})
    return fields


# ---------------------------------------------------------------- achievements
def achievement_row():
    root = "/Achievement"
    return obj("Achievement", [rect((0, 0), (380, 110)),
                               {"type": "Image", "color": SLATE, "raycastTarget": False, "cornerRadius": RADIUS},
                               {"type": "AchievementElement", "animatorTriggerFadeAnimationName": "",
                                "header": root + "/Header", "state": root + "/State",
                                "rewardText": root + "/Reward", "icon": root + "/Icon",
                                "progressBar": root + "/Bar", "claimButton": root + "/Claim Button"}], [
        image("Icon", rect((50, 0), (72, 72), (0, 0.5)), MUTED, raycast=False, sprite=ICONS + "lock.png"),
        text("Header", rect((96, 28), (270, 30), (0, 0.5), pivot=(0, 0.5)), "ACHIEVEMENT", 21, True, WHITE,
             "MiddleLeft"),
        text("State", rect((96, 0), (170, 26), (0, 0.5), pivot=(0, 0.5)), "0 / 1", 18, False, MUTED, "MiddleLeft"),
        text("Reward", rect((-14, 0), (110, 26), (1, 0.5), pivot=(1, 0.5)), "+500", 20, True, GOLD, "MiddleRight"),
        obj("Bar", [rect((96, -30), (260, 12), (0, 0.5), pivot=(0, 0.5)),
                    {"type": "Image", "color": [0.1, 0.11, 0.15, 1], "raycastTarget": False},
                    {"type": "Slider", "interactable": False, "fillRect": root + "/Bar/Fill"}], [
            image("Fill", fill(), GOLD, raycast=False),
        ]),
        button("Claim Button", rect((-14, 0), (120, 52), (1, 0.5), pivot=(1, 0.5)), "CLAIM", None, GREEN, 20,
               active=False),
    ])


def achievements_panel():
    root = "/Achievements"
    return obj("Achievements", [fill(), {"type": "Panel", "color": [0.04, 0.05, 0.07, 1]},
                                {"type": "AchievementsManager", "achievementsGrid": root + "/Grid"},
                                {"type": "AchievementsList", "rowTemplate": "templates/rewards/achievement_row.json",
                                 "columns": 3, "rowSize": [390, 104], "spacing": [16, 12]}], [
        text("Title", rect((0, 318), (1000, 60)), "ACHIEVEMENTS", 44, True, ORANGE),
        text("Subtitle", rect((0, 280), (1000, 30)), "Earn them in play, then claim their coins here", 20, False,
             MUTED),
        obj("Grid", [rect((0, -30), (1220, 580))]),
        close_button(root, "Close"),
    ], active=False)


def achievement_toast():
    root = "/Achievement Toast"
    return obj("Achievement Toast", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 50}, {
        "type": "AchievementToast", "panel": root + "/Toast", "headerText": root + "/Toast/Header",
        "descriptionText": root + "/Toast/Description", "icon": root + "/Toast/Icon", "showSeconds": 3.5,
        "sound": "Claim"}], [
        image("Toast", rect((0, -150), (520, 96), (0.5, 1), pivot=(0.5, 0.5)), [0.1, 0.12, 0.17, 0.96], [
            image("Accent", rect((0, 0), (8, 96), (0, 0.5), pivot=(0, 0.5)), GOLD, raycast=False),
            image("Icon", rect((56, 0), (68, 68), (0, 0.5)), GOLD, raycast=False, sprite=ICONS + "trophy.png"),
            text("Caption", rect((104, 26), (400, 24), (0, 0.5), pivot=(0, 0.5)), "ACHIEVEMENT UNLOCKED", 16, True,
                 GOLD, "MiddleLeft"),
            text("Header", rect((104, 0), (400, 30), (0, 0.5), pivot=(0, 0.5)), "", 24, True, WHITE, "MiddleLeft"),
            text("Description", rect((104, -26), (400, 24), (0, 0.5), pivot=(0, 0.5)), "", 16, False, MUTED,
                 "MiddleLeft"),
        ], raycast=False, active=False, radius=RADIUS),
    ])


# ---------------------------------------------------------------- writing: one object per line
def dump(o, indent=0):
    pad = " " * indent
    if isinstance(o, dict) and "children" in o:
        head = {k: v for k, v in o.items() if k != "children"}
        inner = json.dumps(head)[:-1]
        kids = ",\n".join(dump(c, indent + 2) for c in o["children"])
        return f'{pad}{inner}, "children": [\n{kids}\n{pad}]}}'
    return pad + json.dumps(o)


TEMPLATES = {
    "daily_reward.json": daily_reward, "daily_tile.json": daily_tile, "timed_reward.json": timed_reward,
    "watch_video_store.json": watch_video_store, "watch_video_offers.json": watch_video_offers,
    "achievement_row.json": achievement_row,
    "achievements.json": achievements_panel, "achievement_toast.json": achievement_toast,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in TEMPLATES.items():
        with open(os.path.join(here, name), "w") as f:
            f.write(dump(make()) + "\n")


if __name__ == "__main__":
    main()
