#!/usr/bin/env python3
"""The 22 level thumbnails: a round slide of each arena, tinted by its world,
showing the arena itself: its walls and objects, read from the authored
arena (data/arenas/<name>.json). An arena not authored yet shows a
miniature of what will make it what it is."""

import json
import math
import os
import sys

from svglib import (GREEN, TEXT, WALL, WHITE, Svg, blob, circle, darken, family_main, group, lighten, mini_debris,
                    mini_drone, mini_graviton, mini_microbe, mini_trap, mini_zone, path, poly_d, polar, regular,
                    rng_for, smooth_open)

N = 192
C = 96
R = 88

WORLD_TINT = {
    "tutorial": (244, 230, 238),
    "fuyamata": (232, 220, 244),
    "hizuraku": (246, 220, 218),
    "solumeri": (218, 230, 248),
    "optiberi": (220, 242, 230),
}


def wall(d, width=7.0):
    return group([path(d, fill="none", stroke=darken(WALL, 0.35), stroke_width=width + 3, stroke_linecap="round",
                       stroke_linejoin="round"),
                  path(d, fill="none", stroke=lighten(WALL, 0.25), stroke_width=width, stroke_linecap="round",
                       stroke_linejoin="round")])


def dotted(d, colour=TEXT):
    return path(d, fill="none", stroke=colour, stroke_width=3.5, stroke_dasharray="2 7", stroke_linecap="round",
                opacity=0.7)


def thumbnail(world, draw):
    def make():
        s = Svg(N)
        tint = WORLD_TINT[world]
        s.add(circle(C, C, R, fill=s.radial([(0, lighten(tint, 0.5)), (0.8, tint), (1, darken(tint, 0.08))])))
        rng = rng_for(world)
        clip = s.clip(circle(C, C, R))
        cells = []
        for _ in range(7):
            x, y = rng.random() * N, rng.random() * N
            cells.append(path(blob(x, y, 14 + rng.random() * 16, 0.2, 7, rng), fill=darken(tint, 0.12), opacity=0.35))
        s.add(group(cells, clip_path=clip))
        body = Svg(N)
        body._ids = 100          # keep gradient ids apart from the slide's
        draw(body)
        s.defs.extend(body.defs)
        s.add(group(body.body, clip_path=clip))
        s.add(circle(C, C, R, fill="none", stroke=TEXT, stroke_width=5.0))
        s.add(path("M40,52 A70,70 0 0 1 92,24", fill="none", stroke=WHITE, stroke_width=5.0, stroke_linecap="round",
                   opacity=0.55))
        return s.text()
    return make


def basics(s):
    s.add(dotted(smooth_open([(30, 140), (60, 120), (80, 132), (110, 100), (120, 90)])))
    s.add(mini_microbe(s, 130, 80, 24, -40))


def advanced(s):
    s.add(mini_graviton(s, 62, 70, 24))
    s.add(mini_debris(s, 128, 126, 20, rng=rng_for("adv")))
    s.add(mini_microbe(s, 118, 62, 16, -150))


def infect_tut(s):
    s.add(mini_zone(s, C, C, 60, rng=rng_for("t3")))
    s.add(mini_microbe(s, 74, 120, 18, -30))


def survival_tut(s):
    s.add(mini_microbe(s, C, C, 20, 20))
    for i in range(4):
        x, y = polar(C, C, 58, math.pi / 4 + i * math.pi / 2)
        s.add(mini_drone(s, x, y, 12))


def random_1(s):
    rng = rng_for("random_1")
    for x, y, r in ((62, 64, 24), (128, 80, 18), (88, 132, 20)):
        s.add(mini_zone(s, x, y, r, rng=rng))
    for x, y in ((140, 136), (48, 116)):
        s.add(mini_debris(s, x, y, 11, rng=rng))
    s.add(mini_drone(s, 120, 40, 9))


def graviton_slalom(s):
    pts = [(36, 150), (70, 118), (60, 86), (104, 78), (118, 48), (156, 40)]
    s.add(dotted(smooth_open(pts)))
    for x, y in ((44, 96), (96, 112), (82, 48), (140, 82)):
        s.add(mini_graviton(s, x, y, 14))
    s.add(mini_microbe(s, 42, 148, 12, -40))


def megahex(s):
    r = 22
    centres = [(C, C)] + [polar(C, C, r * math.sqrt(3), math.pi / 6 + i * math.pi / 3) for i in range(6)]
    for x, y in centres:
        s.add(path(poly_d(regular(x, y, r * 0.97, 6)), fill=lighten(WALL, 0.55), stroke=darken(WALL, 0.3),
                   stroke_width=3.5, stroke_linejoin="round"))
    s.add(mini_zone(s, C, C, 14, rng=rng_for("hex")))


def spiral(s):
    pts = []
    for i in range(60):
        t = i / 59.0
        a = t * 4.2 * math.pi
        r = 8 + 70 * t
        pts.append(polar(C, C, r, a))
    s.add(wall(smooth_open(pts), 6.0))
    s.add(mini_zone(s, C, C, 14, rng=rng_for("spiral")))


def barrier(s):
    s.add(wall("M36,30 L84,80 M108,104 L156,150", 8.0))
    for x, y in ((36, 30), (84, 80), (108, 104), (156, 150)):
        s.add(circle(x, y, 7, fill=darken(WALL, 0.3)))
    s.add(mini_zone(s, 136, 62, 24, rng=rng_for("barrier")))
    s.add(mini_microbe(s, 58, 130, 15, 45))


def race(s):
    track = "M50,96 C50,56 142,56 142,96 C142,136 50,136 50,96 Z"
    outer = "M24,96 C24,30 168,30 168,96 C168,162 24,162 24,96 Z"
    s.add(wall(outer, 6.0))
    s.add(wall("M62,96 C62,74 130,74 130,96 C130,118 62,118 62,96 Z", 6.0))
    s.add(dotted(track))
    s.add(mini_microbe(s, 96, 134, 11, 180))
    s.add(path("M130,50 L146,58 L132,68", fill="none", stroke=GREEN, stroke_width=5.0, stroke_linecap="round"))


def race_loopy(s):
    d = "M96,96 C130,50 170,70 160,100 C150,130 120,120 96,96 C72,72 42,62 32,92 C22,122 62,142 96,96 Z"
    s.add(wall(d, 12.0))
    s.add(path(d, fill="none", stroke=WHITE, stroke_width=2.5, stroke_dasharray="6 6", opacity=0.8))
    s.add(mini_microbe(s, 140, 72, 11, 20))


def neuron_network(s):
    nodes = [(50, 58), (118, 44), (148, 104), (90, 104), (56, 140), (120, 150)]
    links = [(0, 1), (1, 2), (0, 3), (3, 2), (3, 4), (4, 5), (5, 2), (1, 3)]
    s.add(path("".join("M%d,%d L%d,%d" % (nodes[a] + nodes[b]) for a, b in links), stroke=(80, 90, 200),
               stroke_width=4.0, opacity=0.8))
    for x, y in nodes:
        s.add(circle(x, y, 10, fill=(90, 100, 230), stroke=(30, 30, 120), stroke_width=3.0))
        s.add(circle(x - 3, y - 3, 3, fill=WHITE, opacity=0.8))


def hell(s):
    s.add(circle(C, C, R, fill=(120, 20, 40), opacity=0.25))
    for k, r in enumerate((26, 50, 74)):
        s.add(circle(C, C, r, fill="none", stroke=(200, 30, 50), stroke_width=3.0, opacity=0.6))
        n = 4 + k * 3
        for i in range(n):
            x, y = polar(C, C, r, 2 * math.pi * i / n + k * 0.3)
            s.add(mini_debris(s, x, y, 6, spiky=True, rng=rng_for("hell%d%d" % (k, i))))
    s.add(mini_zone(s, C, C, 12, rng=rng_for("hellz")))


def ping_pong(s):
    s.add(wall("M36,40 L36,152 M156,40 L156,152", 9.0))
    s.add(dotted("M48,60 L144,92 L48,124 L144,156"))
    s.add(mini_drone(s, 144, 92, 11))
    s.add(mini_microbe(s, 90, 50, 12, 0))


def waves(count):
    def draw(s):
        s.add(mini_microbe(s, C, C, 16, 30))
        for k in range(count):
            r = 48 + k * 26
            n = 7 + k * 3
            for i in range(n):
                x, y = polar(C, C, r, 2 * math.pi * i / n + k * 0.2)
                s.add(mini_drone(s, x, y, 8 - k))
    return draw


def infect_waves(s):
    s.add(mini_zone(s, C, C, 34, rng=rng_for("iw")))
    for i in range(9):
        x, y = polar(C, C, 66, 2 * math.pi * i / 9)
        s.add(mini_drone(s, x, y, 8))


def heart(s):
    d = ("M96,160 C56,132 30,108 30,76 C30,52 46,36 66,36 C80,36 90,44 96,56 C102,44 112,36 126,36 "
         "C146,36 162,52 162,76 C162,108 136,132 96,160 Z")
    s.add(wall(d, 7.0))
    s.add(mini_microbe(s, 96, 92, 16, 60))
    s.add(mini_drone(s, 64, 72, 8))
    s.add(mini_drone(s, 128, 72, 8))


def uncertainty(s):
    rng = rng_for("fog")
    for _ in range(5):
        x, y = 40 + rng.random() * 112, 40 + rng.random() * 112
        s.add(path(blob(x, y, 22 + rng.random() * 10, 0.2, 8, rng), fill=WHITE, opacity=0.45))
    for x, y, r, kind in ((64, 72, 11, "dot"), (130, 112, 11, "hunter"), (108, 52, 9, "dot"), (70, 134, 9, "mine")):
        s.add(mini_drone(s, x, y, r, kind))
    # the drifting fog half hides them
    for _ in range(4):
        x, y = 40 + rng.random() * 112, 40 + rng.random() * 112
        s.add(path(blob(x, y, 18 + rng.random() * 10, 0.25, 8, rng), fill=WHITE, opacity=0.5))


def traps(s):
    for x, y, r in ((62, 70, 22), (128, 64, 18), (98, 128, 24)):
        s.add(mini_trap(s, x, y, r))


def repulsive(s):
    for r, op in ((22, 0.9), (40, 0.6), (58, 0.35)):
        s.add(circle(C, C, r, fill="none", stroke=(150, 170, 250), stroke_width=5.0, opacity=op))
    s.add(mini_microbe(s, C, C, 13, 0, "slow"))
    for i in range(5):
        a = 2 * math.pi * i / 5 + 0.4
        x, y = polar(C, C, 76, a)
        s.add(mini_drone(s, x, y, 8))


def degenerating(s):
    rng = rng_for("degenerating")
    r = 19
    for q in range(-2, 3):
        for p in range(-2, 3):
            x = C + r * 1.75 * (p + q / 2.0)
            y = C + r * 1.52 * q
            if math.hypot(x - C, y - C) > 80:
                continue
            op = 0.95 - rng.random() * 0.8
            s.add(path(poly_d(regular(x, y, r * 0.9 - rng.random() * 4, 6, math.pi / 6)), fill=lighten(WALL, 0.5),
                       stroke=darken(WALL, 0.3), stroke_width=3.0, opacity=op, stroke_linejoin="round"))
    s.add(path("M70,60 L84,80 L78,96 M120,110 L110,126 L118,140", fill="none", stroke=darken(WALL, 0.5),
               stroke_width=3.0, stroke_linecap="round"))


ARENAS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "arenas")

# Each thumbnail's arena.
ARENA_OF = {
    "icon_tutorial_1": "tutorial_surviving", "icon_tutorial_2": "tutorial_advanced",
    "icon_tutorial_3": "tutorial_infecting", "icon_tutorial_4": "tutorial_survival",
    "icon_random_1": "infect_random_1", "icon_graviton_slalom": "infect_graviton_slalom",
    "icon_megahex": "infect_mega_hex", "icon_spiral": "infect_spiral", "icon_barrier": "infect_barrier",
    "icon_race": "infect_race_normal", "icon_neuron_network": "infect_neuron_network",
    "icon_hell": "infect_3stage_hell", "icon_race_loopy": "infect_race_loopy",
    "icon_ping_pong": "survival_ping_pong", "icon_pure_waves_2": "survival_pure_waves_02",
    "icon_infect_waves": "survival_infect_waves", "icon_heart": "survival_heart",
    "icon_pure_waves_1": "survival_pure_waves_01", "icon_uncertainty": "survival_uncertainty",
    "icon_traps": "survival_traps", "icon_repulsive": "survival_repulsive",
    "icon_degenerating": "survival_degenerating",
}

SENSOR = (110, 120, 235)
DRONE_KIND = {"DOT": "dot", "MINE": "mine", "SLEEPER": "mine", "HOPPER": "hopper", "HUNTER": "hunter",
              "3 ARM": "hunter"}


def load_arena(name):
    path = os.path.join(ARENAS_DIR, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as fh:
        return json.load(fh)


def arena_picture(doc):
    """Draws the arena's walls and objects, fitted into the slide."""
    def draw(s):
        lines = [[(p["x"], p["y"]) for p in line.get("points", [])] for line in doc.get("polylines", [])]
        xs = [x for line in lines for x, _ in line] or [0.0]
        ys = [y for line in lines for _, y in line] or [0.0]
        cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        # the whole arena fits the slide, but for the corners of a boxy one
        w, h = max(xs) - min(xs), max(ys) - min(ys)
        k = 2 * (R - 8) / max(w, h, 0.8 * math.hypot(w, h), 1.0)

        def at(x, y):
            return C + (x - cx) * k, C + (y - cy) * k

        def size(r, least):
            return max(r * k, least)

        for line, entry in zip(lines, doc.get("polylines", [])):
            if len(line) < 2:
                continue
            d = poly_d([at(x, y) for x, y in line], closed=entry.get("close", False))
            width = size(entry.get("thickness", 2.0), 2.5)
            if entry.get("close") and line is not lines[0]:
                s.add(path(d, fill=lighten(WALL, 0.45), stroke=darken(WALL, 0.3), stroke_width=width,
                           stroke_linejoin="round"))
            else:
                s.add(wall(d, width))
        rng = rng_for(str(len(lines)))
        for o in doc.get("objects", []):
            x, y = at(o.get("x", 0.0), o.get("y", 0.0))
            kind = o.get("type")
            if kind == "SPECIAL_ZONE":
                s.add(mini_zone(s, x, y, size(o.get("radius", 5.0), 5), core=o.get("health", 0) > 0, rng=rng))
            elif kind == "STATIC" and o.get("shape") in ("hex", "rectangle"):
                r = size(o.get("radius", 0.0) or max(o.get("width", 0.0), o.get("height", 0.0)) / 2, 2)
                if o.get("shape") == "hex":
                    shape = poly_d(regular(x, y, r, 6))
                else:
                    w, h = size(o.get("width", 1.0), 1.5) / 2, size(o.get("height", 1.0), 1.5) / 2
                    shape = poly_d([(x - w, y - h), (x + w, y - h), (x + w, y + h), (x - w, y + h)])
                s.add(path(shape, fill=lighten(WALL, 0.5), stroke=darken(WALL, 0.3), stroke_width=1.5,
                           opacity=0.5 if o.get("isEnabled", True) is False else 1.0))
            elif kind == "STATIC" and o.get("shape", "").startswith("neuron"):
                s.add(circle(x, y, size(o.get("radius", 0.0) or 3.0, 3) * 0.6, fill=(150, 160, 240),
                             stroke=(60, 60, 150), stroke_width=1.5))
            elif kind == "GRAVITON":
                s.add(mini_graviton(s, x, y, size(o.get("radius", 2.0) * 1.5, 5)))
            elif kind == "DEBRIS":
                s.add(mini_debris(s, x, y, size(o.get("radius", 5.0), 3.5), spiky=o.get("isSpiky", False), rng=rng))
            elif kind == "BUBBLE_TRAP":
                s.add(mini_trap(s, x, y, size(4.0, 5)))
            elif kind == "SENSOR" and o.get("isVisible", False):
                s.add(circle(x, y, size(o.get("radius", 2.0), 3), fill=lighten(SENSOR, 0.5), stroke=SENSOR,
                             stroke_width=1.8))
            elif kind == "SPAWN_POINT":
                s.add(mini_drone(s, x, y, size(2.5, 5), DRONE_KIND.get(o.get("droneType"), "dot")))
        sx, sy = at(doc.get("startX", 0.0), doc.get("startY", 0.0))
        s.add(mini_microbe(s, sx, sy, 8, -30))
    return draw


def picture(name, world, miniature):
    """The arena's own picture when it is authored, else the miniature."""
    doc = load_arena(ARENA_OF[name])
    return thumbnail(world, arena_picture(doc) if doc else miniature)


PICTURES = {
    "icon_tutorial_1": picture("icon_tutorial_1", "tutorial", basics),
    "icon_tutorial_2": picture("icon_tutorial_2", "tutorial", advanced),
    "icon_tutorial_3": picture("icon_tutorial_3", "tutorial", infect_tut),
    "icon_tutorial_4": picture("icon_tutorial_4", "tutorial", survival_tut),
    "icon_ping_pong": picture("icon_ping_pong", "solumeri", ping_pong),
    "icon_infect_waves": picture("icon_infect_waves", "solumeri", infect_waves),
    "icon_uncertainty": picture("icon_uncertainty", "optiberi", uncertainty),
    "icon_pure_waves_1": picture("icon_pure_waves_1", "optiberi", waves(1)),
    "icon_pure_waves_2": picture("icon_pure_waves_2", "solumeri", waves(2)),
    "icon_traps": picture("icon_traps", "optiberi", traps),
    "icon_heart": picture("icon_heart", "solumeri", heart),
    "icon_repulsive": picture("icon_repulsive", "optiberi", repulsive),
    "icon_degenerating": picture("icon_degenerating", "optiberi", degenerating),
    "icon_graviton_slalom": picture("icon_graviton_slalom", "fuyamata", graviton_slalom),
    "icon_megahex": picture("icon_megahex", "fuyamata", megahex),
    "icon_barrier": picture("icon_barrier", "hizuraku", barrier),
    "icon_spiral": picture("icon_spiral", "fuyamata", spiral),
    "icon_neuron_network": picture("icon_neuron_network", "hizuraku", neuron_network),
    "icon_random_1": picture("icon_random_1", "fuyamata", random_1),
    "icon_race": picture("icon_race", "hizuraku", race),
    "icon_hell": picture("icon_hell", "hizuraku", hell),
    "icon_race_loopy": picture("icon_race_loopy", "hizuraku", race_loopy),
}

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
