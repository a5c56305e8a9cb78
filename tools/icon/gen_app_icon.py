#!/usr/bin/env python3
"""The game's icon for the desktop's menus: the player's microbe from the
shop's portrait swimming across a round field of the microscope, an
antibody at its heels. Drawn to read at 48 pixels as well as at 256."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gfx"))

from svglib import (OUTLINE, TEXT, Svg, blob, circle, f, family_main, group, mini_drone, path,  # noqa: E402
                    rng_for)
from gen_microbe_buttons import body, glint, organelles, tentacles  # noqa: E402

N = 256
C = N / 2


def icon():
    s = Svg(N)
    r = C - 8
    # the microscope's field: the pale cell of the title logo, with its membrane
    s.add(circle(C, C, r, fill=s.radial([(0, (255, 252, 254)), (0.75, (244, 232, 240)), (1, (226, 204, 218))]),
                 stroke=OUTLINE, stroke_width=8.0))
    s.add(circle(C, C, r - 14, fill="none", stroke=TEXT, stroke_width=4.0, opacity=0.35, stroke_dasharray="18 9"))
    rng = rng_for("app-icon")
    for _ in range(7):
        a = rng.random() * 2 * math.pi
        d = (r - 40) * math.sqrt(rng.random())
        s.add(path(blob(C + math.cos(a) * d, C + math.sin(a) * d, 6 + rng.random() * 8, 0.25, 7, rng), fill=TEXT,
                   opacity=0.08))
    # an antibody closing in from below
    s.add(mini_drone(s, C + 60, C + 62, 24))
    # the shop's normal microbe, the same one: heading up and to the right
    rng = rng_for("portrait-normal")
    rx, ry = 100, 66
    parts = tentacles(s, 3, 110, rx, 30, 12, rng) + body(s, rx, ry) + organelles(s, rx, ry, rng)
    parts += glint(s, rx, ry)
    angle, k = -35, 0.64
    reach = (-232, 100)  # tentacle tips to nose, along its heading
    mid = (reach[0] + reach[1]) / 2.0 * k
    a = math.radians(angle)
    x, y = C - 6 - mid * math.cos(a), C - 8 - mid * math.sin(a)
    s.add(group(parts, transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(angle), f(k))))
    return s.text()


PICTURES = {"app_icon": icon}

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
