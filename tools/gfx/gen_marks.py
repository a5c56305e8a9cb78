#!/usr/bin/env python3
"""The game's title logo for the main menu and the studio mark for the
splash screen; both lettered with the stroke font of svglib."""

import math
import sys

from svglib import (OUTLINE, TEXT, WHITE, Svg, circle, darken, ellipse, f, family_main, group, lettering, lighten,
                    mini_drone, mini_microbe, path, polar, rng_for, blob, smooth_open)


def menu_logo():
    w, h = 1024, 560
    s = Svg(w, h)
    cx, cy = w / 2, h / 2
    # a pale cell behind the title, its membrane catching the light
    s.add(ellipse(cx, cy + 10, 492, 230, fill=s.radial([(0, (255, 252, 254), 0.9), (0.8, (244, 232, 240), 0.85),
                                                        (1, (226, 204, 218), 0.0)])))
    s.add(ellipse(cx, cy + 10, 470, 212, fill="none", stroke=TEXT, stroke_width=6.0, opacity=0.35,
                  stroke_dasharray="40 18"))
    rng = rng_for("logo")
    for _ in range(10):
        a = rng.random() * 2 * math.pi
        x = cx + math.cos(a) * 400 * math.sqrt(rng.random())
        y = cy + 10 + math.sin(a) * 170 * math.sqrt(rng.random())
        s.add(path(blob(x, y, 10 + rng.random() * 16, 0.25, 7, rng), fill=TEXT, opacity=0.07))
    # the title fills the cell's width, whatever the glyphs' advances
    _, unit = lettering("TESSIVAR", 0, 0, 100, 0.2, 0.12)
    height = 100 * 860 / (unit + 12)
    stroke = height * 0.22
    tw = unit * height / 100
    top = cy - height / 2 + 6
    d, _ = lettering("TESSIVAR", cx - tw / 2 - height * 0.06, top, height, 0.2, 0.12)
    paint = s.linear([(0, lighten(TEXT, 0.4)), (0.55, TEXT), (1, darken(TEXT, 0.1))], x1=0, y1=top, x2=0,
                     y2=top + height, units="userSpaceOnUse")
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    s.add(path(d, stroke=OUTLINE, stroke_width=float(stroke + 22), opacity=0.25, transform="translate(6 10)", **common))
    s.add(path(d, stroke=OUTLINE, stroke_width=float(stroke + 20), **common))
    s.add(path(d, stroke=paint, stroke_width=float(stroke), **common))
    s.add(path(d, stroke=WHITE, stroke_width=6.0, opacity=0.35, transform="translate(-4 -7)", **common))
    # the hero swims over the title; an antibody follows
    s.add(mini_microbe(s, 830, 118, 46, -20))
    s.add(path(smooth_open([(590, 150), (660, 120), (730, 138), (770, 126)]), fill="none", stroke=TEXT,
               stroke_width=5.0, stroke_dasharray="3 14", stroke_linecap="round", opacity=0.5))
    s.add(mini_drone(s, 196, 448, 24))
    return s.text()


def studio_mark():
    """An abstract emblem: a round field with three rising furrows and a sun."""
    w, h = 768, 448
    s = Svg(w, h)
    cx, cy, r = w / 2, 170, 130
    ink = (52, 44, 70)
    accent = (226, 120, 60)
    s.add(circle(cx, cy, r, fill=s.radial([(0, (250, 246, 240)), (1, (232, 224, 214))]), stroke=ink,
                 stroke_width=12.0))
    clip = s.clip(circle(cx, cy, r - 6))
    furrows = []
    for k in range(3):
        y0 = cy + 20 + k * 34
        furrows.append("M%s,%s C%s,%s %s,%s %s,%s" % (f(cx - r), f(y0 + 30), f(cx - 40), f(y0 - 40 + k * 8),
                                                       f(cx + 40), f(y0 + 20), f(cx + r), f(y0 - 30)))
    s.add(group([path("".join(furrows), fill="none", stroke=ink, stroke_width=14.0, stroke_linecap="round")],
                clip_path=clip))
    s.add(circle(cx + 36, cy - 52, 26, fill=accent))
    for i in range(8):
        x0, y0 = polar(cx + 36, cy - 52, 36, i * math.pi / 4)
        x1, y1 = polar(cx + 36, cy - 52, 48, i * math.pi / 4)
        s.add(path("M%s,%s L%s,%s" % (f(x0), f(y0), f(x1), f(y1)), stroke=accent, stroke_width=6.0,
                   stroke_linecap="round"))
    height = 58
    _, tw = lettering("HARROWMEDE", 0, 0, height, 0.28)
    d, _ = lettering("HARROWMEDE", cx - tw / 2, 344, height, 0.28)
    s.add(path(d, fill="none", stroke=ink, stroke_width=9.0, stroke_linecap="round", stroke_linejoin="round"))
    s.add(path("M%s,424 L%s,424" % (f(cx - tw / 2), f(cx + tw / 2)), stroke=accent, stroke_width=4.0,
               stroke_linecap="round"))
    return s.text()


PICTURES = {
    "menu_logo": menu_logo,
    "harrowmede": studio_mark,
}

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
