#!/usr/bin/env python3
"""The settings' volume icons: sound effects (a speaker) and music (a note),
each at the levels 0 to 3. One design: the source on the left, as many sound
waves as the level on the right; level 0 is crossed out."""

import math
import sys

from svglib import (GREEN, DEEP_GREEN, TEXT, Svg, arc_d, darken, family_main, lighten, outlined_fill,
                    outlined_stroke, sheen)

N = 160


def speaker(s):
    d = "M18,62 L42,62 L76,32 L76,128 L42,98 L18,98 Z"
    s.add(outlined_fill(d, TEXT, darken(TEXT, 0.4), 4.5, fill=s.linear([(0, lighten(TEXT, 0.3)), (1, TEXT)])))
    s.add(sheen(s, 56, 56, 10, 14, 0.6))


def note(s):
    fill = s.linear([(0, lighten(TEXT, 0.3)), (1, TEXT)])
    s.add(outlined_stroke("M46,110 L46,38 L84,28 L84,100", 9.0, TEXT, darken(TEXT, 0.4), edge=4.5))
    for cx, cy in ((34, 112), (72, 102)):
        d = "M%d,%d a14,10 -20 1 0 28,0 a14,10 -20 1 0 -28,0 Z" % (cx - 2, cy)
        s.add(outlined_fill(d, TEXT, darken(TEXT, 0.4), 4.5, fill=fill))
    s.add(outlined_stroke("M46,48 L84,38", 10.0, TEXT, darken(TEXT, 0.4), edge=4.5))


def waves(s, level, cx):
    if level == 0:
        # a cross as wide as it is high, clear of the right edge
        s.add(outlined_stroke("M%d,64 L%d,96 M%d,64 L%d,96" % (cx + 22, cx + 54, cx + 54, cx + 22), 11.0, TEXT,
                              darken(TEXT, 0.4), edge=4.0))
        return
    for k in range(level):
        r = 22 + k * 18
        s.add(outlined_stroke(arc_d(cx, 80, r, math.radians(-42), math.radians(42)), 9.0, GREEN, DEEP_GREEN, edge=3.5))


def icon(kind, level):
    def make():
        s = Svg(N)
        (speaker if kind == "sfx" else note)(s)
        waves(s, level, 78 if kind == "sfx" else 90)
        return s.text()
    return make


PICTURES = {"menu_%s_volume_%d" % (k, lv): icon(k, lv) for k in ("sfx", "music") for lv in range(4)}

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
