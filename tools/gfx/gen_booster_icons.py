#!/usr/bin/env python3
"""The booster icons and the empty booster slots.

The family shares a frame, not a picture: a hexagonal plate coloured by the
slot the booster is bought for (blue for the first slot, green for the
second, plum for the special slot), one or two pips for its level, a small
mark of the microbe a special booster belongs to, and its own white glyph.
The empty slots are the same hexagon as a hollow socket.
"""

import math
import sys

from svglib import (DEEP_GREEN, GREEN, ORANGE, PINK, TEXT, WHITE, Svg, arc_d, circle, darken, f, family_main,
                    lighten, outlined_fill, outlined_stroke, path, poly_d, polar, regular, sheen)

N = 128
C = 64
FRAMES = {"one": (60, 90, 240), "two": (30, 160, 50), "special": TEXT}


def hexagon(r, cx=C, cy=C):
    return poly_d(regular(cx, cy, r, 6, math.pi / 2))


def plate(s, frame):
    col = FRAMES[frame]
    s.add(path(hexagon(58), fill=darken(col, 0.5), stroke=darken(col, 0.5), stroke_width=6.0, stroke_linejoin="round"))
    s.add(path(hexagon(54), fill=s.radial([(0, lighten(col, 0.45)), (0.75, col), (1, darken(col, 0.2))],
                                          fx=0.4, fy=0.3)))
    s.add(path(hexagon(46), fill="none", stroke=WHITE, stroke_width=1.6, opacity=0.35))
    s.add(sheen(s, 48, 30, 20, 8, 0.55))


def pips(s, level):
    xs = [C] if level == 1 else [C - 8, C + 8]
    for x in xs:
        s.add(circle(x, 110, 5, fill=ORANGE, stroke=darken(ORANGE, 0.5), stroke_width=2.0))


def microbe_mark(s, kind):
    """A tiny microbe in the top-right corner: whose special booster it is."""
    col = {"normal": PINK, "fast": (60, 140, 255), "slow": (40, 190, 120)}[kind]
    cx, cy = 104, 24
    s.add(circle(cx, cy, 15, fill=WHITE, stroke=darken(col, 0.5), stroke_width=3.0))
    if kind == "normal":
        s.add(path("M%d,%d a9,6 0 1 0 18,0 a9,6 0 1 0 -18,0 Z" % (cx - 9, cy), fill=col))
    elif kind == "fast":
        s.add(path("M%d,%d L%d,%d L%d,%d Z" % (cx - 9, cy - 6, cx + 10, cy, cx - 9, cy + 6), fill=col))
    else:
        s.add(circle(cx, cy, 8, fill=col))


def glyph(d, width=9.0):
    return outlined_stroke(d, width, WHITE, darken(TEXT, 0.6), edge=3.0)


def solid_glyph(d, colour=WHITE):
    return outlined_fill(d, colour, darken(TEXT, 0.6), 3.0)


def shockwave(s):
    s.add(solid_glyph("M%d,%d a9,9 0 1 0 18,0 a9,9 0 1 0 -18,0 Z" % (C - 9, C)))
    for r in (20, 32):
        for a0, a1 in ((140, 220), (-40, 40)):
            s.add(glyph(arc_d(C, C, r, math.radians(a0), math.radians(a1)), 6.5))


def acceleration(s):
    s.add(glyph("M42,42 L62,64 L42,86 M64,42 L84,64 L64,86", 10.0))


def plasma_magnet(s):
    s.add(outlined_stroke("M40,40 L40,64 C40,80 50,90 64,90 C78,90 88,80 88,64 L88,40", 12.0, WHITE,
                          darken(TEXT, 0.6), edge=3.0, cap="butt"))
    s.add(path("M34,40 L46,40 M82,40 L94,40", stroke=(230, 40, 60), stroke_width=9.0))
    s.add(solid_glyph("M64,44 C66,50 72,54 72,60 A8,8 0 1 1 56,60 C56,54 62,50 64,44 Z", (120, 240, 120)))


def painkiller(s):
    d = "M50,88 L78,40 A12,12 0 0 1 99,52 L71,100 A12,12 0 0 1 50,88 Z"
    s.add(solid_glyph(d))
    s.add(path("M60,58 L88,76", stroke=darken(TEXT, 0.6), stroke_width=3.0))
    s.add(path("M50,88 L64,64 L88,76 L71,100 A12,12 0 0 1 50,88 Z", fill=(250, 120, 160)))


def agility(s):
    d = "M36,88 C52,88 48,48 64,48 C80,48 76,80 90,72"
    s.add(glyph(d, 8.0))
    s.add(glyph("M80,62 L92,70 L84,84", 8.0))


def cooldown(s):
    s.add(glyph(arc_d(C, C, 26, math.radians(80), math.radians(80 - 300)), 7.0))
    tip = polar(C, C, 26, math.radians(80 - 300))
    s.add(solid_glyph("M%s,%s l-2,-14 l13,9 Z" % (f(tip[0] + 5), f(tip[1] + 4))))
    s.add(glyph("M64,64 L64,48 M64,64 L76,70", 6.0))


def extra_boost(s):
    s.add(solid_glyph("M64,32 L86,62 L74,62 L74,92 L54,92 L54,62 L42,62 Z"))
    s.add(path("M56,100 L72,100", stroke=ORANGE, stroke_width=6.0, stroke_linecap="round"))


def bolt_d(dx=0, dy=0, k=1.0):
    pts = [(70, 30), (48, 68), (62, 68), (54, 98), (80, 56), (66, 56), (74, 30)]
    return poly_d([(C + (x - C) * k + dx, C + (y - C) * k + dy) for x, y in pts])


def shocking(s):
    s.add(circle(C, C, 32, fill="none", stroke=WHITE, stroke_width=4.0, stroke_dasharray="7 6", opacity=0.9))
    s.add(solid_glyph(bolt_d(k=0.8), (255, 236, 120)))


def extra_hp(s):
    s.add(solid_glyph("M64,92 C44,78 36,66 36,56 C36,46 44,40 52,40 C58,40 62,44 64,48 C66,44 70,40 76,40 "
                      "C84,40 92,46 92,56 C92,66 84,78 64,92 Z", (255, 110, 150)))
    s.add(path("M64,52 L64,76 M52,64 L76,64", stroke=WHITE, stroke_width=6.0, stroke_linecap="round"))


def infect_rate(s):
    for i in range(8):
        a = 2 * math.pi * i / 8
        x0, y0 = polar(C, C, 16, a)
        x1, y1 = polar(C, C, 30, a)
        s.add(glyph("M%s,%s L%s,%s" % (f(x0), f(y0), f(x1), f(y1)), 4.0))
        s.add(circle(x1, y1, 4.5, fill=GREEN, stroke=DEEP_GREEN, stroke_width=2.0))
    s.add(outlined_fill("M%d,%d a18,18 0 1 0 36,0 a18,18 0 1 0 -36,0 Z" % (C - 18, C), GREEN, DEEP_GREEN, 3.0))


def long_range(s):
    for r in (10, 22):
        s.add(glyph("M%d,%d a%d,%d 0 1 0 %d,0 a%d,%d 0 1 0 -%d,0 Z" % (C - 8 - r, C + 8, r, r, 2 * r, r, r, 2 * r),
                    5.0))
    s.add(glyph("M%d,%d L94,34 M80,34 L94,34 L94,48" % (C - 8, C + 8), 6.5))


def taser(s):
    s.add(glyph("M40,90 L40,74 M88,90 L88,74", 6.0))
    s.add(solid_glyph(bolt_d(0, -4, 0.9), (120, 220, 255)))
    for x, y in ((36, 44), (92, 46)):
        s.add(path("M%d,%d l4,-8 l4,8 l-8,0 Z" % (x - 4, y + 4), fill=WHITE, opacity=0.9))


def duration(s):
    s.add(glyph("M44,36 L84,36 M44,92 L84,92", 6.0))
    s.add(solid_glyph("M48,38 L80,38 C80,54 68,58 68,64 C68,70 80,74 80,90 L48,90 C48,74 60,70 60,64 "
                      "C60,58 48,54 48,38 Z"))
    s.add(path("M54,88 C56,80 62,76 64,72 C66,76 72,80 74,88 Z M58,46 L70,46 C68,52 64,54 64,56 C64,54 60,52 58,46 Z",
               fill=ORANGE))


def repulsor(s):
    s.add(circle(C, C, 8, fill=WHITE, stroke=darken(TEXT, 0.6), stroke_width=3.0))
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        x0, y0 = polar(C, C, 16, a)
        x1, y1 = polar(C, C, 34, a)
        s.add(glyph("M%s,%s L%s,%s" % (f(x0), f(y0), f(x1), f(y1)), 6.5))
        b1 = polar(x1, y1, 10, a + math.radians(150))
        b2 = polar(x1, y1, 10, a - math.radians(150))
        s.add(glyph("M%s,%s L%s,%s L%s,%s" % (f(b1[0]), f(b1[1]), f(x1), f(y1), f(b2[0]), f(b2[1])), 6.5))


def cheaper_health(s):
    s.add(solid_glyph("M58,86 C40,74 32,62 32,52 C32,43 39,37 47,37 C52,37 56,40 58,44 C60,40 64,37 69,37 "
                      "C77,37 84,43 84,52 C84,62 76,74 58,86 Z", (255, 110, 150)))
    s.add(glyph("M90,52 L90,86 M80,76 L90,88 L100,76", 6.0))


BOOSTERS = {
    "booster_icon_shockwave_1": ("one", 1, None, shockwave),
    "booster_icon_shockwave_2": ("one", 2, None, shockwave),
    "booster_icon_acceleration_1": ("one", 1, None, acceleration),
    "booster_icon_acceleration_2": ("one", 2, None, acceleration),
    "booster_icon_plasma_magnet_1": ("one", 1, None, plasma_magnet),
    "booster_icon_plasma_magnet_2": ("one", 2, None, plasma_magnet),
    "booster_icon_post_hit_immunity_1": ("two", 1, None, painkiller),
    "booster_icon_post_hit_immunity_2": ("two", 2, None, painkiller),
    "booster_icon_agility_1": ("two", 1, None, agility),
    "booster_icon_agility_2": ("two", 2, None, agility),
    "booster_icon_special_cooldown_1": ("two", 1, None, cooldown),
    "booster_icon_special_cooldown_2": ("two", 2, None, cooldown),
    "booster_icon_special_boost": ("special", 2, "normal", extra_boost),
    "booster_icon_special_shockwave": ("special", 2, "normal", shocking),
    "booster_icon_normal_extra_bonus_hp": ("special", 2, "normal", extra_hp),
    "booster_icon_fast_infect_rate": ("special", 2, "fast", infect_rate),
    "booster_icon_fast_special_range": ("special", 2, "fast", long_range),
    "booster_icon_fast_stun_effect": ("special", 2, "fast", taser),
    "booster_icon_slow_special_duration": ("special", 2, "slow", duration),
    "booster_icon_slow_special_repulsor": ("special", 2, "slow", repulsor),
    "booster_icon_slow_lower_extra_hp_req": ("special", 2, "slow", cheaper_health),
}


def booster(frame, level, kind, draw):
    def make():
        s = Svg(N)
        plate(s, frame)
        draw(s)
        pips(s, level)
        if kind:
            microbe_mark(s, kind)
        return s.text()
    return make


def slot(frame, opaque=False):
    """An empty socket waiting for a booster of its slot."""
    def make():
        s = Svg(N)
        col = FRAMES[frame]
        if opaque:
            s.add(path(hexagon(56), fill=s.radial([(0, lighten(col, 0.7)), (1, lighten(col, 0.35))]),
                       stroke=darken(col, 0.4), stroke_width=6.0, stroke_linejoin="round"))
        else:
            s.add(path(hexagon(56), fill=lighten(col, 0.8), fill_opacity=0.55, stroke=col, stroke_width=6.0,
                       stroke_linejoin="round", stroke_dasharray="14 7"))
        s.add(path(hexagon(40), fill="none", stroke=col, stroke_width=2.0, opacity=0.5))
        if frame == "special":
            pts = []
            for i in range(10):
                r = 20 if i % 2 == 0 else 9
                pts.append(polar(C, C, r, math.pi / 2 + math.pi * i / 5))
            s.add(outlined_fill(poly_d(pts), lighten(col, 0.35), darken(col, 0.4), 3.0))
        else:
            s.add(outlined_stroke("M64,48 L64,80 M48,64 L80,64", 9.0, lighten(col, 0.3), darken(col, 0.4), edge=3.0))
        count = {"one": 1, "two": 2, "special": 3}[frame]
        for k in range(count):
            x = C + (k - (count - 1) / 2) * 16
            s.add(circle(x, 108, 5, fill=col, stroke=darken(col, 0.5), stroke_width=2.0))
        return s.text()
    return make


PICTURES = {name: booster(*spec) for name, spec in BOOSTERS.items()}
PICTURES.update({
    "booster_slot_icon_one": slot("one"),
    "booster_slot_icon_two": slot("two"),
    "booster_slot_icon_special": slot("special"),
    "booster_slot_icon_special_opaque": slot("special", opaque=True),
})

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
