"""Body recipes to models. A recipe (a dict, see roster.py) gives:

  length, width, clear (underside above the ground), belt (top of the lower body), bevel
  wheel: radius, tyre (width), track (between the tyre centres), front and rear axle z, style, rim colour
  cabin: kind (closed | open | cab | canopy | none), front and back z, height, taper [x, z], slant (z of the roof)
  rear:  trunk | bed | box | engine | deck | tail   (what sits behind the cabin)
  nose:  how far the bonnet drops towards the front (0 flat .. 1 a wedge)
  arches: flare | fender | none
  kit:   extras by name (spoiler, scoop, bullbar, ram, plough, spikes, armour, cage, spare, lightbar, rack,
         stacks, skirts, fins, grate, stripes, sidestripe, exhaust, mudflaps, tank, snorkel, blower, beacon)
  paint, trim, accent: colours; accent is the side's colour (the player's team or the enemies')
  gun, missiles: weapon models and their mounts (see weapons.py)

build_body() returns the parts and a record of the points the vehicle template needs.
"""
from parts import (BLACK, CHROME, DARK, GLASS, HAZARD, HEADLIGHT, STEEL, TAILLIGHT, beam, driver, light, obj, part,
                   shade, wheel)
import weapons

DEFAULTS = {
    "length": 4.2, "width": 1.8, "clear": 0.3, "belt": 0.95, "bevel": 0.07, "nose": 0.4,
    "wheel": {"radius": 0.36, "tyre": 0.32, "track": 1.72, "front": 1.35, "rear": -1.3, "style": "road",
              "rim": [0.7, 0.72, 0.76, 1]},
    "cabin": {"kind": "closed", "front": 0.5, "back": -1.1, "height": 0.5, "taper": [0.84, 0.62], "slant": -0.12},
    "rear": "trunk", "arches": "flare", "kit": [], "trim": [0.14, 0.14, 0.16, 1], "lights": "round",
}


def merged(recipe):
    r = dict(DEFAULTS)
    r.update(recipe)
    for k in ("wheel", "cabin"):
        if recipe.get(k) is not None:
            d = dict(DEFAULTS[k])
            d.update(recipe[k])
            r[k] = d
    return r


class Body:
    def __init__(self, recipe):
        self.r = merged(recipe)
        self.parts = []
        self.panels = []   # names of the parts that dent
        self.roof_y = self.r["belt"]
        self.deck = []     # (x, y, z) spots on top where a weapon can stand, best first
        self.cab_roof = None

    def add(self, p, panel=False):
        self.parts.append(p)
        if panel:
            self.panels.append(p["name"])
        return p

    # ------------------------------------------------------------ the shell
    def shell(self):
        r = self.r
        L, W, clear, belt, bev = r["length"], r["width"], r["clear"], r["belt"], r["bevel"]
        paint, trim = r["paint"], r["trim"]
        h = belt - clear
        # The underside: a dark tray a little inside the body, so the car has a shadow line.
        self.add(part("Underbody", "box", [W - 0.16, 0.14, L - 0.3], [0, clear + 0.02, 0], BLACK, bevel=0.04, spec=0.05))
        nose = r["nose"]
        self.add(part("Body", "box", [W, h, L], [0, clear + h / 2, 0], paint, bevel=bev,
                      taper=[0.97, 1 - 0.06 * (1 + nose)], slant=[0, -0.05 * nose], spec=0.55), panel=True)
        # The bonnet: a panel from the cabin to the nose whose front edge drops by the nose share.
        cab = r["cabin"]
        front = cab["front"] if cab["kind"] != "none" else 0.0
        blen = L / 2 - front - 0.1
        if blen > 0.4 and (r["rear"] != "engine" or r.get("engine_at") == "back") and cab["kind"] != "canopy":
            bh = 0.05 + 0.12 * nose
            self.add(part("Bonnet", "box", [W * 0.92, bh, blen], [0, belt + bh / 2 - 0.01, front + blen / 2 + 0.02],
                          paint, bevel=min(0.04, bh * 0.4), taper=[0.96, max(0.25, 1 - nose * 0.9)],
                          slant=[0, -blen * nose * 0.4], spec=0.6), panel=True)
        # Belt trim along the sides, and a sill below the doors.
        for s, n in ((-1, "L"), (1, "R")):
            self.add(part("Trim " + n, "box", [0.03, 0.05, L * 0.7], [s * W / 2 * 0.985, belt - 0.06, -0.05], trim,
                          spec=0.7, shadows=False))
            self.add(part("Sill " + n, "box", [0.08, 0.1, L * 0.5], [s * (W / 2 - 0.02), clear + 0.04, 0], trim,
                          bevel=0.03, spec=0.3))
        self.bumpers()
        self.lamps()

    def bumpers(self):
        r = self.r
        L, W, clear, trim = r["length"], r["width"], r["clear"], r["trim"]
        kit = r["kit"]
        y = clear + 0.12
        if "bullbar" in kit:
            for s in (-1, 1):
                self.add(part("Bull Bar Post " + ("L" if s < 0 else "R"), "cylinder", [0.07, 0.6, 0.07],
                              [s * W * 0.32, y + 0.25, L / 2 + 0.12], CHROME, seg=8, spec=0.9))
            self.add(part("Bull Bar", "cylinder", [0.08, W * 0.8, 0.08], [0, y + 0.52, L / 2 + 0.12], CHROME,
                          rot=[0, 0, 90], seg=8, spec=0.9))
            self.add(part("Bull Bar Low", "cylinder", [0.08, W * 0.9, 0.08], [0, y, L / 2 + 0.12], CHROME,
                          rot=[0, 0, 90], seg=8, spec=0.9))
        else:
            self.add(part("Bumper Front", "box", [W + 0.04, 0.2, 0.22], [0, y, L / 2 + 0.02], trim, bevel=0.06,
                          spec=0.35))
        self.add(part("Bumper Back", "box", [W + 0.04, 0.2, 0.2], [0, y, -L / 2 - 0.02], trim, bevel=0.06, spec=0.35))
        if "ram" in kit or "plough" in kit:
            wide = "plough" in kit
            self.add(part("Ram", "box", [W + (0.5 if wide else 0.15), 0.5 if wide else 0.36, 0.3],
                          [0, clear + (0.22 if wide else 0.16), L / 2 + 0.22], r.get("ram_color", STEEL), bevel=0.04,
                          taper=[1, 0.35],
                          slant=[0, -0.08], spec=0.8))
            self.add(part("Ram Stripe", "box", [W + (0.5 if wide else 0.15) - 0.1, 0.07, 0.02],
                          [0, clear + 0.12, L / 2 + 0.38], HAZARD, spec=0.3, shadows=False))
        if "spikes" in kit:
            n = 5
            for k in range(n):
                x = (k - (n - 1) / 2) * (W / n)
                self.add(part(f"Spike {k}", "box", [0.14, 0.36, 0.14], [x, clear + 0.2, L / 2 + 0.45], CHROME,
                              rot=[90, 0, 0], taper=[0.02, 0.02], spec=0.95))

    def lamps(self):
        r = self.r
        L, W, belt = r["length"], r["width"], r["belt"]
        y = belt - 0.14
        round_ = r["lights"] == "round"
        HEAD = r.get("headlight", HEADLIGHT)
        for s, n in ((-1, "L"), (1, "R")):
            x = s * (W / 2 - 0.28)
            if round_:
                self.add(part("Headlight " + n, "cylinder", [0.22, 0.06, 0.22], [x, y, L / 2 + 0.005], HEAD,
                              rot=[90, 0, 0], seg=12, emission=1, shadows=False))
            else:
                self.add(light("Headlight " + n, [0.38, 0.1, 0.05], [x, y + 0.02, L / 2 + 0.005], HEAD))
            self.add(light("Taillight " + n, [0.32, 0.12, 0.05], [x, y, -L / 2 - 0.005], TAILLIGHT, 0.9))
        self.add(part("Grille", "box", [W * 0.4, 0.16, 0.04], [0, y, L / 2 + 0.01], BLACK, bevel=0.02, spec=0.6))

    # ------------------------------------------------------------ cabin
    def cabin(self):
        r = self.r
        cab = r["cabin"]
        kind = cab["kind"]
        W, belt, paint = r["width"], r["belt"], r["paint"]
        front, back, h = cab["front"], cab["back"], cab["height"]
        clen = front - back
        zc = (front + back) / 2
        tx, tz = cab["taper"]
        slant = cab["slant"]
        if kind in ("closed", "cab"):
            cw = W * (0.86 if kind == "closed" else 0.94)
            self.add(part("Glass", "box", [cw, h, clen], [0, belt + h / 2, zc], GLASS, bevel=0.04, taper=[tx, tz],
                          slant=[0, slant], spec=1.0))
            rw, rl = cw * tx, clen * tz
            self.add(part("Roof", "box", [rw + 0.06, 0.08, rl + 0.06], [0, belt + h + 0.03, zc + slant], paint,
                          bevel=0.03, spec=0.6), panel=True)
            # Pillars at the cabin's four corners, following its taper and slant, and the mirrors.
            for s, n in ((-1, "L"), (1, "R")):
                for end, zb, tag in ((1, front, "A"), (-1, back, "C")):
                    lo = (s * cw / 2 * 0.97, belt, zb - end * 0.03)
                    hi = (s * rw / 2 * 0.97, belt + h, zc + slant + end * (rl / 2 - 0.03))
                    self.add(beam(f"Pillar {tag} {n}", lo, hi, 0.07, paint))
                self.add(part("Mirror " + n, "box", [0.16, 0.1, 0.08], [s * (cw / 2 + 0.12), belt + 0.12, front - 0.1],
                              paint, bevel=0.025, spec=0.5))
            self.roof_y = belt + h + 0.07
            self.cab_roof = self.roof_y
            self.deck.append((0, self.roof_y, zc + slant))
        elif kind == "canopy":
            self.add(part("Canopy", "sphere", [W * 0.62, h * 2, clen], [0, belt, zc], GLASS, seg=18, spec=1.0))
            self.add(part("Canopy Frame", "box", [0.06, 0.04, clen * 0.9], [0, belt + h * 0.98, zc], r["trim"],
                          spec=0.6, shadows=False))
            self.roof_y = belt + h
            self.deck.append((0, belt + 0.05, back - 0.35))
        elif kind == "open":
            # A low windscreen frame and a dashboard; the driver sits in the open.
            self.add(part("Dash", "box", [W * 0.8, 0.14, 0.3], [0, belt + 0.04, front - 0.1], DARK, bevel=0.04))
            if "nowindscreen" not in r["kit"]:
                self.add(part("Windscreen", "box", [W * 0.78, 0.34, 0.03], [0, belt + 0.22, front], GLASS,
                              rot=[-22, 0, 0], bevel=0.012, spec=1.0))
            self.roof_y = belt + 1.0 if "cage" in r["kit"] else belt + 0.2
        # The driver, seated behind the steering wheel (left-hand drive, on the centre for single seaters).
        if kind != "none":
            x = 0 if (r.get("single") or kind == "canopy") else -W * 0.2
            sy = max(r["clear"] + 0.22, belt - 0.32)
            sz = min(zc + 0.05, front - 0.55) if kind != "canopy" else zc - 0.05
            for p in driver((x, sy, sz), (x, sy + 0.42, sz + 0.48), (x, sy - 0.2, sz + 0.85), r["suit"], r["helmet"]):
                self.add(p)
        self.seat = (0, belt, zc)

    # ------------------------------------------------------------ behind the cabin
    def rear(self):
        r = self.r
        L, W, belt, paint, trim = r["length"], r["width"], r["belt"], r["paint"], r["trim"]
        cab = r["cabin"]
        back = cab["back"] if cab["kind"] != "none" else 0.4
        rlen = back + L / 2
        zc = (back - L / 2) / 2
        kind = r["rear"]
        if kind == "trunk":
            self.add(part("Trunk Lid", "box", [W * 0.9, 0.07, rlen - 0.12], [0, belt + 0.02, zc], paint, bevel=0.03,
                          taper=[0.97, 0.9], spec=0.6), panel=True)
        elif kind == "bed":
            wall = 0.3
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Bed Side " + n, "box", [0.08, wall, rlen - 0.1], [s * (W / 2 - 0.04), belt + wall / 2, zc],
                              paint, bevel=0.025, spec=0.5), panel=True)
                self.add(part("Bed Rail " + n, "box", [0.1, 0.04, rlen - 0.08], [s * (W / 2 - 0.04), belt + wall, zc],
                              trim, spec=0.6))
            self.add(part("Tailgate", "box", [W - 0.02, wall, 0.07], [0, belt + wall / 2, -L / 2 + 0.04], paint,
                          bevel=0.025), panel=True)
            self.add(part("Bed Floor", "box", [W - 0.18, 0.03, rlen - 0.2], [0, belt + 0.015, zc], DARK))
            self.deck.append((0, belt + 0.05, zc))
        elif kind == "box":
            bh = r.get("box_height", 1.1)
            self.add(part("Cargo Box", "box", [W + 0.04, bh, rlen - 0.1], [0, belt + bh / 2, zc - 0.02],
                          r.get("box_color", trim), bevel=0.05, spec=0.35), panel=True)
            self.add(part("Cargo Stripe L", "box", [0.02, 0.14, rlen - 0.3], [-(W / 2 + 0.03), belt + bh * 0.55, zc],
                          r["accent"], spec=0.4, shadows=False))
            self.add(part("Cargo Stripe R", "box", [0.02, 0.14, rlen - 0.3], [W / 2 + 0.03, belt + bh * 0.55, zc],
                          r["accent"], spec=0.4, shadows=False))
            self.deck.insert(0, (0, belt + bh, zc))
            self.roof_y = max(self.roof_y, belt + bh)
        elif kind == "engine":
            # An exposed engine ahead of the cabin: block, blower, intake, and headers down the sides.
            front = cab["front"]
            ez = (front + L / 2) / 2 - 0.05
            if r.get("engine_at") == "back":  # buggies: the engine sits behind the driver
                ez = (back - L / 2) / 2 + 0.05
            self.add(part("Engine Block", "box", [W * 0.5, 0.34, 0.9], [0, belt + 0.17, ez], STEEL, bevel=0.05, spec=0.8))
            self.add(part("Blower", "box", [W * 0.34, 0.2, 0.5], [0, belt + 0.44, ez], CHROME, bevel=0.05, spec=1.0))
            self.add(part("Intake", "box", [W * 0.28, 0.14, 0.24], [0, belt + 0.6, ez + 0.05], BLACK, bevel=0.03,
                          taper=[1, 0.7]))
            for s, n in ((-1, "L"), (1, "R")):
                for k in range(3):
                    self.add(part(f"Header {n}{k}", "cylinder", [0.07, 0.34, 0.07],
                                  [s * (W * 0.27), belt + 0.1, ez - 0.25 + k * 0.25], CHROME, rot=[0, 0, s * 60],
                                  seg=8, spec=0.9))
            if r.get("engine_at") != "back":
                self.add(part("Trunk Lid", "box", [W * 0.9, 0.07, rlen - 0.12], [0, belt + 0.02, zc], paint, bevel=0.03,
                              spec=0.6), panel=True)
        elif kind == "deck":
            # Armoured hull: a sloped engine deck with grilles.
            self.add(part("Engine Deck", "box", [W * 0.94, 0.22, rlen - 0.1], [0, belt + 0.1, zc], paint, bevel=0.05,
                          taper=[0.9, 0.8], slant=[0, 0.05], spec=0.4), panel=True)
            for k in range(3):
                self.add(part(f"Deck Grille {k}", "box", [W * 0.5, 0.02, 0.08], [0, belt + 0.22, zc - 0.3 + k * 0.2],
                              BLACK, shadows=False))
            self.deck.append((0, belt + 0.22, zc))
        elif kind == "tail":
            # A tapering tail (single seaters, racers).
            self.add(part("Tail", "box", [W * 0.7, 0.3, rlen - 0.1], [0, belt + 0.12, zc], paint, bevel=0.06,
                          taper=[0.6, 0.5], slant=[0, -0.2], spec=0.6), panel=True)
            self.deck.append((0, belt + 0.3, zc + 0.3))

    # ------------------------------------------------------------ wheels and arches
    def wheels(self):
        r = self.r
        w = r["wheel"]
        R, tyre, track = w["radius"], w["tyre"], w["track"]
        names = (("Wheel FL", -1, w["front"]), ("Wheel FR", 1, w["front"]), ("Wheel BL", -1, w["rear"]),
                 ("Wheel BR", 1, w["rear"]))
        for name, s, z in names:
            self.add(wheel(name, [s * track / 2, R, z], R, tyre, w["rim"], w["style"], s))
        arches = r["arches"]
        if arches == "none":
            return
        for name, s, z in names:
            n = name.split()[1]
            if arches == "flare":
                self.add(part("Arch " + n, "box", [tyre + 0.14, 0.16, 2 * R * 1.25],
                              [s * track / 2, 2 * R + 0.1, z], r["paint"], bevel=0.05, taper=[0.9, 0.7], spec=0.55),
                         panel=True)
            else:  # fender: a thin mudguard following the tyre
                self.add(part("Fender " + n, "box", [tyre + 0.06, 0.05, 2 * R * 0.85], [s * track / 2, 2 * R + 0.06, z],
                              r["trim"], bevel=0.02, taper=[0.9, 0.6], spec=0.4))
            if "mudflaps" in r["kit"] and z < 0:
                self.add(part("Mudflap " + n, "box", [tyre, 0.32, 0.02], [s * track / 2, R * 0.65, z - R - 0.08], BLACK))

    # ------------------------------------------------------------ the kit
    def kit(self):
        r = self.r
        L, W, belt, clear, paint, trim, accent = (r["length"], r["width"], r["belt"], r["clear"], r["paint"],
                                                  r["trim"], r["accent"])
        kit = r["kit"]
        cab = r["cabin"]
        if "stripes" in kit:  # twin racing stripes over bonnet and roof in the side's colour
            for s in (-1, 1):
                self.add(part("Stripe " + ("L" if s < 0 else "R"), "box", [0.13, 0.012, L * 0.42],
                              [s * 0.14, belt + 0.06 + 0.12 * r["nose"] * 0.5, cab["front"] + L * 0.2], accent,
                              spec=0.5, shadows=False))
        if "sidestripe" in kit:
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Side Stripe " + n, "box", [0.015, 0.1, L * 0.8], [s * (r["width"] / 2 + 0.005),
                              clear + (belt - clear) * 0.55, 0], accent, spec=0.4, shadows=False))
        if "spoiler" in kit:
            y = belt + r.get("spoiler_height", 0.35)
            self.add(part("Wing", "box", [W * 0.95, 0.05, 0.36], [0, y, -L / 2 + 0.25], trim, bevel=0.02,
                          rot=[-8, 0, 0], spec=0.6))
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Wing Strut " + n, "box", [0.05, y - belt, 0.14], [s * W * 0.3, (y + belt) / 2,
                              -L / 2 + 0.25], trim))
                self.add(part("Wing Plate " + n, "box", [0.03, 0.2, 0.42], [s * W * 0.475, y + 0.03, -L / 2 + 0.25],
                              accent, spec=0.5))
        if "scoop" in kit:
            self.add(part("Scoop", "box", [0.5, 0.14, 0.6], [0, belt + 0.08 + 0.1 * r["nose"], cab["front"] + 0.55], trim,
                          bevel=0.03, taper=[0.9, 0.6], slant=[0, -0.1], spec=0.6))
        if "armour" in kit:
            h = belt - clear - 0.1
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Armour " + n, "box", [0.06, h, L * 0.55], [s * (W / 2 + 0.03), clear + 0.05 + h / 2, -0.05],
                              STEEL, bevel=0.02, spec=0.75), panel=True)
                for k in range(3):
                    self.add(part(f"Armour Bolt {n}{k}", "cylinder", [0.05, 0.02, 0.05],
                                  [s * (W / 2 + 0.065), clear + 0.05 + h * 0.8, -0.05 + (k - 1) * L * 0.22], CHROME,
                                  rot=[0, 0, 90], seg=6, shadows=False))
        if "grate" in kit and cab["kind"] in ("closed", "cab"):
            for k in range(4):
                self.add(part(f"Grate {k}", "box", [0.04, cab["height"] * 0.9, 0.04],
                              [(k - 1.5) * W * 0.2, belt + cab["height"] / 2, cab["front"] - 0.05], DARK,
                              rot=[-30, 0, 0]))
        if "cage" in kit:
            top = belt + 0.95
            zf, zb = cab["front"] - 0.1, cab["back"] + 0.1
            for s, n in ((-1, "L"), (1, "R")):
                x = s * W * 0.4
                self.add(part("Cage Post " + n, "box", [0.07, top - belt, 0.07], [x, (top + belt) / 2, zb], accent, bevel=0.02,
                              spec=0.6))
                self.add(part("Cage Front " + n, "box", [0.07, 0.07, math.hypot(zf - zb, 0.5) + 0.1],
                              [x, top - 0.22, (zf + zb) / 2 + 0.1], accent, rot=[math.degrees(math.atan2(0.5, zf - zb)), 0, 0],
                              bevel=0.02, spec=0.6))
                self.add(part("Cage Back " + n, "box", [0.07, 0.07, 1.0], [x, top - 0.45, zb - 0.4], accent,
                              rot=[-50, 0, 0], bevel=0.02, spec=0.6))
            self.add(part("Cage Top", "box", [W * 0.8 + 0.07, 0.07, 0.07], [0, top, zb], accent, bevel=0.02, spec=0.6))
            self.deck.insert(0, (0, top + 0.04, zb))
        if "lightbar" in kit:
            y = self.roof_y + 0.08
            z = cab["front"] - 0.15 if cab["kind"] != "open" else cab["back"] + 0.1
            self.add(part("Light Bar", "box", [W * 0.7, 0.1, 0.12], [0, y, z], DARK, bevel=0.03))
            for k in range(4):
                self.add(light(f"Lamp {k}", [0.13, 0.08, 0.04], [(k - 1.5) * W * 0.16, y, z + 0.07], HEADLIGHT))
        if "beacon" in kit:  # a rotating-light pod in the side's colour
            self.add(part("Beacon", "cylinder", [0.18, 0.12, 0.18], [0, self.roof_y + 0.06, r["cabin"]["back"] + 0.25],
                          accent, emission=0.8, seg=10, shadows=False))
        if "spare" in kit:
            R = r["wheel"]["radius"]
            self.add(part("Spare Tyre", "cylinder", [2 * R * 0.9, 0.24, 2 * R * 0.9], [0, belt + 0.05, -L / 2 - 0.16],
                          BLACK, rot=[90, 0, 0], bevel=0.05, seg=16, spec=0.05))
            self.add(part("Spare Rim", "cylinder", [2 * R * 0.55, 0.26, 2 * R * 0.55], [0, belt + 0.05, -L / 2 - 0.16],
                          r["wheel"]["rim"], rot=[90, 0, 0], seg=12, spec=0.7))
        if "rack" in kit and cab["kind"] in ("closed", "cab"):
            y = self.roof_y + 0.06
            zc = cab["back"] + (cab["front"] - cab["back"]) * 0.4
            for s in (-1, 1):
                self.add(part("Rack Rail " + ("L" if s < 0 else "R"), "box", [0.05, 0.06, 1.2], [s * W * 0.33, y, zc],
                              DARK))
            self.add(part("Rack Crate", "box", [0.6, 0.26, 0.5], [0.15, y + 0.16, zc - 0.2], [0.55, 0.4, 0.22, 1],
                          bevel=0.03))
            self.add(part("Jerrycan", "box", [0.18, 0.3, 0.36], [-0.35, y + 0.18, zc - 0.25], [0.3, 0.42, 0.22, 1],
                          bevel=0.03))
        if "stacks" in kit:
            zb = cab["back"] - 0.1
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Stack " + n, "cylinder", [0.12, 1.3, 0.12], [s * (W / 2 - 0.12), belt + 0.6, zb], CHROME,
                              seg=10, spec=0.95))
                self.add(part("Stack Cap " + n, "cylinder", [0.15, 0.05, 0.15], [s * (W / 2 - 0.12), belt + 1.26, zb],
                              BLACK, seg=10))
        if "exhaust" in kit or r["rear"] in ("trunk", "tail"):
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Exhaust " + n, "cylinder", [0.1, 0.25, 0.1], [s * W * 0.3, clear + 0.07, -L / 2 - 0.05],
                              CHROME, rot=[90, 0, 0], seg=10, spec=0.9))
        if "sidepipes" in kit:
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Side Pipe " + n, "cylinder", [0.11, L * 0.45, 0.11], [s * (W / 2 + 0.06), clear + 0.06,
                              -0.2], CHROME, rot=[90, 0, 0], seg=10, spec=0.95))
        if "skirts" in kit:
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Skirt " + n, "box", [0.06, 0.14, L * 0.5], [s * (W / 2 + 0.02), clear + 0.04, 0], accent,
                              bevel=0.02, spec=0.5))
        if "fins" in kit:
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Fin " + n, "box", [0.05, 0.4, 0.7], [s * W * 0.42, belt + 0.15, -L / 2 + 0.4], paint,
                              taper=[1, 0.3], slant=[0, -0.25], spec=0.6))
        if "snorkel" in kit:
            self.add(part("Snorkel", "box", [0.1, 0.9, 0.12], [W / 2 + 0.05, belt + 0.3, cab["front"] - 0.05], BLACK,
                          bevel=0.03))
        if "tank" in kit:
            self.add(part("Fuel Tank", "cylinder", [0.5, 0.9, 0.5], [0, belt + 0.3, -L / 2 + 0.5], STEEL, rot=[0, 0, 90],
                          bevel=0.05, seg=14, spec=0.7))
            self.add(part("Tank Band", "cylinder", [0.52, 0.1, 0.52], [0, belt + 0.3, -L / 2 + 0.5], HAZARD,
                          rot=[0, 0, 90], seg=14, spec=0.3))
        if "horns" in kit:  # a boss's crown: two great horns on the roof
            for s, n in ((-1, "L"), (1, "R")):
                self.add(part("Horn " + n, "box", [0.22, 0.9, 0.22], [s * W * 0.3, (self.cab_roof or self.roof_y) + 0.35,
                              cab["front"] - 0.3],
                              [0.9, 0.88, 0.8, 1], rot=[-25, 0, s * -28], taper=[0.05, 0.05], spec=0.5))
        if "skull" in kit:  # the enemies' emblem on the bonnet
            self.add(part("Emblem", "sphere", [0.34, 0.05, 0.34], [0, belt + 0.07 + 0.06 * r["nose"], cab["front"] + 0.6],
                          accent, seg=12, spec=0.6, shadows=False))

    def build(self):
        self.shell()
        self.cabin()
        self.rear()
        self.wheels()
        self.kit()
        self.weapon_parts = weapons.mount(self)
        return self


import math  # noqa: E402  (used by the kit above)


def build_body(recipe):
    return Body(recipe).build()
