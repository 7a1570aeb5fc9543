#!/usr/bin/env python3
"""Draws the pictures of the house ads (content/ads/house/images) and of the demo ad server's ads and
promotions (content/adserver): our own art, from the game's shapes and palettes. Run from this folder:
python3 make_ad_art.py  (a minute or two)."""
import math
import os
import random

from ad_art import Canvas, rgba, car, blast, missile, darker

HOUSE = "house/images"
SERVER = "../adserver"


def desert(c, w, h, t=0.0, with_fight=True):
    """Warm ochres with teal shadows: a buggy races an enemy along a desert road."""
    c.vgradient([(0, rgba("ff8a3d")), (0.45, rgba("ffc574")), (0.62, rgba("ffe2a8"))], 0, h * 0.62)
    sx, sy = w * 0.72, h * 0.36
    for k, a in ((3.2, 40), (2.2, 60), (1.5, 90)):
        c.circle(sx, sy, h * 0.08 * k, rgba("fff0c0", a))
    c.circle(sx, sy, h * 0.09, rgba("fff8e0"))
    c.ridge(h * 0.55, h * 0.06, 2.0, 0.3 + t * 0.2, rgba("d9935a"))
    c.ridge(h * 0.6, h * 0.05, 3.0, 1.1 + t * 0.5, rgba("c07848"))
    c.ridge(h * 0.66, h * 0.04, 4.0, 2.0 + t * 1.0, rgba("5f8f8c"))  # teal shade of the near dunes
    c.rect(0, h * 0.68, w, h, rgba("e2a86a"))
    # The road: dark asphalt with a dashed yellow line that runs past.
    c.polygon([(0, h * 0.74), (w, h * 0.72), (w, h * 0.9), (0, h * 0.93)], rgba("3b3e45"))
    c.polygon([(0, h * 0.93), (w, h * 0.9), (w, h * 0.915), (0, h * 0.945)], rgba("2c2e33"))
    dash, gap = w * 0.08, w * 0.06
    off = -(t * w * 0.9) % (dash + gap)
    x = off - (dash + gap)
    while x < w:
        y0 = h * (0.83 - 0.02 * x / w)
        c.polygon([(x, y0 - h * 0.006), (x + dash, y0 - h * 0.006 - h * 0.02 * dash / w),
                   (x + dash, y0 + h * 0.006 - h * 0.02 * dash / w), (x, y0 + h * 0.006)], rgba("ffd23a"))
        x += dash + gap
    # Rocks by the road, passing faster than the dunes.
    rnd = random.Random(7)
    for i in range(7):
        rx = (rnd.random() * w * 1.4 - t * w * 1.2) % (w * 1.4) - w * 0.2
        ry = h * (0.96 + rnd.random() * 0.03)
        rs = h * (0.03 + rnd.random() * 0.03)
        c.polygon([(rx - rs, ry), (rx - rs * 0.6, ry - rs * 0.9), (rx + rs * 0.4, ry - rs), (rx + rs, ry)], rgba("8d5a3a"))
    if with_fight:
        bob = math.sin(t * 40) * h * 0.004
        for i in range(5):  # speed lines behind the buggy
            ly = h * (0.7 + i * 0.03)
            c.rect(w * 0.02, ly, w * (0.12 + 0.05 * (i % 3)), ly + h * 0.004, rgba("ffffff", 110))
        car(c, w * 0.34, h * 0.86 + bob, w * 0.3, rgba("1f8fbf"), rgba("176f95"), wheel_turn=-t * 30, kind="buggy")
        car(c, w * 0.8, h * 0.8, w * 0.2, rgba("c9302c"), rgba("8e1f1c"), wheel_turn=-t * 25, kind="truck")
        c.polygon([(w * 0.8 - 8, h * 0.54), (w * 0.8 + 8, h * 0.54), (w * 0.8, h * 0.56)], rgba("ff3b30"))


def snow(c, w, h, t=0.0):
    """Cold blues with orange lights: a truck convoy at night."""
    c.vgradient([(0, rgba("0d1a3a")), (0.7, rgba("2b4a7e"))], 0, h * 0.6)
    rnd = random.Random(3)
    for i in range(60):
        c.circle(rnd.random() * w, rnd.random() * h * 0.5, h * 0.002 * (1 + rnd.random() * 2), rgba("ffffff", 200))
    c.ridge(h * 0.5, h * 0.1, 1.5, 0.7, rgba("6d89b8"))
    c.ridge(h * 0.6, h * 0.06, 2.5, 2.0, rgba("a9c1e4"))
    c.rect(0, h * 0.66, w, h, rgba("dde8f7"))
    c.polygon([(0, h * 0.76), (w, h * 0.73), (w, h * 0.9), (0, h * 0.94)], rgba("5c6b80"))
    for i in range(5):  # lamp posts with warm light pools
        lx = w * (0.08 + i * 0.22)
        c.polygon([(lx + math.cos(a) * w * 0.07, h * 0.78 + math.sin(a) * h * 0.025)  # a warm pool on the road
                   for a in [2 * math.pi * k / 32 for k in range(32)]], rgba("ffb45a", 60))
        c.rect(lx - 3, h * 0.45, lx + 3, h * 0.74, rgba("20242c"))
        c.circle(lx, h * 0.45, h * 0.018, rgba("ffc36b"))
        c.circle(lx, h * 0.45, h * 0.05, rgba("ffb050", 70))
    c.polygon([(w * 0.62, h * 0.77), (w * 0.98, h * 0.62), (w * 0.98, h * 0.9)], rgba("fff2a8", 70))  # headlights
    car(c, w * 0.45, h * 0.88, w * 0.34, rgba("e07b22"), rgba("a9561a"), kind="truck")
    blast(c, w * 0.12, h * 0.7, h * 0.13)
    for i in range(120):  # falling snow
        c.circle(rnd.random() * w, (rnd.random() * h + t * h * 0.5) % h, h * 0.003, rgba("ffffff", 170))


def harbour(c, w, h):
    """Rust and hazard yellow: cranes and containers on the docks."""
    c.vgradient([(0, rgba("6f8fa8")), (1, rgba("d6c7a8"))], 0, h * 0.65)
    for i, col in enumerate(("8f3b1f", "b5531f", "5a6e3a", "2f4f6f", "b5531f")):
        x0 = w * (0.05 + i * 0.19)
        c.rect(x0, h * (0.42 - (i % 2) * 0.1), x0 + w * 0.17, h * 0.65, rgba(col))
        for k in range(6):
            xx = x0 + w * 0.17 * k / 6
            c.rect(xx, h * (0.42 - (i % 2) * 0.1), xx + 3, h * 0.65, darker(rgba(col), 0.7))
    c.rect(w * 0.7, h * 0.05, w * 0.73, h * 0.65, rgba("e0b020"))  # crane
    c.rect(w * 0.4, h * 0.05, w * 0.98, h * 0.09, rgba("e0b020"))
    c.rect(w * 0.5, h * 0.09, w * 0.505, h * 0.3, rgba("30343a"))
    c.rect(0, h * 0.65, w, h, rgba("5b5e63"))
    stripe = w * 0.05
    for i in range(int(w / stripe) + 2):  # hazard stripes along the quay
        x = i * stripe
        c.polygon([(x, h * 0.65), (x + stripe * 0.5, h * 0.65), (x + stripe * 0.5 - h * 0.05, h * 0.7),
                   (x - h * 0.05, h * 0.7)], rgba("f2c21b"))
    car(c, w * 0.35, h * 0.93, w * 0.32, rgba("2e9c5a"), rgba("1f6e40"), kind="buggy")
    blast(c, w * 0.8, h * 0.8, h * 0.16)


def icon(path, draw, size=256, bg=("1f8fbf", "0d3d5c")):
    c = Canvas(size, size)
    c.rounded(0, 0, size, size, size * 0.18, rgba(bg[1]))
    sub = Canvas(size, size)
    sub.vgradient([(0, rgba(bg[0])), (1, rgba(bg[1]))])
    draw(sub, size, size)
    # Keep the drawing inside the rounded square.
    mask = Canvas(size, size)
    mask.rounded(0, 0, size, size, size * 0.18, rgba("ffffff"))
    for i in range(3, len(c.px), 4):
        if mask.px[i]:
            c.px[i - 3:i + 1] = sub.px[i - 3:i - 0] + bytes([255])
        else:
            c.px[i - 3:i + 1] = b"\0\0\0\0"
    c.write(path)


def ad_choices(path):
    c = Canvas(32, 32)
    c.rounded(0, 0, 32, 32, 6, rgba("ffffff", 230))
    c.polygon([(8, 7), (26, 16), (8, 25)], rgba("1e88e5"))
    c.rect(14, 12, 17, 21, rgba("ffffff"))
    c.circle(15.5, 9.5, 1.8, rgba("ffffff"))
    c.write(path)


def play_icon(path, size=64):
    """The video sign on rewarded buttons: a white play triangle in a ring."""
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size * 0.47, rgba("ffffff"))
    c.circle(size / 2, size / 2, size * 0.39, rgba("000000", 0))
    inner = Canvas(size, size)
    inner.circle(size / 2, size / 2, size * 0.39, rgba("ffffff"))
    for i in range(3, len(c.px), 4):  # cut the ring's middle out
        if inner.px[i]:
            c.px[i - 3:i + 1] = b"\0\0\0\0"
    c.polygon([(size * 0.4, size * 0.3), (size * 0.72, size * 0.5), (size * 0.4, size * 0.7)], rgba("ffffff"))
    c.write(path)


def picture(path, w, h, draw, **kw):
    c = Canvas(w, h)
    draw(c, w, h, **kw)
    c.write(path)


def main():
    os.makedirs(HOUSE, exist_ok=True)
    os.makedirs(SERVER + "/images", exist_ok=True)
    os.makedirs(SERVER + "/promo", exist_ok=True)
    ad_choices(HOUSE + "/adchoices.png")
    os.makedirs("icons", exist_ok=True)
    play_icon("icons/play.png")
    ad_choices(SERVER + "/images/adchoices.png")
    picture(HOUSE + "/desert_rampage.png", 1280, 570, desert, t=0.0)
    picture(HOUSE + "/frost_convoy.png", 1280, 570, snow)
    picture(HOUSE + "/harbour_havoc.png", 600, 314, harbour)
    icon(HOUSE + "/desert_rampage_icon.png", lambda c, w, h: desert(c, w, h, 0.0), 128)
    icon(HOUSE + "/frost_convoy_icon.png", lambda c, w, h: snow(c, w, h), 128, ("2b4a7e", "0d1a3a"))
    # The rewarded video: two seconds of the race at 8 frames a second, the enemy blown up at the end.
    os.makedirs(HOUSE + "/video", exist_ok=True)
    for f in range(16):
        t = f / 16
        def frame(c, w, h, t=t, f=f):
            desert(c, w, h, t)
            if 4 <= f < 12:
                missile(c, w * (0.45 + (f - 4) * 0.045), h * (0.7 + (f - 4) * 0.008), w * 0.03)
            if f >= 12:
                blast(c, w * 0.8, h * 0.72, h * 0.18 * (0.6 + 0.2 * (f - 12)))
        picture(f"{HOUSE}/video/race_{f:02d}.png", 640, 360, frame)
    # The demo server's own ads and the publisher's other titles.
    picture(SERVER + "/images/harbour_havoc_wide.png", 1280, 570, harbour)
    picture(SERVER + "/images/frost_convoy_native.png", 600, 314, snow)
    os.makedirs(SERVER + "/images/video", exist_ok=True)
    for f in range(8):
        picture(f"{SERVER}/images/video/convoy_{f:02d}.png", 640, 360, snow, t=f / 8)
    icon(SERVER + "/images/harbour_havoc_icon.png", harbour, 128, ("d6c7a8", "6f8fa8"))
    tiles = [("desert_rampage", desert, ("ff8a3d", "c07848")), ("frost_convoy", snow, ("2b4a7e", "0d1a3a")),
             ("harbour_havoc", harbour, ("d6c7a8", "6f8fa8")),
             ("canyon_sprint", lambda c, w, h: desert(c, w, h, 0.5, False), ("e2a86a", "8d5a3a")),
             ("night_siege", snow, ("0d1a3a", "000000"))]
    for i, (name, draw, bg) in enumerate(tiles, 1):
        icon(f"{SERVER}/promo/tile{i}.png", draw, 256, bg)
    picture(SERVER + "/promo/fullscreen1.png", 1280, 720, snow)
    picture(SERVER + "/promo/fullscreen2.png", 1280, 720, harbour)


if __name__ == "__main__":
    main()
