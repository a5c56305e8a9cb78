#!/usr/bin/env python3
"""The menus' frames: the layered rings of the round buttons, the membranes
of the menu pages and popups, cells, plates, the toast frame, the link strand,
the veil of overlay pages, glows, and the small plain buttons and check boxes.

Buttons and pages are living cells seen under the microscope: a pale
cytoplasm disc, an outer membrane and an inner ring of vesicles.
"""

import math
import sys

from svglib import (SELECTED, SELECTED_OUTLINE, GREEN, GROUND, OUTLINE, TEXT, WHITE, DEEP_GREEN, Svg, blob, circle, darken, ellipse, f,
                    family_main, fitted, glow, group, lighten, mix, outlined_stroke, path, polar, rect, rng_for, sheen,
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
    """The selection glow: a pink halo with three brighter lobes, so its slow
    swing reads as motion. Halo and lobes fade out before the picture's edge."""
    s = Svg(BUTTON)
    c = BUTTON / 2
    halo = s.radial([(0, SELECTED, 0), (0.74, SELECTED, 0), (0.82, lighten(SELECTED, 0.3), 0.55),
                     (0.9, lighten(SELECTED, 0.55), 0.8), (0.95, lighten(SELECTED, 0.4), 0.35), (1, SELECTED, 0)])
    s.add(circle(c, c, BUTTON * 0.485, fill=halo))
    soft = s.blur(4)
    for k in range(3):
        a = math.radians(90 + k * 120)
        x, y = polar(c, c, BUTTON * 0.43, a)
        s.add(ellipse(x, y, 38, 10, fill=lighten(SELECTED, 0.75), opacity=0.9, filter=soft,
                      transform="rotate(%s %s %s)" % (f(-math.degrees(a) + 90), f(x), f(y))))
    return s.text()


def membrane(s, size, r_out, r_in, wobble, waves, alpha=1.0, rim=0.0):
    """A cell membrane: a plum ring, lighter inside, darker at its rim, with
    a gently rippled outline and the light catching its upper left."""
    c = size / 2
    d = (wavy_ring(c, c, r_out, wobble, waves, n=160) +
         wavy_ring(c, c, r_in, wobble * 0.8, waves - 2, n=160, phase=1.5))
    g = s.radial([(0, TEXT, alpha), (0.88, lighten(TEXT, 0.28), alpha), (0.95, TEXT, alpha), (1, OUTLINE, alpha)],
                 units="userSpaceOnUse", cx=c, cy=c, r=r_out)
    s.add(path(d, fill=g, fill_rule="evenodd", stroke=OUTLINE if rim else None, stroke_width=rim or None))
    s.add(path(_arc(c, c, (r_out + r_in) / 2, 100, 165), fill="none", stroke=WHITE,
               stroke_width=float((r_out - r_in) * 0.2), stroke_linecap="round", opacity=0.5))


def vesicle_ring(s, size, r, count, bead, line, seed, jitter=0.0, dash=None, line_opacity=0.75, bead_opacity=1.0):
    """A ring of small vesicles strung along a thin line."""
    c = size / 2
    rng = rng_for(seed)
    s.add(circle(c, c, r, fill="none", stroke=OUTLINE, stroke_width=line, opacity=line_opacity, stroke_dasharray=dash))
    for i in range(count):
        a = 2 * math.pi * i / count + rng.random() * jitter * 0.01
        x, y = polar(c, c, r + (rng.random() - 0.5) * jitter, a)
        s.add(circle(x, y, bead * (1 + rng.random()), fill=lighten(TEXT, 0.4), stroke=OUTLINE,
                     stroke_width=float(line * 0.6), opacity=bead_opacity))


def button_outer():
    """The button's membrane, with short cilia."""
    s = Svg(BUTTON)
    c = BUTTON / 2
    r_out, r_in = BUTTON * 0.475, BUTTON * 0.43
    membrane(s, BUTTON, r_out, r_in, 1.6, 9, rim=2.0)
    rng = rng_for("outer")
    cilia = []
    for i in range(40):
        a = 2 * math.pi * i / 40 + rng.random() * 0.05
        x0, y0 = polar(c, c, r_out, a)
        x1, y1 = polar(c, c, r_out + 3 + rng.random() * 3, a + 0.03)
        cilia.append("M%s,%s L%s,%s" % (f(x0), f(y0), f(x1), f(y1)))
    s.add(path("".join(cilia), stroke=OUTLINE, stroke_width=2.2, stroke_linecap="round", opacity=0.7))
    return s.text()


def button_inner():
    """A thin ring of vesicles just inside the membrane."""
    s = Svg(BUTTON)
    vesicle_ring(s, BUTTON, BUTTON * 0.405, 28, 2.6, 2.5, "inner")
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
    membrane(s, PAGE, PAGE * 0.485, PAGE * 0.455, 3.5, 13, alpha=0.85)
    return s.text()


def background_inner():
    s = Svg(PAGE)
    vesicle_ring(s, PAGE, PAGE * 0.43, 60, 4.0, 3.0, "page-inner", jitter=10, dash="26 14", line_opacity=0.45,
                 bead_opacity=0.75)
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
    # petals and bloom end inside the picture
    s.body = [fitted(s.body, 0.92, (c, c), (c, c))]
    return s.text()


# --- the small plain buttons and the check boxes -----------------------------

SMALL = 128


def _small_base(s, selected, shape):
    c = SMALL / 2
    if selected:
        s.add(glow(s, c, c, SMALL * 0.48, lighten(SELECTED, 0.4), 0.9, ((0, 0), (0.7, 0.8), (1, 0))))
    fill = s.radial([(0, (253, 250, 252)), (1, (230, 216, 226) if not selected else lighten(SELECTED, 0.88))], fx=0.4, fy=0.35)
    rim = SELECTED if selected else TEXT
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
        colour, outline = (SELECTED, SELECTED_OUTLINE) if selected else (TEXT, darken(TEXT, 0.45))
        s.add(outlined_stroke(d, 10, colour, outline))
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
