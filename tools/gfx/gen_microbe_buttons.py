#!/usr/bin/env python3
"""The microbe shop's portraits of the three player microbes (normal, fast,
slow) and the buy button. One design: a pink microbe with its nucleus, a wet
glint and trailing tentacles; the fast one is slim with a wake, the slow one
round and heavy with a thick membrane."""

import math
import sys

from svglib import (GREEN, DEEP_GREEN, MICROBE, MICROBE_RIM, WHITE, Svg, circle, darken, ellipse, f, family_main,
                    group, lighten, mix, path, rng_for, smooth_open)

N = 384
C = N / 2


def tentacles(s, count, length, body_rx, spread, width, rng):
    """Tentacles trailing to the left of a microbe facing right (local coordinates)."""
    out = []
    for k in range(count):
        y0 = (k - (count - 1) / 2) * spread
        pts = [(-body_rx * 0.85, y0)]
        for i in range(1, 6):
            t = i / 5.0
            pts.append((-body_rx * 0.85 - length * t, y0 * (1 + t * 0.8) + math.sin(t * 5 + k) * 12 * t))
        d = smooth_open(pts)
        out.append(path(d, fill="none", stroke=darken(MICROBE_RIM, 0.15), stroke_width=float(width + 6),
                        stroke_linecap="round"))
        out.append(path(d, fill="none", stroke=lighten(MICROBE, 0.15), stroke_width=float(width),
                        stroke_linecap="round"))
    return out


def body(s, rx, ry, membrane=9.0):
    fill = s.radial([(0, lighten(MICROBE, 0.55)), (0.7, MICROBE), (1, darken(MICROBE, 0.12))], fx=0.42, fy=0.32)
    return [ellipse(0, 0, rx, ry, fill=fill, stroke=MICROBE_RIM, stroke_width=membrane)]


def organelles(s, rx, ry, rng, n=6):
    out = [ellipse(rx * 0.22, ry * 0.05, rx * 0.26, ry * 0.3, fill=darken(MICROBE, 0.25), opacity=0.75),
           circle(rx * 0.26, ry * 0.0, rx * 0.08, fill=darken(MICROBE_RIM, 0.2))]
    for _ in range(n):
        a, d = rng.random() * 2 * math.pi, 0.6 * math.sqrt(rng.random())
        out.append(circle(math.cos(a) * rx * d - rx * 0.15, math.sin(a) * ry * d, 4 + rng.random() * 6,
                          fill=darken(MICROBE, 0.18), opacity=0.6))
    return out


def glint(s, rx, ry):
    g = s.radial([(0, WHITE, 0.8), (1, WHITE, 0)])
    return [ellipse(-rx * 0.2, -ry * 0.5, rx * 0.45, ry * 0.18, fill=g)]


def portrait(kind):
    def make():
        s = Svg(N)
        rng = rng_for("portrait-" + kind)
        parts = []
        if kind == "normal":
            rx, ry = 100, 66
            parts += tentacles(s, 3, 110, rx, 30, 12, rng)
            parts += body(s, rx, ry)
            parts += organelles(s, rx, ry, rng)
            parts.append(ellipse(rx * 0.78, 0, 12, 22, fill=lighten(MICROBE, 0.7), opacity=0.9))
            angle, reach, k = -30, (-232, 100), 1.08
        elif kind == "fast":
            rx, ry = 120, 46
            for k in range(4):
                y = (k - 1.5) * 22
                parts.append(path("M%s,%s L%s,%s" % (f(-rx - 150), f(y), f(-rx - 40), f(y)), stroke=WHITE,
                                  stroke_width=7.0, stroke_linecap="round", opacity=0.7))
            parts += tentacles(s, 2, 130, rx, 22, 9, rng)
            # a slim drop, pointed at the front: built for speed
            coral = mix(MICROBE, (255, 150, 110), 0.35)
            fill = s.radial([(0, lighten(coral, 0.55)), (0.7, coral), (1, darken(coral, 0.12))], fx=0.42, fy=0.32)
            parts.append(path("M%s,0 C%s,%s %s,%s %s,0 C%s,%s %s,%s %s,0 Z"
                              % (f(rx), f(rx * 0.4), f(-ry * 1.1), f(-rx), f(-ry * 1.1), f(-rx), f(-rx), f(ry * 1.1),
                                 f(rx * 0.4), f(ry * 1.1), f(rx)), fill=fill, stroke=MICROBE_RIM, stroke_width=8.0,
                              stroke_linejoin="round"))
            parts += organelles(s, rx * 0.8, ry, rng, 4)
            angle, reach, k = -24, (-270, 120), 0.95
        else:
            rx, ry = 112, 108
            parts += tentacles(s, 4, 60, rx * 0.9, 36, 14, rng)
            parts += body(s, rx, ry, 14.0)
            parts.append(circle(0, 0, rx * 0.8, fill="none", stroke=MICROBE_RIM, stroke_width=4.0,
                                stroke_dasharray="10 10", opacity=0.6))
            parts += organelles(s, rx, ry, rng, 9)
            angle, reach, k = -15, (-170, 112), 1.08
        parts += glint(s, rx, ry)
        # The portrait fills its square (the small shop buttons show it at half
        # the button): scaled by k and moved so that its reach, from tentacle
        # tips to nose along its heading, is centred.
        mid = (reach[0] + reach[1]) / 2.0 * k
        a = math.radians(angle)
        x, y = C - mid * math.cos(a), C - mid * math.sin(a)
        s.add(group(parts, transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(angle), f(k))))
        return s.text()
    return make


def buy():
    """A microbe not yet bought: a pale silhouette with a plus."""
    s = Svg(N)
    parts = [ellipse(0, 0, 100, 66, fill=(236, 226, 232), stroke=(170, 150, 162), stroke_width=9.0,
                     stroke_dasharray="22 12")]
    for k in range(3):
        y0 = (k - 1) * 30
        parts.append(path(smooth_open([(-90, y0), (-140, y0 * 1.3 + 10), (-190, y0 * 1.6 - 8)]), fill="none",
                          stroke=(190, 172, 184), stroke_width=12.0, stroke_linecap="round"))
    s.add(group(parts, transform="translate(%s %s) rotate(-30)" % (f(C + 40), f(C + 6))))
    s.add(circle(C + 40, C + 6, 46, fill=GREEN, stroke=DEEP_GREEN, stroke_width=7.0))
    s.add(path("M%s,%s L%s,%s M%s,%s L%s,%s" % (f(C + 40), f(C - 18), f(C + 40), f(C + 30), f(C + 16), f(C + 6),
                                                f(C + 64), f(C + 6)), stroke=WHITE, stroke_width=14.0,
               stroke_linecap="round"))
    return s.text()


PICTURES = {
    "bacteria_normal_button": portrait("normal"),
    "bacteria_fast_button": portrait("fast"),
    "bacteria_slow_button": portrait("slow"),
    "bacteria_buy_button": buy,
}

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
