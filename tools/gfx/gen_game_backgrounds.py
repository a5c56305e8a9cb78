#!/usr/bin/env python3
"""The arena's parallax background: tiled tissue layers and drifting specks.

The background lies behind everything that moves, so it is drawn calm: pale,
soft-edged, large shapes at low opacity, with no dark mass and no hard line
that could be taken for a drone or a wall. Cells fade in and out through
radial gradients rather than outlines, and fibres are faint.

The tiled layers are drawn untinted over the pale ground at partial opacity,
so they carry their own soft colours; every shape that crosses a tile edge
is drawn again on the opposite side (no filters, which would cut at the
edge), so the tiles repeat without seams. The default set is pink tissue,
the "_set_2" set the greenish one. Specks that the code tints are white.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_svg import svg, radial, smooth_open, blob, rng, f, wrapped, run

TILE = 512


def soft_cell(gid, body, rim, alpha, rim_alpha):
    # A cell without an outline: a pale body whose membrane is a soft band of
    # colour near the edge, fading out to nothing at the edge itself.
    return radial(gid, [(0, body, alpha * 0.6), (0.62, body, alpha), (0.84, rim, rim_alpha), (1, rim, 0)])


def soft_spot(gid, colour, alpha):
    return radial(gid, [(0, colour, alpha), (0.55, colour, alpha * 0.7), (1, colour, 0)])


def cells_tile(name, count, rmin, rmax):
    # Large cells of a tissue: pale bodies, a soft membrane and a faint nucleus.
    r = rng(name)
    defs = soft_cell("c", "#f4e4ec", "#d7a9c0", 0.32, 0.3) + soft_spot("n", "#d2a0ba", 0.3)
    shapes = ""
    step = TILE / count  # one cell per square of a jittered grid: an even tissue
    for i in range(count * count):
        x = (i % count + 0.5) * step + r.uniform(-0.22, 0.22) * step
        y = (i // count + 0.5) * step + r.uniform(-0.22, 0.22) * step
        rad = r.uniform(rmin, rmax) * 1.08
        squash = r.uniform(0.75, 1.0)
        shapes += ('<path d="%s" fill="url(#c)"/>' % blob(x, y, rad, rad * squash, 10, 0.06, r, r.uniform(0, 6.3)) +
                   '<path d="%s" fill="url(#n)"/>' % blob(x + rad * 0.1, y, rad * 0.3, rad * 0.27, 7, 0.08, r))
    # a faint wash keeps every edge of the tile covered
    wash = '<rect width="%d" height="%d" fill="#f4e4ec" fill-opacity="0.06"/>' % (TILE, TILE)
    return svg(TILE, TILE, wash + wrapped(shapes, TILE, TILE), defs, scale=2)


def fibres_tile(name, count, colour, dots):
    # Thin fibres and specks: a loose, faint mesh of connective tissue.
    r = rng(name)
    defs = soft_spot("d", colour, 0.16)
    shapes = ""
    for i in range(count):
        x, y = r.uniform(0, TILE), r.uniform(0, TILE)
        a = r.uniform(0, 2 * math.pi)
        pts = []
        for k in range(6):
            pts.append((x, y))
            a += r.uniform(-0.5, 0.5)
            step = r.uniform(40, 70)
            x, y = x + step * math.cos(a), y + step * math.sin(a)
        shapes += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="%s" stroke-linecap="round"/>' % (
            smooth_open(pts), colour, f(r.uniform(3, 5.5)), f(r.uniform(0.1, 0.17)))
    for i in range(dots):
        shapes += '<circle cx="%s" cy="%s" r="%s" fill="url(#d)"/>' % (
            f(r.uniform(0, TILE)), f(r.uniform(0, TILE)), f(r.uniform(6, 12)))
    return svg(TILE, TILE, wrapped(shapes, TILE, TILE))


def plant_cells_tile(name):
    # The greenish set's thick layer: elongated, walled cells in rows, their
    # walls soft bands of pale olive.
    r = rng(name)
    defs = soft_spot("n", "#a9b55a", 0.2)
    shapes = ""
    for row in range(6):
        # rows and cell walls keep clear of the tile's edges, which then
        # cross the cells' soft middles
        y0 = row * TILE / 6 + TILE / 12
        widths = [r.uniform(70, 120) for _ in range(5)]
        widths = [w * TILE / sum(widths) for w in widths]  # a row spans the tile exactly
        x = min(range(0, TILE, 4), key=lambda s: -min(min(abs((s + sum(widths[:k])) % TILE - e) for e in (0, TILE))
                                                     for k in range(5)))
        for wdt in widths:
            h = TILE / 6 - 8
            a = r.uniform(-4, 4)
            rect = 'x="%s" y="%s" width="%s" height="%s" rx="22" transform="rotate(%s %s %s)"' % (
                f(x), f(y0 + 4), f(wdt - 8), f(h), f(a), f(x + wdt / 2), f(y0 + h / 2))
            # the wall: a wide faint band under a narrower one, soft at both sides
            shapes += ('<rect %s fill="#e3ecb8" fill-opacity="0.22" stroke="#b4c070" stroke-width="14" stroke-opacity="0.07"/>' % rect +
                       '<rect %s fill="none" stroke="#b4c070" stroke-width="6" stroke-opacity="0.1"/>' % rect +
                       '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#n)"/>' % (
                           f(x + wdt / 2 + r.uniform(-10, 10)), f(y0 + TILE / 12), f(r.uniform(14, 20)), f(r.uniform(11, 15))))
            x += wdt
    return svg(TILE, TILE, wrapped(shapes, TILE, TILE), defs, scale=2)


def speck(name, size, spots):
    # A white speck (tinted by the code): a faint, soft cell with paler inclusions.
    r = rng(name)
    c = size / 2
    d = (radial("p", [(0, "#ffffff", 0.42), (0.5, "#ffffff", 0.34), (0.8, "#f4f4f4", 0.18), (1, "#f0f0f0", 0)]) +
         soft_spot("s", "#e4e4e4", 0.3))
    body = '<path d="%s" fill="url(#p)"/>' % blob(c, c, c * 0.94, c * 0.88, 9, 0.05, r)
    for i in range(spots):
        a = r.uniform(0, 2 * math.pi)
        k = r.uniform(0, 0.4)
        body += '<circle cx="%s" cy="%s" r="%s" fill="url(#s)"/>' % (
            f(c + c * k * math.cos(a)), f(c + c * k * math.sin(a)), f(c * r.uniform(0.14, 0.22)))
    return svg(size, size, body, d, scale=2)


def green_cell():
    # The greenish set's big floating cell, drawn in its own pale colours: a
    # soft body with a faint wall band, a nucleus and a few chloroplasts.
    r = rng("bg_set_2_particle_1")
    d = (radial("g", [(0, "#f3f8dc", 0.3), (0.66, "#dfe9ae", 0.34), (0.86, "#bfcc78", 0.3), (1, "#bfcc78", 0)],
                fx=0.45, fy=0.42) +
         soft_spot("k", "#a8b65a", 0.28) + soft_spot("c", "#8cbf6a", 0.26))
    body = ('<path d="%s" fill="url(#g)"/>' % blob(128, 128, 122, 110, 10, 0.04, r) +
            '<path d="%s" fill="url(#k)"/>' % blob(140, 134, 40, 36, 8, 0.08, r))
    for i in range(7):
        a = r.uniform(0, 2 * math.pi)
        body += '<ellipse cx="%s" cy="%s" rx="16" ry="10" fill="url(#c)" transform="rotate(%s %s %s)"/>' % (
            f(128 + 68 * math.cos(a)), f(128 + 60 * math.sin(a)), f(math.degrees(a)), f(128 + 68 * math.cos(a)), f(128 + 60 * math.sin(a)))
    return svg(256, 256, body, d, scale=2)


IMAGES = {
    "bg_thick": cells_tile("bg_thick", 4, 50, 66),
    "bg_thin": fibres_tile("bg_thin", 16, "#b886a4", 24),
    "bg_set_2_thick": plant_cells_tile("bg_set_2_thick"),
    "bg_set_2_thin": fibres_tile("bg_set_2_thin", 12, "#9eaa54", 30),
    "bg_particle_3": speck("bg_particle_3", 128, 3),
    "bg_set_2_particle_1": green_cell(),
    "bg_set_2_particle_2": speck("bg_set_2_particle_2", 128, 6),
}

if __name__ == "__main__":
    sys.exit(run(IMAGES))
