#!/usr/bin/env python3
"""The menus' frames: the layered rings of the round buttons, the membranes
of the menu pages and popups, cells, plates, the toast frame, the link strand,
the veil of overlay pages, glows, and the small plain buttons and check boxes.

Buttons and pages are living cells seen under the microscope: a pale
cytoplasm disc, an outer membrane and an inner ring of vesicles.
"""

import math
import sys

from svglib import (BLUE_2, GREEN, GROUND, OUTLINE, TEXT, WHITE, DEEP_GREEN, Svg, blob, circle, darken, ellipse, f,
                    family_main, glow, group, lighten, mix, outlined_stroke, path, polar, rect, rng_for, sheen,
                    smooth_closed, wavy_ring)

BUTTON = 320


def button_fill():
    s = Svg(BUTTON)
    c = BUTTON / 2
    r = BUTTON * 0.445
    g = s.radial([(0, (252, 249, 251), 0.96), (0.7, (240, 230, 237), 0.94), (1, (222, 200, 214), 0.94)],
                 fx=0.4, fy=0.35)
    s.add(circle(c, c, r, fill=g))
    rng = rng_for("fill")
    # faint organelles drifting in the cytoplasm
    for _ in range(14):
        a = rng.random() * 2 * math.pi
        d = r * 0.8 * math.sqrt(rng.random())
        x, y = polar(c, c, d, a)
        s.add(ellipse(x, y, 4 + rng.random() * 7, 3 + rng.random() * 4, fill=TEXT, opacity=0.06 + rng.random() * 0.05,
                      transform="rotate(%d %s %s)" % (rng.randrange(180), f(x), f(y))))
    s.add(sheen(s, c - r * 0.3, c - r * 0.38, r * 0.42, r * 0.22, 0.5))
    return s.text()


def button_highlight():
    """The selection glow: a blue halo with three brighter lobes, so its slow
    swing reads as motion."""
    s = Svg(BUTTON)
    c = BUTTON / 2
    halo = s.radial([(0, BLUE_2, 0), (0.72, BLUE_2, 0), (0.8, lighten(BLUE_2, 0.3), 0.55),
                     (0.88, lighten(BLUE_2, 0.55), 0.8), (0.94, lighten(BLUE_2, 0.4), 0.35), (1, BLUE_2, 0)])
    s.add(circle(c, c, BUTTON * 0.5, fill=halo))
    soft = s.blur(7)
    for k in range(3):
        a = math.radians(90 + k * 120)
        x, y = polar(c, c, BUTTON * 0.44, a)
        s.add(ellipse(x, y, 38, 13, fill=lighten(BLUE_2, 0.75), opacity=0.9, filter=soft,
                      transform="rotate(%s %s %s)" % (f(-math.degrees(a) + 90), f(x), f(y))))
    return s.text()


def button_outer():
    """The cell membrane: a thick plum ring with a soft inner edge and cilia."""
    s = Svg(BUTTON)
    c = BUTTON / 2
    r_out, r_in = BUTTON * 0.475, BUTTON * 0.43
    d = wavy_ring(c, c, r_out, 1.6, 9) + wavy_ring(c, c, r_in, 1.2, 7, phase=1.0)
    g = s.radial([(0, TEXT), (0.86, lighten(TEXT, 0.25)), (0.93, TEXT), (1, OUTLINE)], units="userSpaceOnUse",
                 cx=c, cy=c, r=r_out)
    s.add(path(d, fill=g, fill_rule="evenodd", stroke=OUTLINE, stroke_width=2.0))
    rng = rng_for("outer")
    cilia = []
    for i in range(40):
        a = 2 * math.pi * i / 40 + rng.random() * 0.05
        x0, y0 = polar(c, c, r_out, a)
        x1, y1 = polar(c, c, r_out + 3 + rng.random() * 3, a + 0.03)
        cilia.append("M%s,%s L%s,%s" % (f(x0), f(y0), f(x1), f(y1)))
    s.add(path("".join(cilia), stroke=OUTLINE, stroke_width=2.2, stroke_linecap="round", opacity=0.7))
    # light catches the upper left of the membrane
    s.add(path(_arc(c, c, (r_out + r_in) / 2 + 2, 100, 170), fill="none", stroke=WHITE, stroke_width=3.0,
               stroke_linecap="round", opacity=0.5))
    return s.text()


def button_inner():
    """A thin ring of vesicles just inside the membrane."""
    s = Svg(BUTTON)
    c = BUTTON / 2
    r = BUTTON * 0.405
    s.add(circle(c, c, r, fill="none", stroke=OUTLINE, stroke_width=2.5, opacity=0.75))
    rng = rng_for("inner")
    for i in range(28):
        a = 2 * math.pi * i / 28
        x, y = polar(c, c, r, a)
        rr = 2.6 + rng.random() * 2.4
        s.add(circle(x, y, rr, fill=mix(TEXT, WHITE, 0.35), stroke=OUTLINE, stroke_width=1.4))
    return s.text()


def _arc(cx, cy, r, a0, a1):
    x0, y0 = polar(cx, cy, r, math.radians(a0))
    x1, y1 = polar(cx, cy, r, math.radians(a1))
    return "M%s,%s A%s,%s 0 0 0 %s,%s" % (f(x0), f(y0), f(r), f(r), f(x1), f(y1))


PAGE = 1024


def background_outer():
    """A page's membrane: huge, soft, mostly open so the ground shows through."""
    s = Svg(PAGE)
    c = PAGE / 2
    veil = s.radial([(0, GROUND, 0), (0.8, TEXT, 0.03), (0.9, TEXT, 0.1), (1, TEXT, 0)])
    s.add(circle(c, c, PAGE * 0.5, fill=veil))
    r_out, r_in = PAGE * 0.485, PAGE * 0.455
    g = s.radial([(0, TEXT, 0.8), (0.9, lighten(TEXT, 0.3), 0.8), (0.96, TEXT, 0.85), (1, OUTLINE, 0.9)],
                 units="userSpaceOnUse", cx=c, cy=c, r=r_out)
    d = wavy_ring(c, c, r_out, 3.5, 13, n=160) + wavy_ring(c, c, r_in, 3, 11, n=160, phase=2.0)
    s.add(path(d, fill=g, fill_rule="evenodd"))
    s.add(path(_arc(c, c, (r_out + r_in) / 2, 105, 160), fill="none", stroke=WHITE, stroke_width=6.0,
               stroke_linecap="round", opacity=0.45))
    return s.text()


def background_inner():
    s = Svg(PAGE)
    c = PAGE / 2
    r = PAGE * 0.43
    rng = rng_for("page-inner")
    s.add(circle(c, c, r, fill="none", stroke=OUTLINE, stroke_width=3.0, opacity=0.45,
                 stroke_dasharray="26 14"))
    for i in range(60):
        a = 2 * math.pi * i / 60 + rng.random() * 0.04
        x, y = polar(c, c, r + (rng.random() - 0.5) * 10, a)
        rr = 4 + rng.random() * 5
        s.add(circle(x, y, rr, fill=lighten(TEXT, 0.45), stroke=OUTLINE, stroke_width=2.0, opacity=0.75))
    return s.text()


def cell_background():
    """The shop's centre dish: the chosen microbe sits in it."""
    n = 384
    s = Svg(n)
    c = n / 2
    g = s.radial([(0, (250, 246, 249), 0.9), (0.75, (236, 226, 234), 0.9), (1, (214, 190, 206), 0.95)])
    s.add(circle(c, c, n * 0.47, fill=g))
    s.add(circle(c, c, n * 0.47, fill="none", stroke=TEXT, stroke_width=7.0))
    s.add(circle(c, c, n * 0.44, fill="none", stroke=OUTLINE, stroke_width=1.8, opacity=0.5,
                 stroke_dasharray="3 7"))
    # a faint counting grid, as on a haemocytometer slide
    lines = []
    for k in range(-4, 5):
        x = c + k * n * 0.09
        lines.append("M%s,%s L%s,%s" % (f(x), f(c - n * 0.4), f(x), f(c + n * 0.4)))
        lines.append("M%s,%s L%s,%s" % (f(c - n * 0.4), f(x), f(c + n * 0.4), f(x)))
    clip = s.clip(circle(c, c, n * 0.4))
    s.add(path("".join(lines), stroke=TEXT, stroke_width=1.2, opacity=0.12, clip_path=clip))
    s.add(sheen(s, c - n * 0.15, c - n * 0.27, n * 0.2, n * 0.08, 0.6))
    return s.text()


def booster_cell():
    """A booster's card: name above, price buttons below."""
    w, h = 720, 480
    s = Svg(w, h)
    g = s.linear([(0, (250, 246, 249), 0.9), (1, (232, 220, 229), 0.9)])
    s.add(rect(10, 10, w - 20, h - 20, 56, fill=g, stroke=TEXT, stroke_width=7.0))
    s.add(rect(26, 26, w - 52, h - 52, 42, fill="none", stroke=OUTLINE, stroke_width=1.8, opacity=0.35,
               stroke_dasharray="4 8"))
    rng = rng_for("booster-cell")
    for _ in range(9):
        x = 60 + rng.random() * (w - 120)
        y = 60 + rng.random() * (h - 120)
        s.add(path(blob(x, y, 10 + rng.random() * 14, 0.25, 7, rng), fill=TEXT, opacity=0.05))
    s.add(sheen(s, w * 0.3, 44, w * 0.22, 14, 0.6))
    return s.text()


def counter_background():
    """The plasma balance plate: a capsule of pale cytoplasm."""
    w, h = 512, 208
    s = Svg(w, h)
    g = s.linear([(0, (252, 248, 251), 0.95), (1, (228, 214, 224), 0.95)])
    r = (h - 24) / 2
    s.add(rect(12, 12, w - 24, h - 24, r, fill=g, stroke=TEXT, stroke_width=8.0))
    s.add(rect(28, 28, w - 56, h - 56, r - 16, fill="none", stroke=GREEN, stroke_width=2.5, opacity=0.45))
    s.add(sheen(s, w * 0.36, 42, w * 0.26, 12, 0.7))
    return s.text()


def link():
    """A strand of tissue laid between two menu places (drawn stretched)."""
    w, h = 512, 48
    s = Svg(w, h)
    c = h / 2
    top = [(x, c - 6 - 3 * math.sin(x / 40.0)) for x in range(0, w + 1, 32)]
    bot = [(x, c + 6 + 3 * math.sin(x / 40.0 + 1.3)) for x in range(w, -1, -32)]
    g = s.linear([(0, TEXT, 0.2), (0.2, TEXT, 0.85), (0.8, TEXT, 0.85), (1, TEXT, 0.2)], x2=1, y2=0)
    s.add(path(smooth_closed(top + bot), fill=g))
    s.add(path("M0,%s L%d,%s" % (f(c), w, f(c)), stroke=WHITE, stroke_width=2.0, opacity=0.5,
               stroke_dasharray="10 14"))
    for i in range(1, 8):
        s.add(circle(i * w / 8, c, 5.5, fill=lighten(TEXT, 0.45), stroke=OUTLINE, stroke_width=1.6))
    return s.text()


def alpha_background():
    """The veil under overlay pages: pale ground, clearer at the middle."""
    n = 512
    s = Svg(n)
    g = s.radial([(0, GROUND, 0.72), (0.6, GROUND, 0.82), (1, mix(GROUND, TEXT, 0.15), 0.92)], r=0.71)
    s.add(rect(0, 0, n, n, fill=g))
    return s.text()


def notification_background():
    """The toast frame; stretched in nine slices of thirds, so the rounded
    corners stay inside the corner slices and the edges are even."""
    w, h = 360, 144
    s = Svg(w, h)
    g = s.linear([(0, (253, 250, 252), 0.95), (1, (236, 226, 233), 0.95)])
    s.add(rect(6, 6, w - 12, h - 12, 38, fill=g, stroke=TEXT, stroke_width=6.0))
    s.add(rect(17, 17, w - 34, h - 34, 28, fill="none", stroke=OUTLINE, stroke_width=1.6, opacity=0.4))
    return s.text()


def highlight():
    """A soft white bloom with petals, tinted and turned by the code."""
    n = 512
    s = Svg(n)
    c = n / 2
    s.add(glow(s, c, c, n * 0.5, WHITE, 0.9, ((0, 0.9), (0.3, 0.55), (0.7, 0.15), (1, 0))))
    soft = s.blur(10)
    petals = []
    for i in range(7):
        a = 2 * math.pi * i / 7
        x, y = polar(c, c, n * 0.3, a)
        petals.append(ellipse(x, y, n * 0.17, n * 0.06, fill=WHITE, opacity=0.55,
                              transform="rotate(%s %s %s)" % (f(-math.degrees(a)), f(x), f(y))))
    s.add(group(petals, filter=soft))
    return s.text()


# --- the small plain buttons and the check boxes -----------------------------

SMALL = 128


def _small_base(s, selected, shape):
    c = SMALL / 2
    if selected:
        s.add(glow(s, c, c, SMALL * 0.5, lighten(BLUE_2, 0.4), 0.9, ((0, 0), (0.7, 0.8), (1, 0))))
    fill = s.radial([(0, (253, 250, 252)), (1, (230, 216, 226) if not selected else (226, 226, 252))], fx=0.4, fy=0.35)
    rim = BLUE_2 if selected else TEXT
    if shape == "round":
        s.add(circle(c, c, SMALL * 0.38, fill=fill, stroke=rim, stroke_width=6.0))
    else:
        s.add(rect(SMALL * 0.16, SMALL * 0.16, SMALL * 0.68, SMALL * 0.68, 16, fill=fill, stroke=rim,
                   stroke_width=6.0))
    s.add(sheen(s, c - 10, c - 22, 22, 8, 0.7))


def plain_button(glyph, selected):
    def make():
        s = Svg(SMALL)
        _small_base(s, selected, "round")
        c = SMALL / 2
        if glyph == "back":
            d = "M%s,%s L%s,%s L%s,%s" % (f(c + 6), f(c - 20), f(c - 14), f(c), f(c + 6), f(c + 20))
        elif glyph == "minus":
            d = "M%s,%s L%s,%s" % (f(c - 20), f(c), f(c + 20), f(c))
        else:
            d = "M%s,%s L%s,%s M%s,%s L%s,%s" % (f(c - 20), f(c), f(c + 20), f(c), f(c), f(c - 20), f(c), f(c + 20))
        colour = BLUE_2 if selected else TEXT
        s.add(outlined_stroke(d, 10, colour, darken(colour, 0.45)))
        return s.text()
    return make


def check_box(on, selected):
    def make():
        s = Svg(SMALL)
        _small_base(s, selected, "square")
        c = SMALL / 2
        if on:
            d = "M%s,%s L%s,%s L%s,%s" % (f(c - 22), f(c + 2), f(c - 6), f(c + 18), f(c + 26), f(c - 22))
            s.add(outlined_stroke(d, 11, GREEN, DEEP_GREEN))
        else:
            s.add(circle(c, c, 5, fill=TEXT, opacity=0.25))
        return s.text()
    return make


PICTURES = {
    "menu_button_fill": button_fill,
    "menu_button_highlight": button_highlight,
    "menu_button_background_outer": button_outer,
    "menu_button_background_inner": button_inner,
    "menu_background_outer": background_outer,
    "menu_background_inner": background_inner,
    "menu_cell_background": cell_background,
    "menu_booster_cell": booster_cell,
    "menu_counter_background": counter_background,
    "menu_link": link,
    "menu_alpha_background": alpha_background,
    "menu_notification_background": notification_background,
    "menu_highlight": highlight,
}
for _g in ("back", "minus", "plus"):
    for _sel in (False, True):
        PICTURES["btn_%s_%s" % (_g, "selected" if _sel else "normal")] = plain_button(_g, _sel)
for _on in (False, True):
    for _sel in (False, True):
        PICTURES["check_%s_%s" % ("on" if _on else "off", "selected" if _sel else "normal")] = check_box(_on, _sel)

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
