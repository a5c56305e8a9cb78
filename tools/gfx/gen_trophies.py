#!/usr/bin/env python3
"""The grades: a cup for the results screen and the shop, and a small badge
for the level buttons, in bronze, silver and gold. One design in three
metals; the cup carries a little microbe, the badge a star in a wavy rim."""

import math
import sys

from svglib import (Svg, circle, darken, family_main, lighten, path, poly_d, polar, sheen, wavy_ring)

METALS = {
    "gold": ((255, 214, 80), (196, 128, 12)),
    "silver": ((240, 242, 250), (138, 144, 166)),
    "bronze": ((236, 162, 104), (140, 72, 32)),
}


def metal(s, tier, vertical=False):
    hi, lo = METALS[tier]
    if vertical:
        return s.linear([(0, lighten(hi, 0.3)), (0.45, hi), (1, lo)])
    return s.linear([(0, lo), (0.3, hi), (0.55, lighten(hi, 0.4)), (1, lo)], x2=1, y2=0)


def cup(tier):
    def make():
        s = Svg(192, scale=256 / 192.0)   # the results screen shows it at a tenth of the diagonal
        hi, lo = METALS[tier]
        rim = darken(lo, 0.45)
        body = "M46,30 L146,30 C146,92 126,118 96,122 C66,118 46,92 46,30 Z"
        handles = "M48,44 C20,44 18,86 58,92 M144,44 C172,44 174,86 134,92"
        s.add(path(handles, fill="none", stroke=rim, stroke_width=16.0, stroke_linecap="round"))
        s.add(path(handles, fill="none", stroke=metal(s, tier, True), stroke_width=9.0, stroke_linecap="round"))
        stem = "M86,120 L106,120 L110,148 L82,148 Z"
        base = "M56,150 L136,150 L142,172 L50,172 Z"
        for d in (stem, base, body):
            s.add(path(d, fill=metal(s, tier), stroke=rim, stroke_width=6.0, stroke_linejoin="round"))
        s.add(path("M46,30 L146,30", stroke=rim, stroke_width=8.0, stroke_linecap="round"))
        # the little microbe on the cup
        s.add(path("M78,68 C78,56 114,56 114,68 C114,80 78,80 78,68 Z", fill=lighten(hi, 0.5), stroke=rim,
                   stroke_width=3.5))
        s.add(path("M78,68 C70,66 64,72 58,70 M79,72 C72,76 68,82 62,82", fill="none", stroke=rim,
                   stroke_width=3.0, stroke_linecap="round"))
        s.add(circle(104, 66, 3.5, fill=rim))
        s.add(sheen(s, 70, 48, 12, 18, 0.75))
        return s.text()
    return make


def badge(tier):
    def make():
        s = Svg(96)
        hi, lo = METALS[tier]
        rim = darken(lo, 0.45)
        c = 48
        s.add(path(wavy_ring(c, c, 42, 2.2, 12), fill=metal(s, tier, True), stroke=rim, stroke_width=4.0))
        s.add(circle(c, c, 31, fill=lighten(hi, 0.25), stroke=rim, stroke_width=2.5))
        pts = []
        for i in range(10):
            r = 22 if i % 2 == 0 else 9.5
            pts.append(polar(c, c + 1, r, math.pi / 2 + math.pi * i / 5))
        s.add(path(poly_d(pts), fill=metal(s, tier), stroke=rim, stroke_width=2.5, stroke_linejoin="round"))
        s.add(sheen(s, 36, 28, 12, 6, 0.8))
        return s.text()
    return make


PICTURES = {}
for _t in ("gold", "silver", "bronze"):
    PICTURES["menu_icon_trophy_%s" % _t] = cup(_t)
for _t in ("gold", "silver", "bronze"):
    PICTURES["menu_icon_trophy_%s_badge" % _t] = badge(_t)

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
