#!/usr/bin/env python3
"""The tutorial toasts' icons: each shows the thing the toast explains, in
the colours it has in the arena, on a pale round slide of tissue."""

import math
import sys

from svglib import (BLUE_2, GREEN, ORANGE, TEXT, WHITE, Svg, circle, f, family_main, lighten, mini_debris,
                    mini_drone, mini_graviton, mini_indicator, mini_microbe, mini_trap, mini_zone, path, poly_d,
                    polar, rect, rng_for, smooth_closed)

N = 128
C = 64


def slide(s):
    """The round slide every tutorial icon sits on."""
    g = s.radial([(0, (252, 248, 251), 0.95), (0.85, (236, 226, 233), 0.95), (1, (214, 196, 208), 0.95)])
    s.add(circle(C, C, 60, fill=g, stroke=TEXT, stroke_width=4.0))


def icon(draw):
    def make():
        s = Svg(N)
        slide(s)
        draw(s)
        return s.text()
    return make


def controls(s):
    # keyboard, mouse and gamepad: every way to steer the microbe
    s.add(rect(16, 30, 64, 36, 6, fill=WHITE, stroke=TEXT, stroke_width=4.0))
    for row in range(3):
        for k in range(6):
            s.add(rect(21 + k * 9.5, 35 + row * 9, 6.5, 6, 1.5, fill=TEXT, opacity=0.7))
    s.add(path("M96,30 C108,30 112,40 112,50 L112,62 C112,72 106,78 96,78 C86,78 80,72 80,62 L80,50 "
               "C80,40 84,30 96,30 Z M80,48 L112,48 M96,30 L96,48", fill=WHITE, stroke=TEXT, stroke_width=4.0))
    pad = smooth_closed([(34, 78), (64, 75), (94, 78), (104, 98), (98, 110), (86, 108), (76, 98), (52, 98),
                         (42, 108), (30, 110), (24, 98)])
    s.add(path(pad, fill=WHITE, stroke=TEXT, stroke_width=4.0))
    s.add(path("M42,87 L42,99 M36,93 L48,93", stroke=TEXT, stroke_width=4.0, stroke_linecap="round"))
    for x, y, col in ((86, 88, GREEN), (92, 95, (240, 60, 110)), (80, 95, BLUE_2)):
        s.add(circle(x, y, 3.5, fill=col))


def spawn_point(s):
    # a lymphocyte with antibodies coming out of it
    s.add(circle(C, C, 30, fill=(238, 226, 246), stroke=(170, 140, 200), stroke_width=4.0))
    for i in range(12):
        x, y = polar(C, C, 30, i * math.pi / 6)
        s.add(circle(x, y, 3, fill=(200, 180, 226)))
    s.add(circle(C, C, 12, fill=(180, 150, 214)))
    for x, y in ((26, 32), (100, 36), (98, 98)):
        s.add(mini_drone(s, x, y, 9))


def danger(s):
    s.add(mini_indicator(s, 58, 68, 22, (230, 30, 50), 30))
    s.add(path("M58,56 L58,72", stroke=WHITE, stroke_width=7.0, stroke_linecap="round"))
    s.add(circle(58, 81, 4, fill=WHITE))


def gravitons(s):
    s.add(mini_graviton(s, C, C, 22, (176, 196, 232)))
    for i in range(3):
        a = i * 2 * math.pi / 3 + 0.3
        pts = [polar(C, C, 52, a), polar(C, C, 44, a + 0.3), polar(C, C, 38, a + 0.55)]
        s.add(path("M%s,%s Q%s,%s %s,%s" % (f(pts[0][0]), f(pts[0][1]), f(pts[1][0]), f(pts[1][1]), f(pts[2][0]),
                                            f(pts[2][1])), fill="none", stroke=(90, 110, 170), stroke_width=4.0,
                   stroke_linecap="round"))
        tip = pts[2]
        s.add(circle(tip[0], tip[1], 4, fill=(90, 110, 170)))


def bubble_trap(s):
    s.add(mini_trap(s, 58, 70, 26))
    for x, y, r in ((94, 38, 9), (104, 60, 6), (84, 24, 5)):
        s.add(circle(x, y, r, fill=lighten((190, 160, 226), 0.5), stroke=(110, 70, 150), stroke_width=2.0,
                     opacity=0.9))


def debris(s):
    s.add(mini_debris(s, 56, 58, 26, rng=rng_for("debris")))
    s.add(mini_debris(s, 94, 92, 12, rng=rng_for("debris2")))


def debris_spiky(s):
    s.add(mini_debris(s, C, C, 28, spiky=True, rng=rng_for("spiky")))


def optional(s):
    s.add(mini_indicator(s, 58, 68, 22, ORANGE, 40))
    pts = []
    for i in range(10):
        r = 12 if i % 2 == 0 else 5
        pts.append(polar(58, 69, r, math.pi / 2 + math.pi * i / 5))
    s.add(path(poly_d(pts), fill=WHITE))


def target(s):
    s.add(mini_indicator(s, 58, 68, 22, GREEN, 40))
    s.add(circle(58, 68, 11, fill="none", stroke=WHITE, stroke_width=4.0))
    s.add(circle(58, 68, 4, fill=WHITE))


def zone_normal(s):
    s.add(mini_zone(s, C, C, 46, rng=rng_for("zone")))
    s.add(mini_microbe(s, 44, 86, 13, -30))


def zone_shielded(s):
    s.add(mini_zone(s, C, C, 40, rng=rng_for("shield")))
    pts = []
    for i in range(6):
        pts.append(polar(C, C, 50, math.pi / 6 + i * math.pi / 3))
    s.add(path(poly_d(pts), fill="none", stroke=(60, 120, 250), stroke_width=6.0, stroke_linejoin="round",
               opacity=0.85))
    s.add(path(poly_d(pts), fill="none", stroke=WHITE, stroke_width=2.0, stroke_linejoin="round", opacity=0.7))


PICTURES = {
    "tutorial_icon_controls_desktop": icon(controls),
    "tutorial_icon_spawn_point": icon(spawn_point),
    "tutorial_icon_danger_indicator": icon(danger),
    "tutorial_icon_gravitons": icon(gravitons),
    "tutorial_icon_bubble_trap": icon(bubble_trap),
    "tutorial_icon_debris": icon(debris),
    "tutorial_icon_debris_spiky": icon(debris_spiky),
    "tutorial_icon_optional_indicator": icon(optional),
    "tutorial_icon_target_indicator": icon(target),
    "tutorial_icon_zone_normal": icon(zone_normal),
    "tutorial_icon_zone_shielded": icon(zone_shielded),
}

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
