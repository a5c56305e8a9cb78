"""Small helpers shared by the in-game image generators (gen_game_*.py).

Each generator builds a dict {name: svg text} and hands it to run(). The
curve, random-source and command-line helpers are the ones of svglib; this
module adds string-built gradients and filters, polygons and seamless tiling.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import f, fitted, smooth_closed, smooth_open, family_main  # noqa: F401 (re-exported)
from svglib import blob as _blob, poly_d
from svglib import rng_for as rng  # noqa: F401


def svg(w, h, body, defs="", scale=1):
    """An SVG document drawn in a w x h box and rendered at scale times that."""
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">%s%s</svg>\n' % (w * scale, h * scale, w, h, d, body))


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    """Radial gradient; stops are (offset, colour, opacity)."""
    focus = ""
    if fx is not None:
        focus = ' fx="%s" fy="%s"' % (f(fx), f(fy))
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                % (f(o), c, f(a)) for o, c, a in stops)
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
            % (gid, f(cx), f(cy), f(r), focus, s))


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                % (f(o), c, f(a)) for o, c, a in stops)
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, f(x1), f(y1), f(x2), f(y2), s))


def blur(fid, sd):
    """Gaussian blur filter with a generous region so soft edges are not cut."""
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(sd)))


def blob(cx, cy, rx, ry, n, wobble, r, phase=0.0):
    """A wobbly ellipse (an irregular cell outline) of radii rx and ry."""
    return _blob(cx, cy, rx, wobble, n, r, rot=phase, squash=ry / rx)


def poly(pts):
    """A closed polygon's path data."""
    return poly_d(pts)


def wrapped(body, w, h):
    """The same drawing at the nine offsets of a w x h tile, so anything that
    crosses an edge comes back in on the opposite side (seamless tiling)."""
    out = ""
    for dx in (-w, 0, w):
        for dy in (-h, 0, h):
            out += '<g transform="translate(%d,%d)">%s</g>' % (dx, dy, body)
    return out


def run(images):
    """The generator command line (--list / --out DIR) for a table of SVG texts."""
    return family_main({name: (lambda text=text: text) for name, text in sorted(images.items())})
