#!/usr/bin/env python3
"""The living actors of an arena: the player's three microbes and the drones.

The microbes are warm pink, round-edged and glossy (friendly, alive); the
drones ("antibodies") are dark violet and crimson, spiked and forked like
antibodies, with a red glint where an eye would be. Everything faces up
(+y), the direction a body at angle 0 moves in.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_svg import (svg, radial, linear, blur, smooth_closed, blob,
                      poly, rng, f, fitted, run)

MEMBRANE = "#a8285f"
# The outer membrane: dark and broad enough to stay a clear rim around the
# microbe at play size, over the pale and the greenish backgrounds alike.
RIM = "#7e1848"


def organelles(r, cx, cy, rx, ry, count, colours, size=(5, 11)):
    out = ""
    for i in range(count):
        a = r.uniform(0, 2 * math.pi)
        k = math.sqrt(r.uniform(0.05, 0.7))
        x, y = cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)
        s = r.uniform(*size)
        out += '<path d="%s" fill="%s" opacity="%s"/>' % (
            blob(x, y, s, s * r.uniform(0.7, 1.0), 6, 0.15, r, r.uniform(0, 3)),
            colours[i % len(colours)], f(r.uniform(0.55, 0.85)))
    return out


def normal_body_main():
    # The rod-shaped body of the normal microbe (2:3).
    r = rng("normal_main")
    d = radial("c", [(0, "#ffd9e6", 1), (0.6, "#f57ea8", 1), (1, "#d94c84", 1)], fx=0.42, fy=0.36)
    outline = blob(88, 132, 76, 120, 12, 0.015, r)
    body = ('<path d="%s" fill="url(#c)" stroke="%s" stroke-width="13"/>' % (outline, RIM) +
            '<path d="%s" fill="none" stroke="#ffc2d8" stroke-width="3" opacity="0.7"/>' % blob(88, 132, 68, 112, 12, 0.02, r) +
            organelles(r, 88, 132, 58, 96, 9, ["#e04f87", "#ffb3cd", "#c93b74"]) +
            '<path d="%s" fill="#b8376c" opacity="0.55"/>' % blob(88, 120, 26, 34, 8, 0.12, r) +
            '<ellipse cx="62" cy="70" rx="14" ry="30" fill="#ffffff" opacity="0.45" transform="rotate(15 62 70)"/>')
    return svg(176, 264, body, d)


def normal_body_end():
    # The translucent cap drawn over the front and the rear of the normal
    # microbe: a soft lobe with a bright membrane.
    r = rng("normal_end")
    d = radial("e", [(0, "#ffd0e1", 0.35), (0.75, "#f47aa6", 0.45), (1, "#e05a8e", 0.75)])
    outline = blob(80, 130, 66, 118, 12, 0.02, r)
    body = ('<path d="%s" fill="url(#e)" stroke="%s" stroke-width="13"/>' % (outline, RIM) +
            '<path d="M80,24 C104,60 104,200 80,236" fill="none" stroke="#ffd6e5" stroke-width="4" opacity="0.6"/>' +
            '<path d="M80,24 C56,60 56,200 80,236" fill="none" stroke="#ffd6e5" stroke-width="4" opacity="0.6"/>')
    return svg(160, 260, body, d)


def tentacle():
    # One link of a tail or tentacle: a soft bead in a dark membrane.
    d = radial("t", [(0, "#ffc0d6", 0.95), (0.75, "#ef6f9d", 0.9), (1, "#d8568a", 0.9)], fx=0.45, fy=0.4)
    body = ('<ellipse cx="64" cy="48" rx="52" ry="38" fill="url(#t)" stroke="%s" stroke-width="12"/>' % RIM)
    return svg(128, 96, body, d)


def special_indicator_normal():
    # A glowing spine along the microbe's back while its ability recharges.
    d = linear("s", [(0, "#ffffff", 0), (0.2, "#ffffff", 0.9), (0.8, "#ffe0ec", 0.9), (1, "#ffe0ec", 0)]) + blur("b", 5)
    body = ('<path d="M51,10 C78,60 82,200 51,250 C20,200 24,60 51,10Z" fill="url(#s)" filter="url(#b)"/>' +
            '<path d="M51,30 C62,80 62,180 51,232 C40,180 40,80 51,30Z" fill="#ffffff" opacity="0.9"/>')
    return svg(102, 256, body, d)


def slow_body():
    # The round slow microbe: thick membrane, big nucleus, vacuoles.
    r = rng("slow_body")
    d = (radial("c", [(0, "#ffe2ec", 1), (0.6, "#f08ab0", 1), (1, "#cc4a80", 1)], fx=0.4, fy=0.36) +
         radial("n", [(0, "#f7b2cb", 1), (1, "#b23a6d", 1)], fx=0.4, fy=0.35))
    outline = blob(128, 128, 116, 116, 14, 0.012, r)
    body = ('<path d="%s" fill="url(#c)" stroke="%s" stroke-width="11"/>' % (outline, RIM) +
            '<path d="%s" fill="none" stroke="#ffc9dc" stroke-width="4" opacity="0.7" stroke-dasharray="14 8"/>' % blob(128, 128, 104, 104, 14, 0.02, r) +
            organelles(r, 128, 128, 88, 88, 12, ["#e65a90", "#ffc0d6", "#d2427b"], (6, 14)) +
            '<path d="%s" fill="url(#n)" opacity="0.9"/>' % blob(138, 138, 38, 34, 8, 0.08, r) +
            '<circle cx="146" cy="132" r="10" fill="#8f2456" opacity="0.7"/>' +
            '<ellipse cx="86" cy="70" rx="30" ry="16" fill="#ffffff" opacity="0.45" transform="rotate(-35 86 70)"/>')
    return svg(256, 256, body, d)


def special_indicator_slow():
    # A six-petalled flare (tinted by the code) that blooms when the ability is ready.
    d = radial("g", [(0, "#ffffff", 1), (0.5, "#ffffff", 0.6), (1, "#ffffff", 0)]) + blur("b", 4)
    petals = ""
    for i in range(6):
        a = i * 60
        petals += '<ellipse cx="64" cy="30" rx="12" ry="30" transform="rotate(%d 64 64)"/>' % a
    body = ('<circle cx="64" cy="64" r="64" fill="url(#g)" opacity="0.6"/>' +
            '<g fill="#ffffff" opacity="0.85" filter="url(#b)">%s</g>' % petals +
            '<g fill="#ffffff" opacity="0.8">%s</g>' % petals)
    # the petals and their glow end inside the picture
    return svg(128, 128, fitted(body, 0.8, (64, 64), (64, 64)), d)


def fast_body():
    # The slim fast microbe: a spindle with a pointed nose.
    r = rng("fast_body")
    d = radial("c", [(0, "#ffe0d8", 1), (0.55, "#ff8f86", 1), (1, "#e4566a", 1)], cx=0.5, cy=0.45, fx=0.4, fy=0.35)
    outline = ("M60,6 C78,30 104,90 108,148 C111,200 98,250 74,262 C66,266 54,266 46,262 "
               "C22,250 9,200 12,148 C16,90 42,30 60,6Z")
    # the rim keeps inside the picture: the outline is drawn a little smaller
    body = ('<path d="%s" fill="url(#c)" stroke="%s" stroke-width="13" stroke-linejoin="round" '
            'transform="translate(60 136) scale(0.93) translate(-60 -136)"/>' % (outline, RIM) +
            '<path d="M60,30 C72,60 92,110 94,150 C96,196 86,236 60,248" fill="none" stroke="#ffd1c9" stroke-width="3" opacity="0.7"/>' +
            organelles(r, 60, 160, 30, 70, 7, ["#e85070", "#ffc2b8"], (4, 9)) +
            '<path d="%s" fill="#c03760" opacity="0.5"/>' % blob(60, 130, 16, 30, 7, 0.1, r) +
            '<ellipse cx="44" cy="100" rx="8" ry="30" fill="#ffffff" opacity="0.45" transform="rotate(8 44 100)"/>')
    return svg(120, 272, body, d)


# ---- drones -------------------------------------------------------------

DARK = "#3a1248"
VIOLET = "#6a1f7a"


def eye(cx, cy, s, gid):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%s)"/>' % (f(cx), f(cy), f(s), f(s * 0.7), gid) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffe6e6"/>' % (f(cx), f(cy), f(s * 0.28), f(s * 0.2)))


def eye_defs(gid):
    return radial(gid, [(0, "#ffb0a0", 1), (0.4, "#ff2a3a", 1), (1, "#7a0020", 1)])


def fork(x0, y0, a, length, spread, width):
    """An antibody arm: a stalk that splits into two prongs, pointing at angle a."""
    ca, sa = math.cos(a), math.sin(a)
    mx, my = x0 + ca * length * 0.55, y0 + sa * length * 0.55
    tips = [(mx + math.cos(a + s) * length * 0.5, my + math.sin(a + s) * length * 0.5) for s in (-spread, spread)]
    d = "M%s,%sL%s,%s" % (f(x0), f(y0), f(mx), f(my))
    for tx, ty in tips:
        d += "M%s,%sL%s,%s" % (f(mx), f(my), f(tx), f(ty))
    dots = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(tx), f(ty), f(width * 0.9)) for tx, ty in tips)
    return ('<path d="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>' % (d, f(width)), dots)


def enemy_mine():
    # A floating mine: a round shell bristling with forked antibody arms.
    r = rng("mine")
    d = radial("b", [(0, "#a24bb0", 1), (0.7, VIOLET, 1), (1, DARK, 1)], fx=0.4, fy=0.35) + eye_defs("e")
    arms, dots = "", ""
    for i in range(8):
        a = 2 * math.pi * i / 8 - math.pi / 2
        s, t = fork(128 + 66 * math.cos(a), 128 + 66 * math.sin(a), a, 44, 0.55, 11)
        arms += s
        dots += t
    body = ('<g stroke="%s" fill="none">%s</g><g fill="#d0304a">%s</g>' % (DARK, arms, dots) +
            '<path d="%s" fill="url(#b)" stroke="%s" stroke-width="6"/>' % (blob(128, 128, 78, 78, 10, 0.03, r), DARK) +
            '<path d="%s" fill="none" stroke="#b35ac0" stroke-width="4" opacity="0.6" stroke-dasharray="10 8"/>' % blob(128, 128, 60, 60, 10, 0.03, r) +
            eye(128, 122, 26, "e") +
            '<ellipse cx="100" cy="92" rx="16" ry="9" fill="#ffffff" opacity="0.3" transform="rotate(-35 100 92)"/>')
    return svg(256, 256, body, d)


def enemy_dot():
    # The small chaser: a dark droplet with one red eye and tiny barbs.
    r = rng("dot")
    d = radial("b", [(0, "#9a45a8", 1), (0.7, "#5a1a68", 1), (1, DARK, 1)], fx=0.4, fy=0.35) + eye_defs("e")
    barbs = ""
    for i in range(10):
        a = 2 * math.pi * i / 10
        barbs += '<path d="%s"/>' % poly([(64 + 44 * math.cos(a - 0.18), 64 + 44 * math.sin(a - 0.18)),
                                          (64 + 60 * math.cos(a), 64 + 60 * math.sin(a)),
                                          (64 + 44 * math.cos(a + 0.18), 64 + 44 * math.sin(a + 0.18))])
    body = ('<g fill="%s">%s</g>' % (DARK, barbs) +
            '<path d="%s" fill="url(#b)" stroke="%s" stroke-width="4"/>' % (blob(64, 64, 48, 48, 9, 0.04, r), DARK) +
            eye(64, 58, 18, "e") +
            '<ellipse cx="46" cy="40" rx="9" ry="5" fill="#ffffff" opacity="0.3" transform="rotate(-35 46 40)"/>')
    return svg(128, 128, body, d)


def enemy_sleeper():
    # The sleeper: an armoured capsule with a half-shut eye, waiting.
    r = rng("sleeper")
    d = (radial("b", [(0, "#5b8e9a", 1), (0.6, "#2f4f6a", 1), (1, "#1d2340", 1)], fx=0.4, fy=0.35) +
         eye_defs("e"))
    outline = blob(96, 120, 82, 108, 12, 0.02, r)
    plates = ""
    for k in range(4):
        y = 52 + k * 40
        plates += '<path d="M%d,%d Q96,%d %d,%d" fill="none" stroke="#142036" stroke-width="5" opacity="0.7"/>' % (30, y + 14, y - 6, 162, y + 14)
    spikes = ""
    for side in (-1, 1):
        for k in range(4):
            y = 60 + k * 40
            x = 96 + side * 76
            spikes += '<path d="%s"/>' % poly([(x, y - 9), (x + side * 14, y + 4), (x, y + 15)])
    body = ('<g fill="#1d2340">%s</g>' % spikes +
            '<path d="%s" fill="url(#b)" stroke="#1d2340" stroke-width="6"/>' % outline + plates +
            '<path d="M66,96 Q96,70 126,96 Q96,108 66,96Z" fill="url(#e)"/>' +
            '<path d="M62,94 Q96,66 130,94" fill="none" stroke="#1d2340" stroke-width="7" stroke-linecap="round"/>' +
            '<ellipse cx="62" cy="52" rx="16" ry="8" fill="#ffffff" opacity="0.25" transform="rotate(-35 62 52)"/>')
    return svg(192, 240, body, d)


def enemy_hopper():
    # The hopper: a triangular shell on three crooked legs, nose up.
    d = radial("b", [(0, "#c0508a", 1), (0.6, "#7a1f58", 1), (1, "#3c0d2c", 1)], fx=0.45, fy=0.4) + eye_defs("e")
    legs = ""
    for a in (-math.pi / 2 + 2 * math.pi / 3 * k + math.pi / 3 for k in range(3)):
        p0 = (128 + 52 * math.cos(a), 140 + 52 * math.sin(a))
        p1 = (128 + 80 * math.cos(a + 0.35), 140 + 80 * math.sin(a + 0.35))
        p2 = (128 + 100 * math.cos(a - 0.1), 140 + 100 * math.sin(a - 0.1))
        legs += '<path d="M%s,%s L%s,%s L%s,%s"/>' % tuple(f(v) for v in (*p0, *p1, *p2))
    body = ('<g fill="none" stroke="#2a0820" stroke-width="12" stroke-linecap="round" stroke-linejoin="round">%s</g>' % legs +
            '<path d="%s" fill="url(#b)" stroke="#2a0820" stroke-width="7"/>' % smooth_closed(
                [(128, 22), (175, 104), (222, 190), (128, 206), (34, 190), (81, 104)], 0.7) +
            '<path d="M128,58 L178,156 L78,156Z" fill="none" stroke="#d0709e" stroke-width="4" opacity="0.5"/>' +
            eye(128, 132, 24, "e") +
            '<ellipse cx="104" cy="84" rx="12" ry="6" fill="#ffffff" opacity="0.3" transform="rotate(-55 104 84)"/>')
    return svg(256, 256, body, d)


def enemy_hunter():
    # The hunter: a Y-shaped antibody with three forked arms, crimson.
    r = rng("hunter")
    d = radial("b", [(0, "#ff6a6a", 1), (0.55, "#c0182a", 1), (1, "#5a0616", 1)], fx=0.45, fy=0.4) + eye_defs("e")
    arms = ""
    for k in range(3):
        a = -math.pi / 2 + 2 * math.pi * k / 3
        ca, sa = math.cos(a), math.sin(a)
        px, py = -sa, ca
        base = (128 + 30 * ca, 128 + 30 * sa)
        mid = (128 + 78 * ca, 128 + 78 * sa)
        tips = [(mid[0] + 42 * math.cos(a + s), mid[1] + 42 * math.sin(a + s)) for s in (-0.6, 0.6)]
        arm = [(base[0] + 18 * px, base[1] + 18 * py), (mid[0] + 16 * px, mid[1] + 16 * py),
               (tips[1][0] + 10 * px, tips[1][1] + 10 * py), (tips[1][0] + 6 * ca, tips[1][1] + 6 * sa),
               (mid[0] + 14 * ca, mid[1] + 14 * sa),
               (tips[0][0] + 6 * ca, tips[0][1] + 6 * sa), (tips[0][0] - 10 * px, tips[0][1] - 10 * py),
               (mid[0] - 16 * px, mid[1] - 16 * py), (base[0] - 18 * px, base[1] - 18 * py)]
        arms += '<path d="%s"/>' % smooth_closed(arm, 0.5)
    body = ('<g fill="url(#b)" stroke="#4a0410" stroke-width="6" stroke-linejoin="round">%s</g>' % arms +
            '<path d="%s" fill="url(#b)" stroke="#4a0410" stroke-width="6"/>' % blob(128, 128, 48, 48, 9, 0.04, r) +
            eye(128, 126, 22, "e") +
            '<ellipse cx="108" cy="104" rx="10" ry="6" fill="#ffffff" opacity="0.35" transform="rotate(-35 108 104)"/>')
    return svg(256, 256, body, d)


IMAGES = {
    "bacteria_normal_body_main": normal_body_main(),
    "bacteria_normal_body_end": normal_body_end(),
    "bacteria_normal_tentacle": tentacle(),
    "bacteria_normal_special_indicator": special_indicator_normal(),
    "bacteria_slow_body": slow_body(),
    "bacteria_slow_special_indicator": special_indicator_slow(),
    "bacteria_fast_body": fast_body(),
    "enemy_mine": enemy_mine(),
    "enemy_dot": enemy_dot(),
    "enemy_sleeper": enemy_sleeper(),
    "enemy_hopper": enemy_hopper(),
    "enemy_hunter": enemy_hunter(),
}

if __name__ == "__main__":
    sys.exit(run(IMAGES))
