#!/usr/bin/env python3
"""Arena objects: bubble traps, debris, gravitons, walls and lymph-node zones.

Graviton parts and solid walls are tinted by the code, so they are drawn in
light greyscale; the others keep their own colours: lilac traps, pale
cell-debris, soft green lymph tissue.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_svg import (svg, radial, linear, blur, smooth_open, blob,
                      poly, rng, f, run)

W = "#ffffff"


def bubble_trap_body():
    # A trap: a lilac sac with a thick wrinkled membrane.
    r = rng("trap_body")
    d = radial("s", [(0, "#f6ecfa", 0.55), (0.7, "#d8b6e6", 0.7), (0.92, "#9c62b6", 0.95), (1, "#6f3a88", 1)], fx=0.42, fy=0.38)
    body = ('<path d="%s" fill="url(#s)" stroke="#5e2a78" stroke-width="6"/>' % blob(128, 128, 118, 118, 12, 0.03, r) +
            '<path d="%s" fill="none" stroke="#b98ad0" stroke-width="4" opacity="0.7" stroke-dasharray="20 10"/>' % blob(128, 128, 100, 100, 12, 0.03, r) +
            '<ellipse cx="86" cy="72" rx="30" ry="14" fill="#ffffff" opacity="0.5" transform="rotate(-35 86 72)"/>')
    return svg(256, 256, body, d)


def bubble_trap_bubble():
    # One of the small bubbles inside a trap, where a drone sleeps.
    d = radial("b", [(0, "#efe0f6", 0.4), (0.8, "#c79ddd", 0.6), (1, "#7d4798", 0.95)], fx=0.4, fy=0.35)
    body = ('<circle cx="64" cy="64" r="60" fill="url(#b)" stroke="#6a3386" stroke-width="3"/>' +
            '<circle cx="70" cy="72" r="14" fill="#5a2a70" opacity="0.5"/>' +
            '<ellipse cx="44" cy="40" rx="14" ry="7" fill="#ffffff" opacity="0.7" transform="rotate(-35 44 40)"/>')
    return svg(128, 128, body, d)


def bubble_trap_leg(variant):
    # A leg hanging from the top centre, where it joins the trap's body: a
    # tapering, curling tendril whose tip stays inside the picture.
    if variant == 1:
        pts = [(64, 4), (60, 30), (50, 58), (44, 84), (52, 106), (68, 115)]
    else:
        pts = [(64, 4), (70, 32), (62, 60), (72, 86), (62, 107), (52, 116)]
    d = smooth_open(pts)
    body = ('<path d="%s" fill="none" stroke="#5e2a78" stroke-width="16" stroke-linecap="round"/>' % d +
            '<path d="%s" fill="none" stroke="#b888d0" stroke-width="9" stroke-linecap="round"/>' % d +
            '<path d="%s" fill="none" stroke="#e8d4f2" stroke-width="3" stroke-linecap="round" opacity="0.8"/>' % d)
    return svg(128, 128, body)


def debris_base(size, key):
    # A chunk of dead cell: a pale, cracked shell.
    r = rng(key)
    c = size / 2
    d = radial("d", [(0, "#fbeef0", 1), (0.7, "#e8c9cf", 1), (1, "#c79aa5", 1)], fx=0.4, fy=0.36)
    out = blob(c, c, c * 0.74, c * 0.72, 10, 0.06, r)
    cracks = ""
    for i in range(4 if size > 200 else 3):
        a = r.uniform(0, 2 * math.pi)
        pts = [(c + c * 0.7 * math.cos(a), c + c * 0.7 * math.sin(a))]
        for k in range(3):
            a += r.uniform(-0.5, 0.5)
            rad = c * (0.55 - 0.15 * k)
            pts.append((c + rad * math.cos(a + 0.3), c + rad * math.sin(a + 0.3)))
        cracks += '<path d="%s"/>' % smooth_open(pts)
    # several shells turn over each other, so each is a little translucent
    body = ('<path d="%s" fill="url(#d)" fill-opacity="0.8" stroke="#8e5a68" stroke-width="%s"/>' % (out, f(size / 60)) +
            '<g fill="none" stroke="#a9737f" stroke-width="%s" stroke-linecap="round" opacity="0.7">%s</g>' % (f(size / 90), cracks))
    return svg(size, size, body, d)


def debris_inner(size, key):
    # The debris' core: a denser, darker kernel that shows when it splits.
    r = rng(key)
    c = size / 2
    d = radial("k", [(0, "#e8a8b8", 1), (0.7, "#b55a78", 1), (1, "#7e3050", 1)], fx=0.4, fy=0.36)
    # drawn over the whole debris at nearly its full size: the kernel keeps
    # to the middle of its picture so the shell shows around it
    body = ('<path d="%s" fill="url(#k)" stroke="#5e2038" stroke-width="%s"/>' % (blob(c, c, c * 0.38, c * 0.35, 8, 0.08, r), f(size / 70)) +
            '<path d="%s" fill="#f3c6d2" opacity="0.5"/>' % blob(c * 0.9, c * 0.88, c * 0.12, c * 0.09, 6, 0.1, r))
    return svg(size, size, body, d)


def debris_spikes(size, key):
    # A ring of thorns around spiky debris (the shell is drawn on top).
    r = rng(key)
    c = size / 2
    n = 14 if size > 200 else 10
    spikes = ""
    for i in range(n):
        a = 2 * math.pi * i / n + r.uniform(-0.08, 0.08)
        tip = c * r.uniform(0.92, 0.98)
        spikes += '<path d="%s"/>' % poly([(c + c * 0.6 * math.cos(a - 0.17), c + c * 0.6 * math.sin(a - 0.17)),
                                           (c + tip * math.cos(a), c + tip * math.sin(a)),
                                           (c + c * 0.6 * math.cos(a + 0.17), c + c * 0.6 * math.sin(a + 0.17))])
    return svg(size, size, '<g fill="#7a3a52" stroke="#4e1c32" stroke-width="%s" stroke-linejoin="round">%s</g>' % (f(size / 100), spikes))


# ---- gravitons (tinted by the code: light greyscale) ------------------

def graviton_body(size, key, big):
    r = rng(key)
    c = size / 2
    d = radial("g", [(0, "#ffffff", 1), (0.65, "#e6e6e6", 1), (1, "#b4b4b4", 1)], fx=0.42, fy=0.38)
    body = '<path d="%s" fill="url(#g)" stroke="#8c8c8c" stroke-width="%s"/>' % (blob(c, c, c * 0.94, c * 0.94, 12, 0.02, r), f(size / 60))
    if big:
        # folds of a jelly-like mantle
        for i in range(8):
            a = 2 * math.pi * i / 8
            body += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="#c4c4c4" stroke-width="%s" stroke-linecap="round"/>'
                     % (f(c + c * 0.35 * math.cos(a)), f(c + c * 0.35 * math.sin(a)),
                        f(c + c * 0.65 * math.cos(a + 0.25)), f(c + c * 0.65 * math.sin(a + 0.25)),
                        f(c + c * 0.85 * math.cos(a)), f(c + c * 0.85 * math.sin(a)), f(size / 70)))
    else:
        body += '<circle cx="%s" cy="%s" r="%s" fill="#d0d0d0"/>' % (f(c), f(c), f(c * 0.4))
        body += '<circle cx="%s" cy="%s" r="%s" fill="#f4f4f4"/>' % (f(c * 0.85), f(c * 0.85), f(c * 0.14))
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.7" transform="rotate(-35 %s %s)"/>' % (
        f(c * 0.62), f(c * 0.52), f(c * 0.22), f(c * 0.1), f(c * 0.62), f(c * 0.52))
    return svg(size, size, body, d)


def graviton_sucker(w, h, key):
    # A sucker on a stalk, pointing up from its base at the bottom centre.
    cx = w / 2
    d = linear("s", [(0, "#bdbdbd", 1), (1, "#f2f2f2", 1)], x1=0, y1=1, x2=0, y2=0)
    stalk = "M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % tuple(f(v) for v in (
        cx - w * 0.16, h, cx - w * 0.12, h * 0.7, cx - w * 0.1, h * 0.5, cx - w * 0.12, h * 0.38,
        cx + w * 0.12, h * 0.38, cx + w * 0.1, h * 0.5, cx + w * 0.12, h * 0.7, cx + w * 0.16, h))
    body = ('<path d="%s" fill="url(#s)" stroke="#8a8a8a" stroke-width="3"/>' % stalk +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#f0f0f0" stroke="#8a8a8a" stroke-width="3"/>' % (f(cx), f(h * 0.24), f(w * 0.44), f(h * 0.2)) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#a8a8a8"/>' % (f(cx), f(h * 0.22), f(w * 0.24), f(h * 0.09)))
    return svg(w, h, body, d)


def graviton_leg():
    # A jointed leg of an anchored graviton, from the bottom centre (where it
    # joins the body) outwards to a claw that stays inside the picture.
    pts = [(128, 256), (122, 200), (138, 150), (120, 98), (134, 54), (128, 24)]
    d = smooth_open(pts)
    body = ('<path d="%s" fill="none" stroke="#8a8a8a" stroke-width="30" stroke-linecap="round"/>' % d +
            '<path d="%s" fill="none" stroke="#e4e4e4" stroke-width="20" stroke-linecap="round"/>' % d)
    for (x, y) in pts[1:-1]:
        body += '<circle cx="%s" cy="%s" r="17" fill="#d2d2d2" stroke="#8a8a8a" stroke-width="4"/>' % (f(x), f(y))
    body += '<path d="M128,24 l-14,-2 l14,-8 l14,8Z" fill="#8a8a8a"/>'
    return svg(256, 256, body)


# ---- walls --------------------------------------------------------------
# A wall's edge that faces the play is a dark line, so the arena's outline
# reads against any background: both sides of an open wall (the plain
# pictures), the outer side of a closed one (the solid pictures, whose
# inside is filled). A segment lies across x with its right side (x = 64)
# on the wall's right, which is the outside of a closed wall.

WALL_EDGE = "#5a1f3c"     # the plain walls' dark edge, in their own plum
WALL_EDGE_SOLID = "#383838"  # the solid walls' edge, tinted by the code


def wall_segment(solid):
    # The repeated body of a wall: a band across x that repeats along y
    # (top and bottom edges match), with cell nodules on its axis.
    if solid:
        a, b, rim = "#f4f4f4", "#d6d6d6", "#9a9a9a"
        d = linear("w", [(0, rim, 1), (0.12, b, 1), (0.5, a, 1), (0.8, b, 1), (0.86, rim, 1),
                         (0.87, WALL_EDGE_SOLID, 1), (1, WALL_EDGE_SOLID, 1)], x1=0, y1=0, x2=1, y2=0)
    else:
        a, b, rim = "#f6e4ec", "#dcb4c6", "#a06480"
        d = linear("w", [(0, WALL_EDGE, 1), (0.12, WALL_EDGE, 1), (0.13, rim, 1), (0.2, b, 1), (0.5, a, 1),
                         (0.8, b, 1), (0.87, rim, 1), (0.88, WALL_EDGE, 1), (1, WALL_EDGE, 1)], x1=0, y1=0, x2=1, y2=0)
    body = '<rect width="64" height="64" fill="url(#w)"/>'
    # nodules centred on y = 16 and 48, all inside the tile so the edges repeat
    body += '<ellipse cx="32" cy="16" rx="10" ry="8" fill="%s" opacity="0.8"/>' % b
    body += '<ellipse cx="32" cy="48" rx="7" ry="6" fill="%s" opacity="0.8"/>' % b
    if not solid:
        body += '<path d="M16,0 V64 M48,0 V64" stroke="%s" stroke-width="2" opacity="0.35"/>' % rim
    return svg(64, 64, body, d, scale=2)


def wall_node(solid):
    # The knot at every wall vertex, ringed by the wall's dark edge.
    if solid:
        c0, c1, rim, edge = "#ffffff", "#d8d8d8", "#9a9a9a", WALL_EDGE_SOLID
    else:
        c0, c1, rim, edge = "#fbeef4", "#dcb4c6", "#a06480", WALL_EDGE
    d = radial("n", [(0, c0, 1), (0.8, c1, 1), (1, rim, 1)], fx=0.42, fy=0.38)
    body = ('<circle cx="64" cy="64" r="57" fill="url(#n)" stroke="%s" stroke-width="10"/>' % edge +
            '<circle cx="64" cy="64" r="26" fill="none" stroke="%s" stroke-width="5" opacity="0.5"/>' % rim)
    return svg(128, 128, body, d)


def wall_connector(solid):
    # The rounded cap at the ends of every wall segment, ringed like the knots.
    if solid:
        c0, rim, edge = "#efefef", "#9a9a9a", WALL_EDGE_SOLID
    else:
        c0, rim, edge = "#f2dce6", "#a06480", WALL_EDGE
    d = radial("c", [(0, "#ffffff", 1), (1, c0, 1)])
    body = ('<circle cx="64" cy="64" r="50" fill="url(#c)" stroke="%s" stroke-width="9"/>' % edge +
            '<path d="M34,64 H94" stroke="%s" stroke-width="6" stroke-linecap="round" opacity="0.45"/>' % rim)
    return svg(128, 128, body, d)


# ---- lymph-node zones ----------------------------------------------------

def lymph_tissue(size, key, dense):
    r = rng(key)
    c = size / 2
    d = (radial("z", [(0, "#c9efb4", 0.95 if dense else 0.85), (0.7, "#84cf6a", 0.85 if dense else 0.7),
                      (0.9, "#57b457", 0.6), (1, "#39b439", 0)]) + blur("b", size / 120))
    cells = ""
    n = 55 if dense else 26
    for i in range(n):
        a = r.uniform(0, 2 * math.pi)
        k = math.sqrt(r.uniform(0, 1)) * 0.72
        x, y = c + c * k * math.cos(a), c + c * k * math.sin(a)
        s = c * (r.uniform(0.05, 0.08) if dense else r.uniform(0.07, 0.11))
        cells += '<path d="%s"/>' % blob(x, y, s, s * r.uniform(0.8, 1), 6, 0.12, r)
    body = ('<circle cx="%s" cy="%s" r="%s" fill="url(#z)" filter="url(#b)"/>' % (f(c), f(c), f(c * 0.96)) +
            '<g fill="#e6f9da" stroke="#3f9a3f" stroke-width="%s" opacity="%s">%s</g>' % (f(size / 200), "0.75" if dense else "0.6", cells))
    if dense:
        body += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#2e8a3a" stroke-width="%s" opacity="0.5"/>' % (
            f(c), f(c), f(c * 0.8), f(size / 100))
    # a dark green capsule around the node, so its edge shows over pale and
    # greenish tissue alike; the glow still spills softly beyond it
    body += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#24682c" stroke-width="%s" opacity="0.85"/>' % (
        f(c), f(c), f(c * 0.88), f(size / 64))
    return svg(size, size, body, d)


def zone_core():
    # The heart of a lymph node: a firm green kernel with a glow.
    r = rng("zone_core")
    d = (radial("g", [(0, "#b8f0a0", 0.9), (0.6, "#39b439", 0.4), (1, "#39b439", 0)]) +
         radial("k", [(0, "#efffe6", 1), (0.6, "#62c85a", 1), (1, "#1f7a2e", 1)], fx=0.4, fy=0.36))
    body = ('<circle cx="128" cy="128" r="126" fill="url(#g)"/>' +
            '<path d="%s" fill="url(#k)" stroke="#1a5e26" stroke-width="5"/>' % blob(128, 128, 60, 58, 9, 0.06, r) +
            '<ellipse cx="108" cy="104" rx="16" ry="8" fill="#ffffff" opacity="0.6" transform="rotate(-35 108 104)"/>')
    return svg(256, 256, body, d)


def veins_cluster():
    # A ring of branching vessels (the turning decoration of a zone).
    r = rng("veins_cluster")
    paths = ""
    for i in range(9):
        a = 2 * math.pi * i / 9 + r.uniform(-0.1, 0.1)
        pts = []
        rad = 36
        ang = a
        for k in range(5):
            pts.append((128 + rad * math.cos(ang), 128 + rad * math.sin(ang)))
            rad += r.uniform(16, 22)
            ang += r.uniform(0.1, 0.3)
        paths += '<path d="%s" stroke-width="%s"/>' % (smooth_open(pts), f(r.uniform(3.5, 5.5)))
        # a side branch
        mx, my = pts[2]
        bx, by = mx + 22 * math.cos(ang - 0.9), my + 22 * math.sin(ang - 0.9)
        paths += '<path d="M%s,%s L%s,%s" stroke-width="2.5"/>' % (f(mx), f(my), f(bx), f(by))
    body = ('<g fill="none" stroke="#3f8f48" stroke-linecap="round" opacity="0.85">%s</g>' % paths +
            '<circle cx="128" cy="128" r="36" fill="none" stroke="#3f8f48" stroke-width="5"/>')
    return svg(256, 256, body)


IMAGES = {
    "bubble_trap_body": bubble_trap_body(),
    "bubble_trap_bubble": bubble_trap_bubble(),
    "bubble_trap_leg_1": bubble_trap_leg(1),
    "bubble_trap_leg_2": bubble_trap_leg(2),
    "debris_big_base": debris_base(256, "debris_big"),
    "debris_small_base": debris_base(128, "debris_small"),
    "debris_big_inner": debris_inner(256, "inner_big"),
    "debris_small_inner": debris_inner(128, "inner_small"),
    "debris_spikes_big": debris_spikes(256, "spikes_big"),
    "debris_spikes_small": debris_spikes(128, "spikes_small"),
    "graviton_body_big_mono": graviton_body(256, "grav_big", True),
    "graviton_body_small_mono": graviton_body(128, "grav_small", False),
    "graviton_sucker_big_mono": graviton_sucker(96, 128, "sucker_big"),
    "graviton_sucker_small_mono": graviton_sucker(64, 96, "sucker_small"),
    "graviton_leg": graviton_leg(),
    "wall_segment": wall_segment(False),
    "wall_segment_solid": wall_segment(True),
    "wall_node": wall_node(False),
    "wall_node_solid": wall_node(True),
    "wall_connector": wall_connector(False),
    "wall_connector_solid": wall_connector(True),
    "zone_core": zone_core(),
    "zone_full": lymph_tissue(512, "zone_full", False),
    "zone_full_dense": lymph_tissue(512, "zone_dense", True),
    "static_veins_cluster": veins_cluster(),
}

if __name__ == "__main__":
    sys.exit(run(IMAGES))
