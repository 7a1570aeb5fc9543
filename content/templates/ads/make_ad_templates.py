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
    return {"type": "Button", "onClick": [{"target": target if target.startswith("/") else "/" + target, "op": op}]}


def badge(root, pos, anchor):
    return obj("Ad Badge", [rect(anchor, anchor, pos, (46, 26)), {"type": "Image", "color": GOLD}], [
        obj("Label", [rect((0, 0), (1, 1)), text("Ad", 18, DARK, True, "MiddleCenter")])])


def close_button(root):
    return obj("Close Button", [rect((1, 1), (1, 1), (-44, -44), (64, 64)),
                                {"type": "Image", "color": [0.0, 0.0, 0.0, 0.6]},
                                button(root, "Close")], [
        obj("Label", [rect((0, 0), (1, 1)), text("\u2715", 34, WHITE, True, "MiddleCenter")])], active=False)


def info_bar(root, height, alpha=1.0):
    return obj("Info Bar", [rect((0, 0), (1, 0), (0, height / 2), (0, height)),
                            {"type": "Panel", "color": BAR[:3] + [alpha]}], [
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
        # The video fills the screen; the bar lies over its foot, as a player's controls do.
        obj("Picture", [rect((0, 0), (1, 1)), {"type": "RawImage", "preserveAspect": True}]),
        obj("Progress", [rect((0, 0), (1, 0), (0, bar + 4), (0, 8)), {"type": "Image", "color": [1, 1, 1, 0.25]}], [
            obj("Fill", [rect((0, 0), (1, 1)), {"type": "Image", "color": GOLD, "fillMethod": "Horizontal",
                                                "fillOrigin": 0, "fillAmount": 0}])]),
        obj("Countdown", [rect((0, 1), (0, 1), (150, -44), (250, 52)), {"type": "Image", "color": [0, 0, 0, 0.6]}], [
            obj("Label", [rect((0, 0), (1, 1)), text("Reward in 15 s", 24, WHITE, True, "MiddleCenter")])]),
        obj("Logo", [rect((1, 1), (1, 1), (-110, -28), (28, 28)), {"type": "RawImage"}]),
        info_bar(root, bar, 0.82),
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


# ---------------------------------------------------------------- the game's own ad pieces

STORE = "https://play.google.com/store/apps/details?id=com.ramblast."
VIDEO = [0.55, 0.27, 0.86, 1]  # rewarded buttons: one colour everywhere


def ad_services():
    """The facade and the ids container, placed in every scene; the first one lives on across scenes."""
    return obj("Ads", [
        {"type": "Varnix_AdMob", "_appId": "house-app", "_bannerID": "house-banner",
         "_interstitialID": "house-interstitial", "_rewarded_id": "house-rewarded", "nativeAdsID": "house-native",
         "_bannerSize": 0, "_bannerPosition": 1, "showAdsFlag": True, "showCustomNativeAdsFlag": True,
         "targetingKeyword": "car games"},
        {"type": "Data_Container"},
    ], [obj("Ads Ids", [{"type": "AdsIdsContainerVarnix"}])])


def interstitial_placement():
    # No size of its own: it only shows an interstitial when the panel it sits on comes up.
    return obj("Interstitial", [rect((0, 0), (0, 0), (0, 0), (0, 0)), {"type": "ShowInterstitialAd"}])


def video_icon():
    """The play sign that marks something a rewarded video pays for (put inside it, at its left)."""
    return obj("Video Icon", [rect((0, 0.5), (0, 0.5), (26, 0), (40, 40)),
                              {"type": "Image", "sprite": "ads/icons/play.png", "raycastTarget": False}])


def video_button(root, reward, label, size, font=24, anchor=(0.5, 0.5), pos=(0, 0)):
    """A button that offers a rewarded video for `reward` (the dispatch's identifier)."""
    return obj(root, [rect(anchor, anchor, pos, size, anchor), {"type": "Image", "color": VIDEO},
                      {"type": "AdCaller"},
                      {"type": "Button", "onClick": [{"target": f"/{root}", "op": "ShowRewardedAdWithNo", "arg": reward}]}], [
        obj("Icon", [rect((0, 0.5), (0, 0.5), (size[1] / 2 + 4, 0), (size[1] - 16, size[1] - 16)),
                     {"type": "Image", "sprite": "ads/icons/play.png", "raycastTarget": False}]),
        obj("Label", [rect((0, 0), (1, 1), (size[1] / 2, 0), (-size[1] - 8, 0)),
                      text(label, font, WHITE, True, "MiddleCenter")]),
    ])


def native_panel():
    """The pause panel's native ad: picture, headline, body, install button and the ad-choices logo."""
    root = "Native Ad"
    p = f"/{root}/Panel"
    return obj(root, [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (340, 400)),
                      {"type": "Native_AdsController", "mainImage": f"{p}/Picture", "headline": f"{p}/Headline",
                       "installButton": f"{p}/Install", "text_btn": f"{p}/Install/Label", "adChoice": f"{p}/Ad Choices",
                       "mainBodyText": f"{p}/Body", "nativePanel": p}], [
        obj("Panel", [rect((0, 0), (1, 1)), {"type": "Panel", "color": [0.96, 0.96, 0.97, 1]}], [
            badge(root, (34, -20), (0, 1)),
            obj("Sponsored", [rect((0, 1), (1, 1), (40, -20), (-100, 24)), text("Sponsored", 16, [0.4, 0.42, 0.48, 1])]),
            obj("Ad Choices", [rect((1, 1), (1, 1), (-22, -20), (24, 24)), {"type": "RawImage"}]),
            obj("Picture", [rect((0.5, 1), (0.5, 1), (0, -120), (316, 166)), {"type": "RawImage", "preserveAspect": True}]),
            obj("Headline", [rect((0, 1), (1, 1), (0, -228), (-28, 36)), text("", 26, DARK, True)]),
            obj("Body", [rect((0, 1), (1, 1), (0, -284), (-28, 64)), text("", 18, [0.3, 0.32, 0.38, 1], wrap=True)]),
            obj("Install", [rect((0.5, 0), (0.5, 0), (0, 40), (300, 56)), {"type": "Image", "color": GREEN},
                            {"type": "Button"}], [
                obj("Label", [rect((0, 0), (1, 1)), text("", 24, WHITE, True, "MiddleCenter")])]),
        ]),
    ], active=True)


def promotions():
    """The menu's promotion data, the full-screen promotion's manager and the ad switch download."""
    root = "Promotions"
    tiles = [f"/{root}/Own Strip/Tile {i}" for i in range(1, 6)]
    return obj(root, [
        {"type": "ShowAdsFlag_ServerDownload", "serverUrlForLinks": "/switches.json?t="},
        {"type": "JsonParsing", "ServerUrlForLinks": "/promo/links.json", "ServerUrlForNameAndDescription": "/promo/names.json",
         "Game1UrlWithoutInternet": STORE + "desertrampage", "Game2UrlWithoutInternet": STORE + "frostconvoy",
         "Game3UrlWithoutInternet": STORE + "harbourhavoc", "Game4UrlWithoutInternet": STORE + "canyonsprint",
         "Game5UrlWithoutInternet": STORE + "nightsiege",
         "GameImagesURLs": [f"/promo/tile{i}.png" for i in range(1, 6)], "GameImageArray": tiles,
         "IconObject": f"/{root}/Own Strip", "gameNames": ["", "", "", ""], "gameDescriptions": ["", "", "", ""]},
    ], [obj("Own Strip", [], [obj(f"Tile {i}", [{"type": "Image"}]) for i in range(1, 6)], active=False)])


def promo_strip():
    """The rotating strip: one title at a time in a corner of the menu, with a close button."""
    root = "Promo Strip"
    return obj(root, [rect((1, 0), (1, 0), (-110, 150), (170, 210)),
                      {"type": "CustomNativeAdAutoLoader", "GameImageArray": [f"/{root}/Tiles/Tile {i}" for i in range(1, 6)],
                       "IconObject": f"/{root}/Tiles", "crossButton": f"/{root}/Close", "label": f"/{root}/Label"}], [
        obj("Label", [rect((0, 1), (1, 1), (0, -14), (0, 28)), {"type": "Image", "color": [0, 0, 0, 0.55]}], [
            obj("Text", [rect((0, 0), (1, 1)), text("MORE GAMES", 16, GOLD, True, "MiddleCenter")])], active=False),
        obj("Tiles", [rect((0, 0), (1, 1), (0, -14), (0, -28))], [
            obj(f"Tile {i}", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (164, 164)), {"type": "Image", "preserveAspect": True},
                              {"type": "Button", "onClick": [{"target": f"/{root}", "op": "ShowGame"}]}])
            for i in range(1, 6)], active=False),
        obj("Close", [rect((1, 1), (1, 1), (-4, -40), (34, 34)), {"type": "Image", "color": [0, 0, 0, 0.7]},
                      {"type": "Button", "onClick": [{"target": f"/{root}", "op": "HideIcons"}]}], [
            obj("Label", [rect((0, 0), (1, 1)), text("\u2715", 18, WHITE, True, "MiddleCenter")])], active=False),
    ])


def fullscreen_promo():
    """The full-screen promotion: the promoted title's picture with install and close."""
    root = "Full Screen Promotion"
    return obj(root, [rect((0, 0), (1, 1)),
                      {"type": "ChartboostManager", "serverlink": "/promo/fullscreen.json",
                       "ChartboostImageLink": "/promo/fullscreen1.png", "ChartboostSecondImageLink": "/promo/fullscreen2.png",
                       "ChartboostImage": f"/{root}/Panel/Picture", "ChartboostBg": f"/{root}/Panel"}], [
        obj("Panel", [rect((0, 0), (1, 1)), {"type": "Panel", "color": [0.02, 0.025, 0.04, 0.94]}], [
            # Below the banner's strip at the top, above the install button.
            obj("Picture", [rect((0.5, 0.5), (0.5, 0.5), (0, 14), (940, 528)), {"type": "RawImage", "preserveAspect": True},
                            {"type": "Button", "onClick": [{"target": f"/{root}", "op": "GoToPlayStore"}]}]),
            badge(root, (60, -40), (0, 1)),
            obj("Install", [rect((0.5, 0), (0.5, 0), (0, 62), (320, 76)), {"type": "Image", "color": GREEN},
                            {"type": "Button", "onClick": [{"target": f"/{root}", "op": "GoToPlayStore"}]}], [
                obj("Label", [rect((0, 0), (1, 1)), text("INSTALL FREE", 30, WHITE, True, "MiddleCenter")])]),
            obj("Close Button", [rect((1, 1), (1, 1), (-44, -44), (64, 64)), {"type": "Image", "color": [0, 0, 0, 0.6]},
                                 {"type": "Button", "onClick": [{"target": f"/{root}", "op": "CloseChartBoost"}]}], [
                obj("Label", [rect((0, 0), (1, 1)), text("\u2715", 34, WHITE, True, "MiddleCenter")])]),
        ], active=False),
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
write("ad_services.json", ad_services())
write("interstitial_placement.json", interstitial_placement())
write("video_icon.json", video_icon())
write("skip_level_button.json", video_button("Skip Level Video", 2, "SKIP LEVEL", (300, 64)))
write("recovery_video_button.json", video_button("Repair Video", 5, "REPAIR", (170, 56)))
# The menu's, under the coin balance in the top right corner.
write("free_coins_button.json", video_button("Free Coins Video", 1, "+1000 COINS", (260, 56), anchor=(1, 1),
                                             pos=(-40, -112)))
write("native_panel.json", native_panel())
write("promotions.json", promotions())
write("promo_strip.json", promo_strip())
write("fullscreen_promo.json", fullscreen_promo())
