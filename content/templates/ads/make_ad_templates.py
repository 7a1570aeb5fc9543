#!/usr/bin/env python3
"""Writes the ad SDK's screens (interstitial, rewarded player, banner) as templates. The layout lives here,
in one place; run from this folder: python3 make_ad_templates.py"""
import json

WHITE = [1, 1, 1, 1]
GREY = [0.72, 0.75, 0.82, 1]
DARK = [0.05, 0.055, 0.075, 1]
BAR = [0.1, 0.11, 0.15, 1]
GREEN = [0.16, 0.72, 0.32, 1]
GOLD = [1.0, 0.78, 0.16, 1]


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def obj(name, behaviours, children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["behaviours"] = behaviours
    if children:
        o["children"] = list(children)
    return o


def text(value, size, colour=WHITE, bold=False, align="MiddleLeft", **extra):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "bold": bold, "color": colour}
    t.update(extra)
    return t


def button(target, op):
    return {"type": "Button", "onClick": [{"target": target, "op": op}]}


def badge(root, pos, anchor):
    return obj("Ad Badge", [rect(anchor, anchor, pos, (46, 26)), {"type": "Image", "color": GOLD}], [
        obj("Label", [rect((0, 0), (1, 1)), text("Ad", 18, DARK, True, "MiddleCenter")])])


def close_button(root):
    return obj("Close Button", [rect((1, 1), (1, 1), (-44, -44), (64, 64)),
                                {"type": "Image", "color": [0.0, 0.0, 0.0, 0.6]},
                                button(root, "Close")], [
        obj("Label", [rect((0, 0), (1, 1)), text("\u2715", 34, WHITE, True, "MiddleCenter")])], active=False)


def info_bar(root, height):
    return obj("Info Bar", [rect((0, 0), (1, 0), (0, height / 2), (0, height)), {"type": "Panel", "color": BAR}], [
        badge(root, (48, -26), (0, 1)),
        obj("Headline", [rect((0, 1), (1, 1), (-170, -64), (-380, 44)), text("", 32, WHITE, True)]),
        obj("Body", [rect((0, 1), (1, 1), (-170, -106), (-380, 36)), text("", 21, GREY, wrap=True)]),
        obj("Advertiser", [rect((0, 0), (1, 0), (-170, 16), (-380, 24)), text("", 16, GREY)]),
        obj("Call To Action", [rect((1, 0.5), (1, 0.5), (-170, 0), (260, 76)), {"type": "Image", "color": GREEN},
                               button(root, "Click")], [
            obj("Label", [rect((0, 0), (1, 1)), text("", 28, WHITE, True, "MiddleCenter")])]),
    ])


def overlay_fields(root, close_delay, video):
    f = {"type": "AdOverlay", "picture": f"/{root}/Picture", "logo": f"/{root}/Logo",
         "headline": f"/{root}/Info Bar/Headline", "body": f"/{root}/Info Bar/Body",
         "advertiser": f"/{root}/Info Bar/Advertiser", "callToAction": f"/{root}/Info Bar/Call To Action/Label",
         "closeButton": f"/{root}/Close Button", "closeDelay": close_delay}
    if video:
        f.update({"countdown": f"/{root}/Countdown/Label", "progress": f"/{root}/Progress/Fill",
                  "videoOnly": f"/{root}/Progress"})
    return f


def interstitial():
    root, bar = "Ad Interstitial", 150
    return obj(root, [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 100},
                      overlay_fields(root, 3, False)], [
        obj("Backdrop", [rect((0, 0), (1, 1)), {"type": "Panel", "color": [0.02, 0.025, 0.035, 0.97]}]),
        obj("Picture", [rect((0, 0), (1, 1), (0, bar / 2), (0, -bar)),
                        {"type": "RawImage", "preserveAspect": True}, button(root, "Click")]),
        obj("Logo", [rect((1, 1), (1, 1), (-110, -28), (28, 28)), {"type": "RawImage"}]),
        info_bar(root, bar),
        close_button(root),
    ])


def rewarded():
    root, bar = "Ad Rewarded", 150
    return obj(root, [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 100},
                      overlay_fields(root, 0, True)], [
        obj("Backdrop", [rect((0, 0), (1, 1)), {"type": "Panel", "color": [0, 0, 0, 1]}]),
        obj("Picture", [rect((0, 0), (1, 1), (0, bar / 2), (0, -bar)), {"type": "RawImage", "preserveAspect": True}]),
        obj("Progress", [rect((0, 0), (1, 0), (0, bar + 4), (0, 8)), {"type": "Image", "color": [1, 1, 1, 0.25]}], [
            obj("Fill", [rect((0, 0), (1, 1)), {"type": "Image", "color": GOLD, "fillMethod": "Horizontal",
                                                "fillOrigin": 0, "fillAmount": 0}])]),
        obj("Countdown", [rect((0, 1), (0, 1), (150, -44), (250, 52)), {"type": "Image", "color": [0, 0, 0, 0.6]}], [
            obj("Label", [rect((0, 0), (1, 1)), text("Reward in 15 s", 24, WHITE, True, "MiddleCenter")])]),
        obj("Logo", [rect((1, 1), (1, 1), (-110, -28), (28, 28)), {"type": "RawImage"}]),
        info_bar(root, bar),
        close_button(root),
    ])


def banner():
    root = "Ad Banner"
    return obj(root, [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 50},
                      {"type": "AdBanner", "picture": f"/{root}/Strip/Picture", "headline": f"/{root}/Strip/Headline",
                       "callToAction": f"/{root}/Strip/Call To Action/Label"}], [
        obj("Strip", [rect((0.5, 0), (0.5, 0), (0, 0), (320, 50), (0.5, 0)),
                      {"type": "Panel", "color": [0.97, 0.97, 0.98, 1]}, button(root, "Click")], [
            obj("Picture", [rect((0, 0), (0, 1), (25, 0), (44, -6)), {"type": "RawImage", "preserveAspect": True,
                                                                      "raycastTarget": False}]),
            obj("Headline", [rect((0, 0), (1, 1), (-10, 0), (-164, 0)),
                             text("", 18, DARK, True, raycastTarget=False, bestFit=True)]),
            obj("Call To Action", [rect((1, 0.5), (1, 0.5), (-48, 0), (84, 34)),
                                   {"type": "Image", "color": GREEN, "raycastTarget": False}], [
                obj("Label", [rect((0, 0), (1, 1)), text("", 15, WHITE, True, "MiddleCenter")])]),
            obj("Ad Badge", [rect((0, 1), (0, 1), (12, -8), (24, 16)), {"type": "Image", "color": GOLD,
                                                                      "raycastTarget": False}], [
                obj("Label", [rect((0, 0), (1, 1)), text("Ad", 11, DARK, True, "MiddleCenter")])]),
        ]),
    ])


def write(name, o):
    text_ = json.dumps(o, indent=1, ensure_ascii=False)
    # Short number lists on one line, as the rest of the content writes them.
    import re
    text_ = re.sub(r"\[\s+([-0-9.,\s]+?)\s+\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text_)
    open(name, "w").write(text_ + "\n")


write("interstitial.json", interstitial())
write("rewarded_player.json", rewarded())
write("banner.json", banner())
