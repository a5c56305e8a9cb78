#!/usr/bin/env python3
"""The icons inside the menu buttons, the game-mode pictures, the results
bonuses, the pause button and the input-device icons of the toasts.

One family: bold glyphs in the menu text colour with the lettering's dark
rim, a lighter top and a wet glint, so they read like the captions beside them.
"""

import math
import sys

from svglib import (BLUE_2, DEEP_GREEN, GREEN, ORANGE, PINK, TEXT, WHITE, Svg, arc_d, circle, darken, f, family_main,
                    fitted, group, lighten, outlined_fill, outlined_stroke, path, polar, poly_d, rect, rng_for, sheen,
                    smooth_closed)

N = 160          # button icons
T = 128          # toast icons
W = 17.0         # glyph stroke width at 160 px


def plum_fill(s, colour=TEXT):
    return s.linear([(0, lighten(colour, 0.3)), (1, colour)])


def line(d, colour=TEXT, width=W, outline=None):
    return outlined_stroke(d, width, colour, outline or darken(colour, 0.4), edge=4.5)


def solid(s, d, colour=TEXT, outline=None, rule=None):
    return outlined_fill(d, colour, outline or darken(colour, 0.4), 4.5, fill=plum_fill(s, colour), rule=rule)


def circle_d(cx, cy, r):
    return ("M%s,%s A%s,%s 0 1 0 %s,%s A%s,%s 0 1 0 %s,%s Z"
            % (f(cx - r), f(cy), f(r), f(r), f(cx + r), f(cy), f(r), f(r), f(cx - r), f(cy)))


def arrow_head(tip, angle, size):
    """A chevron at `tip`, pointing along `angle` (radians, screen y down)."""
    a1, a2 = angle + math.radians(150), angle - math.radians(150)
    p1 = (tip[0] + size * math.cos(a1), tip[1] + size * math.sin(a1))
    p2 = (tip[0] + size * math.cos(a2), tip[1] + size * math.sin(a2))
    return "M%s,%s L%s,%s L%s,%s" % (f(p1[0]), f(p1[1]), f(tip[0]), f(tip[1]), f(p2[0]), f(p2[1]))


def back():
    s = Svg(N)
    s.add(line("M116,120 L116,82 C116,56 100,44 78,44 L46,44" + arrow_head((44, 44), math.pi, 26)))
    return s.text()


def cont():
    s = Svg(N)
    d = poly_d([(60, 38), (60, 122), (126, 80)])
    s.add(group([path(d, fill=darken(TEXT, 0.4), stroke=darken(TEXT, 0.4), stroke_width=20.0, stroke_linejoin="round"),
                 path(d, fill=plum_fill(s), stroke=plum_fill(s), stroke_width=11.0, stroke_linejoin="round")]))
    s.add(sheen(s, 76, 62, 14, 8, 0.7))
    return s.text()


def accept():
    s = Svg(N)
    s.add(line("M38,84 L66,114 L124,48", GREEN, 20.0, DEEP_GREEN))
    return s.text()


def exit_():
    s = Svg(N)
    s.add(line("M50,50 L110,110 M110,50 L50,110", TEXT, 20.0))
    return s.text()


def restart():
    s = Svg(N)
    c, r = 80, 42
    a0, a1 = math.radians(110), math.radians(110 + 290)
    d = arc_d(c, c, r, a1, a0)
    end = polar(c, c, r, a0)
    # the arc runs clockwise on screen and ends at a0: the arrow points along it
    tangent = math.atan2(math.cos(a0), math.sin(a0))
    s.add(line(d + arrow_head(end, tangent, 24)))
    return s.text()


def gear():
    s = Svg(N)
    c = 80
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = 60 if (i % 4) in (1, 2) else 45
        pts.append(polar(c, c, r, a + 0.1))
    d = poly_d(pts) + circle_d(c, c, 19)
    s.add(group([path(d, fill=darken(TEXT, 0.4), stroke=darken(TEXT, 0.4), stroke_width=9.0, stroke_linejoin="round",
                      fill_rule="evenodd"),
                 path(d, fill=plum_fill(s), fill_rule="evenodd", stroke=plum_fill(s), stroke_width=2.0,
                      stroke_linejoin="round")]))
    s.add(circle(c, c, 32, fill="none", stroke=WHITE, stroke_width=2.5, opacity=0.4))
    return s.text()


def leaderboard():
    s = Svg(N)
    # podium and star stand centred in the square, so the star keeps clear
    # of the top edge once the icon is zoomed
    bottom = 138
    for x, h in ((28, 52), (62, 84), (96, 36)):
        s.add(solid(s, "M%d,%d L%d,%d L%d,%d L%d,%d Z" % (x, bottom - h, x + 36, bottom - h, x + 36, bottom, x, bottom)))
    s.add(solid(s, poly_d(_star(80, bottom - 102, 14, 6, 5)), ORANGE))
    return s.text()


def _star(cx, cy, ro, ri, n):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        pts.append(polar(cx, cy, r, math.pi / 2 + math.pi * i / n))
    return pts


def fullscreen(enter):
    def make():
        s = Svg(N)
        parts = []
        for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            if enter:
                cx, cy = 80 + sx * 46, 80 + sy * 46          # brackets at the corners
                parts.append("M%d,%d L%d,%d L%d,%d" % (cx - sx * 26, cy, cx, cy, cx, cy - sy * 26))
                parts.append("M%d,%d L%d,%d" % (80 + sx * 12, 80 + sy * 12, cx, cy))
            else:
                cx, cy = 80 + sx * 16, 80 + sy * 16          # brackets drawn in
                parts.append("M%d,%d L%d,%d L%d,%d" % (cx + sx * 24, cy, cx, cy, cx, cy + sy * 24))
                parts.append("M%d,%d L%d,%d" % (80 + sx * 50, 80 + sy * 50, cx, cy))
        s.add(line("".join(parts), width=14.0))
        return s.text()
    return make


def resolution():
    s = Svg(N)
    s.add(line("M80,110 L80,128 M54,130 L106,130", width=12.0))
    s.add(outlined_fill("M24,34 L136,34 L136,110 L24,110 Z", WHITE, darken(TEXT, 0.4), 4.5,
                        fill=s.linear([(0, (252, 248, 251)), (1, (226, 212, 222))])))
    s.add(rect(24, 34, 112, 76, 6, fill="none", stroke=TEXT, stroke_width=10.0))
    for i in range(4):
        for j in range(3):
            s.add(rect(40 + i * 21, 48 + j * 17, 16, 12, 2, fill=TEXT, opacity=0.2 + 0.2 * ((i + j) % 3)))
    return s.text()


def sensitivity(level):
    def make():
        s = Svg(N)
        c = (80, 104)
        r = 56
        s.add(line(arc_d(c[0], c[1], r, math.radians(200), math.radians(-20)), (214, 196, 208), 14.0, TEXT))
        a_needle = {0: 160, 1: 90, 2: 20}[level]
        s.add(line(arc_d(c[0], c[1], r, math.radians(200), math.radians(a_needle)), GREEN, 14.0, DEEP_GREEN))
        tip = polar(c[0], c[1], r - 14, math.radians(a_needle))
        s.add(line("M%s,%s L%s,%s" % (f(c[0]), f(c[1]), f(tip[0]), f(tip[1])), TEXT, 11.0))
        s.add(circle(c[0], c[1], 11, fill=TEXT, stroke=darken(TEXT, 0.4), stroke_width=4.0))
        return s.text()
    return make


def droplet_d(cx, top, w, h):
    """A plasma drop: round bottom, pointed top."""
    r = w / 2
    by = top + h - r
    return ("M%s,%s C%s,%s %s,%s %s,%s A%s,%s 0 1 1 %s,%s C%s,%s %s,%s %s,%s Z"
            % (f(cx), f(top), f(cx + r * 0.3), f(top + h * 0.25), f(cx + r), f(by - r * 0.6), f(cx + r), f(by),
               f(r), f(r), f(cx - r), f(by), f(cx - r), f(by - r * 0.6), f(cx - r * 0.3), f(top + h * 0.25),
               f(cx), f(top)))


def buy():
    s = Svg(N)
    s.add(outlined_fill(droplet_d(68, 22, 80, 116), GREEN, DEEP_GREEN, 4.5,
                        fill=s.radial([(0, lighten(GREEN, 0.6)), (1, GREEN)], fx=0.35, fy=0.6)))
    s.add(sheen(s, 54, 92, 12, 18, 0.7))
    s.add(circle(118, 116, 26, fill=TEXT, stroke=darken(TEXT, 0.4), stroke_width=4.5))
    s.add(path("M118,102 L118,130 M104,116 L132,116", stroke=WHITE, stroke_width=8.0, stroke_linecap="round"))
    return s.text()


def share():
    s = Svg(N)
    pts = [(116, 40), (44, 80), (116, 120)]
    s.add(line("M116,40 L44,80 L116,120", TEXT, 10.0))
    for x, y in pts:
        s.add(solid(s, circle_d(x, y, 20)))
    return s.text()


def pause():
    s = Svg(N)
    s.add(circle(80, 80, 70, fill=(250, 245, 248), stroke=TEXT, stroke_width=8.0, opacity=0.95))
    s.add(line("M62,52 L62,108 M98,52 L98,108", TEXT, 20.0))
    return s.text()


def survival():
    s = Svg(N)
    d = "M80,20 C98,32 116,36 132,36 C132,88 114,120 80,142 C46,120 28,88 28,36 C44,36 62,32 80,20 Z"
    s.add(solid(s, d))
    s.add(path("M42,84 L62,84 L70,64 L84,110 L94,78 L100,88 L118,88", fill="none", stroke=WHITE, stroke_width=8.0,
               stroke_linejoin="round", stroke_linecap="round"))
    s.add(sheen(s, 64, 44, 22, 9, 0.6))
    return s.text()


def infect():
    s = Svg(N)
    c = 80
    spikes = []
    for i in range(9):
        a = 2 * math.pi * i / 9 + 0.2
        x0, y0 = polar(c, c, 32, a)
        x1, y1 = polar(c, c, 58, a)
        spikes.append((x0, y0, x1, y1))
    s.add(line("".join("M%s,%s L%s,%s" % (f(a), f(b), f(x), f(y)) for a, b, x, y in spikes), GREEN, 8.0,
               DEEP_GREEN))
    for _, _, x, y in spikes:
        s.add(circle(x, y, 9, fill=GREEN, stroke=DEEP_GREEN, stroke_width=4.0))
    s.add(outlined_fill(circle_d(c, c, 36), GREEN, DEEP_GREEN, 4.5,
                        fill=s.radial([(0, lighten(GREEN, 0.55)), (1, GREEN)], fx=0.35, fy=0.35)))
    rng = rng_for("infect")
    for _ in range(5):
        a, d = rng.random() * 6.28, rng.random() * 20
        x, y = polar(c, c, d, a)
        s.add(circle(x, y, 4 + rng.random() * 3, fill=DEEP_GREEN, opacity=0.45))
    s.add(sheen(s, 68, 66, 14, 8, 0.7))
    return s.text()


def tutorial():
    s = Svg(N)
    left = "M80,46 C64,36 42,34 20,40 L20,122 C42,116 64,118 80,128 Z"
    right = "M80,46 C96,36 118,34 140,40 L140,122 C118,116 96,118 80,128 Z"
    page = s.linear([(0, (254, 252, 253)), (1, (232, 220, 228))])
    for d in (left, right):
        s.add(outlined_fill(d, WHITE, darken(TEXT, 0.4), 4.5, fill=page))
    rows = []
    for k in range(4):
        y = 60 + k * 14
        rows.append("M30,%d C44,%d 58,%d 70,%d" % (y, y - 3, y - 2, y + 3))
        rows.append("M90,%d C102,%d 116,%d 130,%d" % (y + 3, y - 2, y - 3, y))
    s.add(path("".join(rows), fill="none", stroke=TEXT, stroke_width=4.0, stroke_linecap="round", opacity=0.6))
    s.add(path("M80,46 L80,128", stroke=TEXT, stroke_width=6.0, stroke_linecap="round"))
    return s.text()


def heart_d(cx, cy, k):
    pts = [(0, 52), (-40, 24), (-58, 0), (-58, -22), (-58, -42), (-42, -54), (-26, -54), (-14, -54), (-5, -47),
           (0, -38), (5, -47), (14, -54), (26, -54), (42, -54), (58, -42), (58, -22), (58, 0), (40, 24)]
    seg = "M%s,%s " % (f(cx), f(cy + 52 * k))
    pts = [(cx + x * k, cy + y * k) for x, y in pts]
    seg += "C%s,%s %s,%s %s,%s " % (f(pts[1][0]), f(pts[1][1]), f(pts[2][0]), f(pts[2][1]), f(pts[3][0]), f(pts[3][1]))
    seg += "C%s,%s %s,%s %s,%s " % (f(pts[4][0]), f(pts[4][1]), f(pts[5][0]), f(pts[5][1]), f(pts[6][0]), f(pts[6][1]))
    seg += "C%s,%s %s,%s %s,%s " % (f(pts[7][0]), f(pts[7][1]), f(pts[8][0]), f(pts[8][1]), f(pts[9][0]), f(pts[9][1]))
    seg += "C%s,%s %s,%s %s,%s " % (f(pts[10][0]), f(pts[10][1]), f(pts[11][0]), f(pts[11][1]), f(pts[12][0]), f(pts[12][1]))
    seg += "C%s,%s %s,%s %s,%s " % (f(pts[13][0]), f(pts[13][1]), f(pts[14][0]), f(pts[14][1]), f(pts[15][0]), f(pts[15][1]))
    seg += "C%s,%s %s,%s %s,%s Z" % (f(pts[16][0]), f(pts[16][1]), f(pts[17][0]), f(pts[17][1]), f(cx), f(cy + 52 * k))
    return seg


def bonus_time():
    s = Svg(N)
    clock = [line("M80,18 L80,34 M64,16 L96,16 M120,36 L130,26", TEXT, 11.0),
             outlined_fill(circle_d(80, 90, 54), WHITE, darken(TEXT, 0.4), 4.5,
                           fill=s.radial([(0, (255, 252, 254)), (1, (230, 214, 225))], fx=0.4, fy=0.35)),
             circle(80, 90, 54, fill="none", stroke=TEXT, stroke_width=10.0)]
    ticks = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        x0, y0 = polar(80, 90, 40, a)
        x1, y1 = polar(80, 90, 46 if i % 3 else 36, a)
        ticks.append("M%s,%s L%s,%s" % (f(x0), f(y0), f(x1), f(y1)))
    clock.append(path("".join(ticks), stroke=TEXT, stroke_width=4.0, stroke_linecap="round", opacity=0.7))
    clock.append(path("M80,90 L80,58 M80,90 L104,102", stroke=GREEN, stroke_width=8.0, stroke_linecap="round"))
    clock.append(circle(80, 90, 6, fill=DEEP_GREEN))
    # the stopwatch with its crown is taller than the square allows once
    # zoomed: drawn a little smaller, centred
    s.add(fitted(clock, 0.88, (80, 77.5), (80, 80)))
    return s.text()


def bonus_health():
    s = Svg(N)
    s.add(outlined_fill(heart_d(80, 86, 1.1), PINK, darken(PINK, 0.5), 4.5,
                        fill=s.radial([(0, lighten(PINK, 0.5)), (1, PINK)], fx=0.35, fy=0.3)))
    s.add(path("M80,66 L80,106 M60,86 L100,86", stroke=WHITE, stroke_width=12.0, stroke_linecap="round"))
    s.add(sheen(s, 48, 42, 16, 9, 0.7))
    return s.text()


# --- input devices (toast icons) ---------------------------------------------

def device_fill(s):
    return s.linear([(0, (254, 251, 253)), (1, (228, 214, 224))])


def keyboard():
    s = Svg(T)
    s.add(outlined_fill("M10,36 L118,36 L118,96 L10,96 Z", WHITE, darken(TEXT, 0.4), 4.0, fill=device_fill(s)))
    s.add(rect(10, 36, 108, 60, 8, fill="none", stroke=TEXT, stroke_width=7.0))
    for row, (x0, n) in enumerate(((20, 8), (24, 7), (20, 8))):
        for k in range(n):
            s.add(rect(x0 + k * 11.5, 44 + row * 12, 8, 8, 2, fill=TEXT, opacity=0.75))
    s.add(rect(40, 80, 48, 8, 3, fill=TEXT))
    return s.text()


def mouse():
    s = Svg(T)
    body = "M64,14 C88,14 98,32 98,54 L98,82 C98,104 84,116 64,116 C44,116 30,104 30,82 L30,54 C30,32 40,14 64,14 Z"
    s.add(outlined_fill(body, WHITE, darken(TEXT, 0.4), 4.0, fill=device_fill(s)))
    s.add(path(body, fill="none", stroke=TEXT, stroke_width=7.0))
    s.add(path("M30,56 L98,56 M64,14 L64,56", stroke=TEXT, stroke_width=5.0))
    s.add(path("M30,56 C30,32 40,14 64,14 L64,56 Z", fill=BLUE_2, opacity=0.55))
    s.add(rect(59, 26, 10, 18, 5, fill=TEXT))
    return s.text()


def joypad():
    s = Svg(T)
    body = smooth_closed([(22, 44), (64, 40), (106, 44), (120, 76), (114, 100), (96, 98), (80, 82), (48, 82), (32, 98),
                          (14, 100), (8, 76)])
    s.add(outlined_fill(body, WHITE, darken(TEXT, 0.4), 4.0, fill=device_fill(s)))
    s.add(path(body, fill="none", stroke=TEXT, stroke_width=6.0))
    s.add(path("M34,56 L34,78 M23,67 L45,67", stroke=TEXT, stroke_width=7.0, stroke_linecap="round"))
    for x, y, col in ((94, 58, GREEN), (104, 68, PINK), (84, 68, BLUE_2), (94, 78, ORANGE)):
        s.add(circle(x, y, 5.5, fill=col, stroke=darken(col, 0.4), stroke_width=2.0))
    return s.text()


def handheld(s, cx, cy, angle, scale=1.0):
    """A flat handheld device turned by `angle` degrees."""
    w, h = 44 * scale, 76 * scale
    inner = [rect(cx - w / 2, cy - h / 2, w, h, 8 * scale, fill=device_fill(s), stroke=TEXT,
                  stroke_width=float(6 * scale)),
             rect(cx - w / 2 + 6 * scale, cy - h / 2 + 10 * scale, w - 12 * scale, h - 22 * scale, 3 * scale,
                  fill=BLUE_2, opacity=0.35),
             circle(cx, cy + h / 2 - 6 * scale, 2.5 * scale, fill=TEXT)]
    return group(inner, transform="rotate(%s %s %s)" % (f(angle), f(cx), f(cy)))


def motion():
    s = Svg(T)
    s.add(handheld(s, 64, 66, -18))
    for sign in (-1, 1):
        a0, a1 = (math.radians(150), math.radians(120)) if sign < 0 else (math.radians(30), math.radians(60))
        d = arc_d(64, 66, 54, a0, a1)
        tip = polar(64, 66, 54, a1)
        s.add(line(d, TEXT, 6.0))
        s.add(circle(tip[0], tip[1], 5, fill=TEXT))
    return s.text()


def motion_animation():
    """Four frames of the device rocking from left to right, in a two-by-two
    sheet (read left to right, top to bottom), square like the other icons."""
    s = Svg(T * 2, T * 2)
    for i, a in enumerate((-24, -8, 8, 24)):
        x, y = (i % 2) * T, (i // 2) * T
        s.add(handheld(s, x + T / 2, y + T / 2 + 4, a, 1.15))
    return s.text()


def zoomed(make, k=1.12, size=N):
    """The glyph enlarged about the middle: button icons are drawn at only
    0.4 of the button, so they use their whole square."""
    def wrapped():
        text = make()
        head, rest = text.split(">", 1)
        shift = size * (1 - k) / 2
        return '%s><g transform="translate(%s %s) scale(%s)">%s' % (
            head, f(shift), f(shift), f(k), rest.replace("</svg>", "</g></svg>"))
    return wrapped


BUTTON_ICONS = {
    "menu_back_button": back,
    "menu_continue": cont,
    "menu_accept": accept,
    "menu_exit": exit_,
    "menu_restart": restart,
    "menu_settings_button": gear,
    "menu_leaderboard_button": leaderboard,
    "menu_enter_fullscreen": fullscreen(True),
    "menu_enter_windowed_mode": fullscreen(False),
    "menu_change_resolution": resolution,
    "menu_sensitivity_low": sensitivity(0),
    "menu_sensitivity_medium": sensitivity(1),
    "menu_sensitivity_high": sensitivity(2),
    "menu_buy_button": buy,
    "menu_facebook": share,
    "menu_survival": survival,
    "menu_infect": infect,
    "menu_tutorial": tutorial,
    "bonus_icon_time": bonus_time,
    "bonus_icon_health": bonus_health,
}

PICTURES = {name: zoomed(make) for name, make in BUTTON_ICONS.items()}
PICTURES.update({
    "menu_pause": pause,
    "notification_keyboard": keyboard,
    "notification_mouse": mouse,
    "notification_joypad": joypad,
    "notification_motion": motion,
    "notification_motion_animation": motion_animation,
})

if __name__ == "__main__":
    sys.exit(family_main(PICTURES))
