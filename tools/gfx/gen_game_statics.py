#!/usr/bin/env python3
"""Static arena pieces: tissue hexagons and blocks, fog, veins and neurons.

These pictures have physics outlines in data/shapes/*.json, so their
geometry is kept in the tables below (pixel coordinates, y down) and the
outlines there were traced from the same numbers. A piece is drawn to fill
its picture: the arena scales the picture and the outline together.

Living pieces (the movable hexagons and blocks) are pink cells; calcified
ones (fixed in place) are chalky and cracked; the "_green" set belongs to the
greenish arenas. Fog above the arena and background specks are white, tinted
by the code; fog patches, veins and neurons keep their own colours.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_svg import (svg, radial, blur, smooth_open, blob,
                      poly, rng, f, run)

# Hexagon pictures: flat-topped, corners on the left and right edges.
HEX_SMALL = (512, 444)
HEX_BIG = (768, 666)

PALETTES = {
    # living, calcified; normal and green environment
    ("live", False): dict(fill=("#ffe0ea", "#f59ab9", "#dc6d97"), rim="#9c2c60", detail="#c8487c", nucleus="#b23a6d"),
    ("calc", False): dict(fill=("#fbf6ef", "#e6dccd", "#cbbca7"), rim="#8a7b68", detail="#a89784", nucleus="#d9ccb9"),
    ("live", True): dict(fill=("#f4f8cc", "#cfdc6a", "#a9b93a"), rim="#5e6a14", detail="#8a9a24", nucleus="#7d8a1c"),
    ("calc", True): dict(fill=("#f6f7e6", "#dfe2c2", "#c2c79c"), rim="#707650", detail="#9aa078", nucleus="#d2d6b0"),
}


def hex_points(w, h, inset):
    cx, cy = w / 2, h / 2
    R = w / 2 - inset
    return [(cx + R * math.cos(math.pi / 3 * i), cy + R * math.sin(math.pi / 3 * i)) for i in range(6)]


def cracks(r, cx, cy, R, n, width, colour):
    out = ""
    for i in range(n):
        a = r.uniform(0, 2 * math.pi)
        pts = [(cx + R * 0.95 * math.cos(a), cy + R * 0.95 * math.sin(a))]
        rad = R * 0.95
        for k in range(3):
            rad -= R * r.uniform(0.15, 0.25)
            a += r.uniform(-0.35, 0.35)
            pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
        out += '<path d="%s"/>' % smooth_open(pts)
    return '<g fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round">%s</g>' % (colour, f(width), out)


def tissue_piece(name, w, h, outline_d, kind, green, big, scale=1):
    """A hexagon or block of tissue, filling a w x h picture."""
    p = PALETTES[(kind, green)]
    r = rng(name)
    s = w / 256
    d = radial("t", [(0, p["fill"][0], 1), (0.65, p["fill"][1], 1), (1, p["fill"][2], 1)], fx=0.4, fy=0.35)
    body = '<path d="%s" fill="url(#t)" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (outline_d, p["rim"], f(6 * s))
    cx, cy = w / 2, h / 2
    R = min(w, h) / 2
    if kind == "live":
        if big:
            # a honeycomb of smaller cells inside the big one
            for i in range(7):
                a = math.pi / 3 * i + math.pi / 6
                rad = 0 if i == 6 else R * 0.5
                x, y = cx + rad * math.cos(a), cy + rad * math.sin(a)
                body += '<path d="%s" fill="%s" fill-opacity="0.35" stroke="%s" stroke-width="%s" stroke-opacity="0.6"/>' % (
                    poly([(x + R * 0.24 * math.cos(math.pi / 3 * k), y + R * 0.24 * math.sin(math.pi / 3 * k)) for k in range(6)]),
                    p["fill"][0], p["detail"], f(4 * s))
                body += '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.55"/>' % (f(x), f(y), f(R * 0.07), p["nucleus"])
        else:
            body += '<path d="%s" fill="%s" opacity="0.6"/>' % (blob(cx + R * 0.08, cy + R * 0.05, R * 0.3, R * 0.26, 8, 0.1, r), p["nucleus"])
            for i in range(6):
                a = r.uniform(0, 2 * math.pi)
                k = r.uniform(0.45, 0.7)
                body += '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.5"/>' % (
                    f(cx + R * k * math.cos(a)), f(cy + R * k * math.sin(a)), f(R * r.uniform(0.04, 0.08)), p["detail"])
    else:
        body += cracks(r, cx, cy, R, 6 if big else 4, 4 * s, p["detail"])
        for i in range(14 if big else 8):
            a = r.uniform(0, 2 * math.pi)
            k = math.sqrt(r.uniform(0.05, 0.75))
            body += '<path d="%s" fill="%s" opacity="0.6"/>' % (
                poly([(cx + R * k * math.cos(a) + R * 0.05 * math.cos(b), cy + R * k * math.sin(a) + R * 0.05 * math.sin(b))
                      for b in (0, 2.1, 4.2)]), p["nucleus"] if i % 2 else p["detail"])
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.35" transform="rotate(-30 %s %s)"/>' % (
        f(w * 0.32), f(h * 0.28), f(w * 0.12), f(h * 0.05), f(w * 0.32), f(h * 0.28))
    return svg(w, h, body, d, scale)


def hex_piece(name, kind, green, big):
    w, h = HEX_BIG if big else HEX_SMALL
    return tissue_piece(name, w, h, poly(hex_points(w, h, 3 * w / 256)), kind, green, big)


def rect_piece(name, kind, green):
    # A square block, stretched by the arena to any width and height.
    o = 'M12,4 H244 Q252,4 252,12 V244 Q252,252 244,252 H12 Q4,252 4,244 V12 Q4,4 12,4Z'
    return tissue_piece(name, 256, 256, o, kind, green, False, scale=2)


# Fog patches: each is a union of soft ellipses (cx, cy, rx, ry) in pixels.
FOGS = {
    "fog_big_1": ((512, 384), [(190, 200, 170, 130), (340, 170, 150, 120), (300, 270, 140, 90)]),
    "fog_big_2": ((512, 384), [(150, 190, 130, 110), (290, 200, 190, 140), (400, 150, 90, 80)]),
    "fog_medium_1": ((384, 288), [(150, 150, 120, 100), (250, 140, 110, 90)]),
    "fog_small_1": ((256, 256), [(128, 128, 110, 105)]),
    "fog_small_2": ((256, 192), [(128, 96, 112, 76)]),
    "fog_small_3": ((256, 256), [(110, 140, 90, 90), (160, 110, 80, 76)]),
    "fog_small_4": ((256, 192), [(100, 96, 84, 76), (170, 100, 74, 70)]),
}
FOG_SOFTNESS = 0.03  # blur, as a share of the picture's width
FOG_EDGE_FADE = 0.025  # the fade-out at the picture's edges, as a share of its width


def fog(name):
    (w, h), ellipses = FOGS[name]
    r = rng(name)
    d = blur("b", w * FOG_SOFTNESS)
    shapes = "".join('<path d="%s"/>' % blob(cx, cy, rx, ry, 10, 0.04, r) for cx, cy, rx, ry in ellipses)
    wisps = "".join('<path d="%s"/>' % blob(cx + rx * 0.2, cy - ry * 0.2, rx * 0.5, ry * 0.4, 8, 0.1, r)
                    for cx, cy, rx, ry in ellipses)
    # The blur's tail would run past the edges: a mask fades the patch out
    # over its outermost pixels instead (its outline, traced for the physics
    # shape, stays where it is).
    fade = w * FOG_EDGE_FADE
    d += ('<filter id="e" x="-10%%" y="-10%%" width="120%%" height="120%%"><feGaussianBlur stdDeviation="%s"/></filter>'
          '<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
          '<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" filter="url(#e)"/></mask>'
          % (f(fade / 3), w, h, f(fade), f(fade), f(w - 2 * fade), f(h - 2 * fade)))
    body = ('<g mask="url(#m)"><g fill="#ecd6e4" opacity="0.72" filter="url(#b)">%s</g>' % shapes +
            '<g fill="#f8eef4" opacity="0.5" filter="url(#b)">%s</g></g>' % wisps)
    return svg(w, h, body, d)


# Fog drawn above the arena and the specks below it (tinted by the code).
STATIC_FOG = (512, [(256, 256, 210, 190)])
STATIC_BG_PARTICLE = (256, [(128, 128, 100, 94)])


def static_fog():
    size, ((cx, cy, rx, ry),) = STATIC_FOG
    r = rng("static_fog")
    d = blur("b", size * FOG_SOFTNESS)
    body = ('<path d="%s" fill="#ffffff" opacity="0.72" filter="url(#b)"/>' % blob(cx, cy, rx, ry, 12, 0.05, r) +
            '<path d="%s" fill="#ffffff" opacity="0.4" filter="url(#b)"/>' % blob(cx - 40, cy - 30, rx * 0.5, ry * 0.45, 8, 0.1, r))
    return svg(size, size, body, d)


def static_bg_particle():
    size, ((cx, cy, rx, ry),) = STATIC_BG_PARTICLE
    r = rng("static_bg_particle")
    d = radial("p", [(0, "#ffffff", 1), (0.8, "#f0f0f0", 0.95), (1, "#d8d8d8", 0.9)]) + blur("b", 2)
    body = ('<path d="%s" fill="url(#p)" filter="url(#b)"/>' % blob(cx, cy, rx, ry, 9, 0.06, r) +
            '<path d="%s" fill="#c8c8c8" opacity="0.6"/>' % blob(cx + 10, cy + 6, 30, 26, 7, 0.1, r))
    return svg(size, size, body, d)


# Veins: vessels as straight stretches (x0, y0, x1, y1, width) in a 512 picture.
VEINS = [
    (40, 470, 200, 320, 56), (200, 320, 330, 230, 48), (330, 230, 470, 60, 40),
    (200, 320, 150, 130, 34), (330, 230, 480, 300, 30), (150, 130, 90, 40, 24),
]


def veins():
    body = ""
    for layer, (colour, extra) in enumerate((("#7a1a3c", 0), ("#c24a6e", -14), ("#e98aa6", -34))):
        for x0, y0, x1, y1, wd in VEINS:
            body += '<path d="M%d,%d L%d,%d" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
                x0, y0, x1, y1, colour, f(max(wd + extra, 4)))
    for x0, y0, x1, y1, wd in VEINS:
        body += '<circle cx="%d" cy="%d" r="%s" fill="#7a1a3c"/>' % (x0, y0, f(wd * 0.5))
    return svg(512, 512, '<g fill="none">%s</g>' % body)


# Neurons: a soma (cx, cy, r) and dendrites (angle in degrees, length, base width, tip width).
NEURON_NODES = {
    "static_neuron_node_small": (512, (256, 256, 92), [(a, 136, 64, 26) for a in (90, 162, 234, 306, 18)]),
    "static_neuron_node_big": (512, (256, 256, 110), [(a, 116, 70, 30) for a in (0, 60, 120, 180, 240, 300)]),
}
NEURON_UNIPOLAR = ((512, 256), (120, 128, 96), (208, 128, 500, 128, 54, 26))  # soma, axon x0 y0 x1 y1 w0 w1
NEURON_CONNECTION = ((512, 128), 16, 40)  # picture, end margin, half thickness
NEURON_CONNECTION_V2 = ((512, 128), [(16, 64), (80, 30), (432, 30), (496, 64), (432, 98), (80, 98)])

SOMA = dict(fill=("#f6e6f8", "#d7a6de", "#a86ab6"), rim="#6a2f7c")


def soma(cx, cy, rad, r):
    return ('<path d="%s" fill="url(#s)" stroke="%s" stroke-width="8"/>' % (blob(cx, cy, rad, rad, 10, 0.03, r), SOMA["rim"]) +
            '<circle cx="%s" cy="%s" r="%s" fill="#8e4aa0" opacity="0.7"/>' % (f(cx + rad * 0.1), f(cy + rad * 0.05), f(rad * 0.32)) +
            '<circle cx="%s" cy="%s" r="%s" fill="#f3dff6"/>' % (f(cx + rad * 0.16), f(cy - rad * 0.02), f(rad * 0.1)))


def soma_defs():
    return radial("s", [(0, SOMA["fill"][0], 1), (0.65, SOMA["fill"][1], 1), (1, SOMA["fill"][2], 1)], fx=0.4, fy=0.36)


def tapered(x0, y0, x1, y1, w0, w1):
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    px, py = -dy / L, dx / L
    return [(x0 + px * w0 / 2, y0 + py * w0 / 2), (x1 + px * w1 / 2, y1 + py * w1 / 2),
            (x1 - px * w1 / 2, y1 - py * w1 / 2), (x0 - px * w0 / 2, y0 - py * w0 / 2)]


def dendrite_quad(cx, cy, rad, a, length, w0, w1):
    ca, sa = math.cos(math.radians(a)), -math.sin(math.radians(a))
    x0, y0 = cx + (rad - 10) * ca, cy + (rad - 10) * sa
    x1, y1 = cx + (rad + length) * ca, cy + (rad + length) * sa
    return tapered(x0, y0, x1, y1, w0, w1)


def neuron_node(name):
    size, (cx, cy, rad), dends = NEURON_NODES[name]
    r = rng(name)
    body = ""
    for a, length, w0, w1 in dends:
        q = dendrite_quad(cx, cy, rad, a, length, w0, w1)
        body += '<path d="%s" fill="#c48ccf" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (poly(q), SOMA["rim"])
        tx, ty = (q[1][0] + q[2][0]) / 2, (q[1][1] + q[2][1]) / 2
        body += '<circle cx="%s" cy="%s" r="%s" fill="#c48ccf" stroke="%s" stroke-width="5"/>' % (f(tx), f(ty), f(w1 * 0.62), SOMA["rim"])
    return svg(size, size, body + soma(cx, cy, rad, r), soma_defs())


def neuron_unipolar():
    (w, h), (cx, cy, rad), (x0, y0, x1, y1, w0, w1) = NEURON_UNIPOLAR
    r = rng("unipolar")
    axon = tapered(x0 - 40, y0, x1, y1, w0, w1)
    body = ('<path d="%s" fill="#c48ccf" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (poly(axon), SOMA["rim"]) +
            '<path d="M%d,%d H%d" stroke="#ecd2f0" stroke-width="8" stroke-dasharray="36 18" stroke-linecap="round"/>' % (x0 + 20, y0, x1 - 20) +
            soma(cx, cy, rad, r))
    return svg(w, h, body, soma_defs())


def neuron_connection():
    # A myelinated axon: a bar with sheath segments.
    (w, h), m, t = NEURON_CONNECTION
    body = ('<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="#c48ccf" stroke="%s" stroke-width="6"/>' % (
        m, h / 2 - t, w - 2 * m, 2 * t, t, SOMA["rim"]))
    for i in range(6):
        x = m + 14 + i * (w - 2 * m - 28) / 6
        body += '<rect x="%s" y="%d" width="%s" height="%d" rx="14" fill="#efd9f3" stroke="#8e4aa0" stroke-width="3"/>' % (
            f(x), h / 2 - t + 8, f((w - 2 * m - 28) / 6 - 10), 2 * t - 16)
    return svg(w, h, body)


def neuron_connection_v2():
    # A thicker, tapering strand with beads along it.
    (w, h), outline = NEURON_CONNECTION_V2
    body = '<path d="%s" fill="#c48ccf" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (poly(outline), SOMA["rim"])
    body += '<path d="M40,64 H472" stroke="#e6c6ec" stroke-width="10" stroke-linecap="round"/>'
    for i in range(7):
        x = 90 + i * 56
        body += '<ellipse cx="%d" cy="64" rx="14" ry="18" fill="#8e4aa0" opacity="0.75"/>' % x
    return svg(w, h, body)


IMAGES = {}
for green in (False, True):
    g = "_green" if green else ""
    for big in (False, True):
        sz = "big" if big else "small"
        IMAGES["static_hex_%s%s" % (sz, g)] = hex_piece("static_hex_%s%s" % (sz, g), "live", green, big)
        IMAGES["static_hex_calcified_%s%s" % (sz, g)] = hex_piece("static_hex_calcified_%s%s" % (sz, g), "calc", green, big)
    IMAGES["static_rectangle%s" % g] = rect_piece("static_rectangle%s" % g, "live", green)
    IMAGES["static_rectangle_calcified%s" % g] = rect_piece("static_rectangle_calcified%s" % g, "calc", green)
for _name in FOGS:
    IMAGES[_name] = fog(_name)
IMAGES["static_fog"] = static_fog()
IMAGES["static_bg_particle"] = static_bg_particle()
IMAGES["static_veins"] = veins()
for _name in NEURON_NODES:
    IMAGES[_name] = neuron_node(_name)
IMAGES["static_neuron_unipolar"] = neuron_unipolar()
IMAGES["static_neuron_connection"] = neuron_connection()
IMAGES["static_neuron_connection_v2"] = neuron_connection_v2()

if __name__ == "__main__":
    sys.exit(run(IMAGES))
