#!/usr/bin/env python3
"""The arena's parallax background: tiled tissue layers and drifting specks.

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


def cells_tile(name, count, rmin, rmax, stroke, fill, inner):
    # Large cells of a tissue: membranes with a faint inner edge and nuclei.
    r = rng(name)
    shapes = ""
    step = TILE / count  # one cell per square of a jittered grid: an even tissue
    for i in range(count * count):
        x = (i % count + 0.5) * step + r.uniform(-0.22, 0.22) * step
        y = (i // count + 0.5) * step + r.uniform(-0.22, 0.22) * step
        rad = r.uniform(rmin, rmax)
        squash = r.uniform(0.75, 1.0)
        outline = blob(x, y, rad, rad * squash, 10, 0.08, r, r.uniform(0, 6.3))
        shapes += ('<path d="%s" fill="%s" fill-opacity="0.3" stroke="%s" stroke-width="12" stroke-opacity="0.32"/>' % (outline, fill, stroke) +
                   '<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-opacity="0.5"/>' % (
                       blob(x, y, rad * 0.86, rad * 0.86 * squash, 10, 0.05, r), inner) +
                   '<path d="%s" fill="%s" fill-opacity="0.4"/>' % (blob(x + rad * 0.1, y, rad * 0.22, rad * 0.2, 7, 0.1, r), stroke))
    return svg(TILE, TILE, wrapped(shapes, TILE, TILE), scale=2)


def fibres_tile(name, count, colour, dots):
    # Thin fibres and specks: a loose mesh of connective tissue.
    r = rng(name)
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
            smooth_open(pts), colour, f(r.uniform(2.5, 5)), f(r.uniform(0.35, 0.65)))
    for i in range(dots):
        shapes += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.45"/>' % (
            f(r.uniform(0, TILE)), f(r.uniform(0, TILE)), f(r.uniform(3, 8)), colour)
    return svg(TILE, TILE, wrapped(shapes, TILE, TILE))


def plant_cells_tile(name):
    # The greenish set's thick layer: elongated, walled cells in rows.
    r = rng(name)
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
            shapes += ('<rect x="%s" y="%s" width="%s" height="%s" rx="22" fill="#d6e39a" fill-opacity="0.35" '
                       'stroke="#8c9a30" stroke-width="10" stroke-opacity="0.4" transform="rotate(%s %s %s)"/>' % (
                           f(x), f(y0 + 4), f(wdt - 8), f(h), f(a), f(x + wdt / 2), f(y0 + h / 2)) +
                       '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#7d8a1c" fill-opacity="0.35"/>' % (
                           f(x + wdt / 2 + r.uniform(-10, 10)), f(y0 + TILE / 12), f(r.uniform(10, 16)), f(r.uniform(8, 12))))
            x += wdt
    return svg(TILE, TILE, wrapped(shapes, TILE, TILE), scale=2)


def speck(name, size, spots):
    # A white speck (tinted by the code): a soft cell with darker inclusions.
    r = rng(name)
    c = size / 2
    d = radial("p", [(0, "#ffffff", 1), (0.75, "#f2f2f2", 0.9), (1, "#dcdcdc", 0)])
    body = '<path d="%s" fill="url(#p)"/>' % blob(c, c, c * 0.92, c * 0.86, 9, 0.06, r)
    for i in range(spots):
        a = r.uniform(0, 2 * math.pi)
        k = r.uniform(0, 0.45)
        body += '<circle cx="%s" cy="%s" r="%s" fill="#cfcfcf" opacity="0.7"/>' % (
            f(c + c * k * math.cos(a)), f(c + c * k * math.sin(a)), f(c * r.uniform(0.08, 0.16)))
    return svg(size, size, body, d, scale=2)


def green_cell():
    # The greenish set's big floating cell, drawn in its own colours.
    r = rng("bg_set_2_particle_1")
    d = radial("g", [(0, "#f1f7c8", 0.9), (0.7, "#c5d46a", 0.8), (1, "#8e9c2c", 0.85)], fx=0.4, fy=0.36)
    body = ('<path d="%s" fill="url(#g)" stroke="#6f7c18" stroke-width="6" stroke-opacity="0.8"/>' % blob(128, 128, 116, 104, 10, 0.05, r) +
            '<path d="%s" fill="#7d8a1c" opacity="0.55"/>' % blob(140, 134, 34, 30, 8, 0.1, r))
    for i in range(7):
        a = r.uniform(0, 2 * math.pi)
        body += '<ellipse cx="%s" cy="%s" rx="12" ry="7" fill="#4f9a2a" opacity="0.55" transform="rotate(%s %s %s)"/>' % (
            f(128 + 70 * math.cos(a)), f(128 + 62 * math.sin(a)), f(math.degrees(a)), f(128 + 70 * math.cos(a)), f(128 + 62 * math.sin(a)))
    return svg(256, 256, body, d, scale=2)


IMAGES = {
    "bg_thick": cells_tile("bg_thick", 4, 50, 66, "#b06890", "#f1d9e4", "#e9b9cf"),
    "bg_thin": fibres_tile("bg_thin", 16, "#a05c86", 24),
    "bg_set_2_thick": plant_cells_tile("bg_set_2_thick"),
    "bg_set_2_thin": fibres_tile("bg_set_2_thin", 12, "#7e8c26", 30),
    "bg_particle_3": speck("bg_particle_3", 128, 3),
    "bg_set_2_particle_1": green_cell(),
    "bg_set_2_particle_2": speck("bg_set_2_particle_2", 128, 6),
}

if __name__ == "__main__":
    sys.exit(run(IMAGES))
