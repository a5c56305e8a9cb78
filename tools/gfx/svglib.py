"""Small helpers shared by the image generators in tools/gfx.

Every generator describes a family of pictures as functions that return SVG
text; `family_main` turns such a table into the command line the data build
expects (`--list` prints the names, `--out DIR` writes NAME.svg files).

Lettering is drawn with the stroke font below (plain <path> elements), so the
pictures never depend on the fonts installed on the building machine.
"""

import math
import os
import random
import sys

# The game's colours: the menus' pale ground, the menu text and its outline,
# the two greens and the two blues of the menu palette, and a few accents.
GROUND = (224, 219, 223)
TEXT = (149, 47, 92)
OUTLINE = (101, 15, 44)
GREEN = (0, 194, 0)
GREEN_OUTLINE = (57, 180, 57)
BLUE = (20, 40, 240)
BLUE_2 = (50, 40, 248)
PINK = (247, 27, 113)
ORCHID = (221, 86, 219)
ORANGE = (255, 166, 37)
WHITE = (255, 255, 255)
DEEP_GREEN = (20, 110, 40)
DEEP_BLUE = (16, 24, 140)
# A selected menu control lights up in the heart's pink, the bright sister of
# the plum it wears when idle, with the plum's own dark rim.
SELECTED = PINK
SELECTED_OUTLINE = OUTLINE


def rgb(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c[:3])


def mix(a, b, t):
    """Colour between a (t=0) and b (t=1)."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighten(c, t):
    return mix(c, WHITE, t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def f(v):
    """Short decimal text for coordinates."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    """An SVG document under construction: defs and body as text pieces.

    Coordinates are in design units (`width` x `height`); `scale` sets how
    many output pixels one design unit becomes.
    """

    def __init__(self, width, height=None, scale=1.0):
        self.width = width
        self.height = width if height is None else height
        self.scale = scale
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def add(self, *pieces):
        self.body.extend(pieces)
        return self

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        """A radial gradient; stops are (offset, colour, opacity). Returns url()."""
        gid = self.uid("r")
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defs.append('<radialGradient id="%s" gradientUnits="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
                         % (gid, units, f(cx), f(cy), f(r), fxy, _stops(stops)))
        return "url(#%s)" % gid

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("l")
        self.defs.append('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, units, f(x1), f(y1), f(x2), f(y2), _stops(stops)))
        return "url(#%s)" % gid

    def blur(self, sigma):
        """A Gaussian blur filter; returns the filter attribute value."""
        fid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(sigma)))
        return "url(#%s)" % fid

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def text(self):
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
                % (round(self.width * self.scale), round(self.height * self.scale), self.width, self.height, defs,
                   "".join(self.body)))


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else 1.0
        out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(off), rgb(col), f(op)))
    return "".join(out)


def attrs(**kw):
    """SVG attributes from keywords (underscores become dashes); None is left out."""
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, tuple):
            v = rgb(v)
        elif isinstance(v, float):
            v = f(v)
        parts.append('%s="%s"' % (k, v))
    return " ".join(parts)


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def rect(x, y, w, h, rx=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (f(x), f(y), f(w), f(h), f(rx), attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def group(inner, **kw):
    if isinstance(inner, (list, tuple)):
        inner = "".join(inner)
    return "<g %s>%s</g>" % (attrs(**kw), inner)


def fitted(inner, k, frm, to):
    """The drawing scaled by k about the point `frm`, which lands on `to`:
    how a drawing is brought back inside its picture without moving its
    parts against each other."""
    return group(inner, transform="translate(%s %s) scale(%s) translate(%s %s)"
                 % (f(to[0]), f(to[1]), f(k), f(-frm[0]), f(-frm[1])))


# --- geometry -------------------------------------------------------------

def polar(cx, cy, r, a):
    """Point at angle a (radians, counter-clockwise on screen, y down)."""
    return (cx + r * math.cos(a), cy - r * math.sin(a))


def poly_d(points, closed=True):
    d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in points)
    return d + ("Z" if closed else "")


def regular(cx, cy, r, n, rot=0.0):
    return [polar(cx, cy, r, rot + 2 * math.pi * i / n) for i in range(n)]


def star(cx, cy, r_out, r_in, n, rot=math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        pts.append(polar(cx, cy, r, rot + math.pi * i / n))
    return pts


def smooth_closed(points, tension=1.0):
    """A closed Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    d = ["M%s,%s" % (f(points[0][0]), f(points[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        d.append("C%s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return "".join(d) + "Z"


def smooth_open(points):
    """An open Catmull-Rom curve through the points."""
    n = len(points)
    d = ["M%s,%s" % (f(points[0][0]), f(points[0][1]))]
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C%s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return "".join(d)


def blob(cx, cy, r, wobble, n, rng, rot=0.0, squash=1.0):
    """A soft irregular closed outline: a cell, a droplet, a lump of tissue."""
    pts = []
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        rr = r * (1 + wobble * (rng.random() * 2 - 1))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * squash))
    return smooth_closed(pts)


def wavy_ring(cx, cy, r, amp, waves, n=96, phase=0.0):
    """A closed outline whose radius ripples `waves` times around."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r + amp * math.sin(waves * a + phase)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(pts)


def arc_d(cx, cy, r, a0, a1):
    """An open circular arc from angle a0 to a1 (radians, counter-clockwise on screen)."""
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    large = 1 if abs(a1 - a0) % (2 * math.pi) > math.pi else 0
    sweep = 0 if a1 > a0 else 1
    return "M%s,%s A%s,%s 0 %d %d %s,%s" % (f(x0), f(y0), f(r), f(r), large, sweep, f(x1), f(y1))


def ring_d(cx, cy, r_out, r_in):
    """An annulus as one path (even-odd)."""
    def circ(r):
        return ("M%s,%s A%s,%s 0 1 0 %s,%s A%s,%s 0 1 0 %s,%s Z"
                % (f(cx - r), f(cy), f(r), f(r), f(cx + r), f(cy), f(r), f(r), f(cx - r), f(cy)))
    return circ(r_out) + circ(r_in)


def rng_for(name):
    """A random source fixed by a picture's name, so builds are repeatable."""
    seed = 0
    for ch in name:
        seed = (seed * 131 + ord(ch)) % 2147483647
    return random.Random(seed)


# --- drawing styles ---------------------------------------------------------

def outlined_stroke(d, width, colour=TEXT, outline=OUTLINE, edge=None, cap="round", join="round", opacity=None):
    """A line drawn like the menu lettering: a coloured stroke with a dark rim."""
    edge = width * 0.28 if edge is None else edge
    common = dict(fill="none", stroke_linecap=cap, stroke_linejoin=join)
    return group([
        path(d, stroke=outline, stroke_width=float(width + 2 * edge), **common),
        path(d, stroke=colour, stroke_width=float(width), **common),
    ], opacity=opacity)


def outlined_fill(d, colour=TEXT, outline=OUTLINE, edge=4.0, fill=None, rule=None):
    """A filled shape with a dark rim; `fill` may be a gradient url."""
    return group([
        path(d, fill=outline, stroke=outline, stroke_width=float(2 * edge), stroke_linejoin="round", fill_rule=rule),
        path(d, fill=fill or colour, fill_rule=rule),
    ])


def sheen(svg, cx, cy, rx, ry, opacity=0.55):
    """A soft white reflection, the wet glint of living things."""
    g = svg.radial([(0, WHITE, opacity), (1, WHITE, 0)])
    return ellipse(cx, cy, rx, ry, fill=g)


def glow(svg, cx, cy, r, colour=WHITE, opacity=1.0, falloff=((0, 1.0), (0.35, 0.55), (1, 0.0))):
    g = svg.radial([(o, colour, a * opacity) for o, a in falloff])
    return circle(cx, cy, r, fill=g)


# --- lettering --------------------------------------------------------------
# A rounded stroke font: glyphs on a grid 100 units tall (cap height), each
# with its advance width. Only the glyphs the game's pictures need, plus the
# rest of the capitals so any short word can be drawn.

GLYPHS = {
    "A": (80, "M0,100 L40,0 L80,100 M15,64 L65,64"),
    "B": (72, "M0,100 L0,0 L38,0 C58,0 68,11 68,25 C68,39 58,49 38,49 L0,49 M38,49 C60,49 72,60 72,75 C72,90 60,100 38,100 L0,100"),
    "C": (74, "M74,16 C66,6 54,0 41,0 C17,0 0,22 0,50 C0,78 17,100 41,100 C54,100 66,94 74,84"),
    "D": (76, "M0,0 L0,100 L30,100 C58,100 76,80 76,50 C76,20 58,0 30,0 Z"),
    "E": (66, "M66,0 L0,0 L0,100 L66,100 M0,50 L52,50"),
    "F": (64, "M64,0 L0,0 L0,100 M0,50 L50,50"),
    "G": (78, "M74,16 C66,6 54,0 41,0 C17,0 0,22 0,50 C0,78 17,100 41,100 C60,100 78,90 78,70 L78,56 L46,56"),
    "H": (72, "M0,0 L0,100 M72,0 L72,100 M0,50 L72,50"),
    "I": (0, "M0,0 L0,100"),
    "J": (56, "M56,0 L56,70 C56,90 45,100 28,100 C12,100 2,92 0,78"),
    "K": (70, "M0,0 L0,100 M70,0 L0,62 M24,41 L72,100"),
    "L": (62, "M0,0 L0,100 L62,100"),
    "M": (92, "M0,100 L0,0 L46,62 L92,0 L92,100"),
    "N": (74, "M0,100 L0,0 L74,100 L74,0"),
    "O": (84, "M42,0 C65,0 84,22 84,50 C84,78 65,100 42,100 C19,100 0,78 0,50 C0,22 19,0 42,0 Z"),
    "P": (70, "M0,100 L0,0 L38,0 C58,0 70,12 70,28 C70,44 58,56 38,56 L0,56"),
    "Q": (84, "M42,0 C65,0 84,22 84,50 C84,78 65,100 42,100 C19,100 0,78 0,50 C0,22 19,0 42,0 Z M52,72 L84,104"),
    "R": (74, "M0,100 L0,0 L38,0 C58,0 70,12 70,28 C70,44 58,56 38,56 L0,56 M34,56 L74,100"),
    "S": (70, "M68,14 C60,4 49,0 36,0 C16,0 4,11 4,26 C4,42 19,47 36,51 C56,55 70,61 70,76 C70,91 56,100 35,100 C20,100 7,95 0,85"),
    "T": (80, "M0,0 L80,0 M40,0 L40,100"),
    "U": (72, "M0,0 L0,64 C0,88 15,100 36,100 C57,100 72,88 72,64 L72,0"),
    "V": (80, "M0,0 L40,100 L80,0"),
    "W": (112, "M0,0 L26,100 L56,28 L86,100 L112,0"),
    "X": (74, "M0,0 L74,100 M74,0 L0,100"),
    "Y": (76, "M0,0 L38,52 L76,0 M38,52 L38,100"),
    "Z": (70, "M2,0 L70,0 L0,100 L70,100"),
    "0": (66, "M33,0 C52,0 66,20 66,50 C66,80 52,100 33,100 C14,100 0,80 0,50 C0,20 14,0 33,0 Z"),
    "1": (50, "M6,22 L34,0 L34,100 M4,100 L62,100"),
    "2": (68, "M4,22 C9,8 21,0 36,0 C55,0 68,12 68,29 C68,50 45,64 0,100 L70,100"),
    "3": (66, "M4,14 C12,4 23,0 34,0 C53,0 64,11 64,26 C64,41 52,49 32,49 C54,49 68,60 68,75 C68,91 54,100 34,100 C20,100 8,95 0,85"),
    "+": (60, "M30,20 L30,80 M0,50 L60,50"),
    "-": (50, "M0,50 L50,50"),
    " ": (40, ""),
}


def lettering(text, x, y, height, tracking=0.22, italic=0.0):
    """Path data for `text` in the stroke font: top-left at (x, y), cap height `height`.

    Returns (d, width). `tracking` is the gap between glyphs as a fraction of
    the height; `italic` shears the glyphs to the right by that fraction.
    """
    s = height / 100.0
    pen = 0.0
    out = []
    for ch in text.upper():
        adv, d = GLYPHS[ch]
        if d:
            out.append(_place(d, x + pen * s, y, s, italic))
        pen += adv + tracking * 100
    width = (pen - tracking * 100) * s
    return "".join(out), width


def _place(d, ox, oy, s, italic):
    """Moves and scales glyph path data (only absolute M, L, C, Z are used)."""
    tokens = d.replace("M", " M ").replace("L", " L ").replace("C", " C ").replace("Z", " Z ").split()
    out = []
    for t in tokens:
        if t in ("M", "L", "C", "Z"):
            out.append(t)
            continue
        px, py = (float(v) for v in t.split(","))
        X = ox + px * s + (100 - py) * s * italic
        Y = oy + py * s
        out.append("%s,%s" % (f(X), f(Y)))
    return " ".join(out)


def word(text, cx, top, height, stroke, colour=TEXT, outline=OUTLINE, edge=None, tracking=0.22, italic=0.0):
    """Lettering centred on cx, drawn as outlined strokes."""
    _, w = lettering(text, 0, 0, height, tracking, italic)
    d, _ = lettering(text, cx - w / 2 - stroke * 0.0, top, height, tracking, italic)
    return outlined_stroke(d, stroke, colour, outline, edge)


# --- command line -----------------------------------------------------------

def family_main(pictures, argv=None):
    """The generator command line: `--list` or `--out DIR`.

    `pictures` maps each output name (without extension) to a function that
    returns the picture's SVG text.
    """
    argv = sys.argv[1:] if argv is None else argv
    if argv == ["--list"]:
        for name in pictures:
            print(name)
        return 0
    if len(argv) == 2 and argv[0] == "--out":
        os.makedirs(argv[1], exist_ok=True)
        for name, make in pictures.items():
            text = make()
            if "<text" in text:
                raise SystemExit("%s: lettering must be drawn as paths" % name)
            tmp = os.path.join(argv[1], name + ".svg.tmp")
            with open(tmp, "w") as fh:
                fh.write(text)
            os.replace(tmp, os.path.join(argv[1], name + ".svg"))
        return 0
    sys.stderr.write("usage: %s --list | --out DIR\n" % os.path.basename(sys.argv[0]))
    return 2


# --- miniatures of the arena's inhabitants ------------------------------------
# Small pictures of game objects for icons and level thumbnails, drawn in the
# colours of their in-game images: pink microbes, purple antibodies with a red
# eye, green lymph nodes, grey-blue mitochondria, lilac thrombocytes.

MICROBE = (238, 112, 160)
MICROBE_RIM = (176, 34, 92)
DRONE = (92, 34, 110)
DRONE_RIM = (46, 12, 58)
EYE = (230, 20, 40)
ZONE = (120, 200, 110)
ZONE_RIM = (40, 130, 50)
GRAVITON = (196, 206, 226)
GRAVITON_RIM = (96, 108, 140)
TRAP = (190, 160, 226)
TRAP_RIM = (110, 70, 150)
DEBRIS = (232, 196, 210)
DEBRIS_RIM = (150, 70, 100)
SPIKE = (200, 30, 50)
WALL = (130, 70, 100)


def _k(v):
    return float(max(v, 0.6))


def mini_microbe(svg, cx, cy, r, angle=0.0, kind="normal"):
    """The player's microbe, heading along `angle` (degrees, screen, 0 = right)."""
    rx, ry = {"normal": (r, r * 0.66), "fast": (r * 1.1, r * 0.5), "slow": (r * 0.9, r * 0.9)}[kind]
    parts = []
    for k, off in enumerate((-0.35, 0.0, 0.35)):
        y0 = off * ry
        pts = [(-rx * 0.9, y0), (-rx * 1.4, y0 + r * 0.18), (-rx * 1.85, y0 - r * 0.12), (-rx * 2.2, y0 + r * 0.1)]
        parts.append(path(smooth_open(pts), fill="none", stroke=MICROBE_RIM, stroke_width=_k(r * 0.13),
                          stroke_linecap="round"))
    body = svg.radial([(0, lighten(MICROBE, 0.45)), (1, MICROBE)], fx=0.4, fy=0.35)
    parts.append(ellipse(0, 0, rx, ry, fill=body, stroke=MICROBE_RIM, stroke_width=_k(r * 0.1)))
    parts.append(circle(rx * 0.25, 0, r * 0.22, fill=MICROBE_RIM, opacity=0.55))
    parts.append(ellipse(-rx * 0.15, -ry * 0.45, rx * 0.45, ry * 0.2, fill=WHITE, opacity=0.5))
    return group(parts, transform="translate(%s %s) rotate(%s)" % (f(cx), f(cy), f(angle)))


def mini_drone(svg, cx, cy, r, kind="dot"):
    """An antibody: a dark purple body with a red eye (hunters are red)."""
    parts = []
    if kind == "hunter":
        for i in range(4):
            a = math.pi / 4 + i * math.pi / 2
            x1, y1 = polar(0, 0, r * 1.5, a)
            parts.append(path("M0,0 L%s,%s" % (f(x1), f(y1)), stroke=(200, 40, 50), stroke_width=_k(r * 0.3),
                              stroke_linecap="round"))
        parts.append(circle(0, 0, r, fill=(210, 50, 60), stroke=(110, 10, 20), stroke_width=_k(r * 0.12)))
    elif kind == "hopper":
        parts.append(path(poly_d([(0, -r * 1.2), (r * 1.1, r * 0.8), (-r * 1.1, r * 0.8)]), fill=DRONE,
                          stroke=DRONE_RIM, stroke_width=_k(r * 0.14), stroke_linejoin="round"))
    else:
        spikes = star(0, 0, r * 1.3, r * 0.95, 10 if kind == "dot" else 6)
        parts.append(path(poly_d(spikes), fill=DRONE_RIM))
        parts.append(circle(0, 0, r, fill=DRONE, stroke=DRONE_RIM, stroke_width=_k(r * 0.1)))
        if kind == "mine":
            for i in range(6):
                x1, y1 = polar(0, 0, r * 1.35, i * math.pi / 3)
                parts.append(circle(x1, y1, r * 0.2, fill=(200, 40, 80)))
    parts.append(ellipse(0, 0, r * 0.42, r * 0.28, fill=WHITE))
    parts.append(circle(0, 0, r * 0.22, fill=EYE))
    return group(parts, transform="translate(%s %s)" % (f(cx), f(cy)))


def mini_zone(svg, cx, cy, r, core=True, rng=None):
    """A lymph node: soft green tissue, speckled, with a darker core."""
    rng = rng or random.Random(7)
    body = svg.radial([(0, lighten(ZONE, 0.3), 0.95), (0.8, ZONE, 0.9), (1, ZONE, 0.0)])
    parts = [circle(cx, cy, r, fill=body)]
    for _ in range(int(6 + r / 3)):
        a, d = rng.random() * 2 * math.pi, r * 0.75 * math.sqrt(rng.random())
        x, y = polar(cx, cy, d, a)
        parts.append(circle(x, y, max(r * 0.07, 0.8) * (0.7 + rng.random() * 0.6), fill=lighten(ZONE, 0.6),
                            stroke=ZONE_RIM, stroke_width=_k(r * 0.015), opacity=0.8))
    if core:
        parts.append(circle(cx, cy, r * 0.3, fill=svg.radial([(0, lighten(GREEN, 0.5)), (1, (0, 150, 0))]),
                            stroke=ZONE_RIM, stroke_width=_k(r * 0.04)))
    return group(parts)


def mini_graviton(svg, cx, cy, r, tint=GRAVITON):
    """A mitochondrion: a grey-blue disc with a crown of suckers."""
    parts = []
    for i in range(8):
        a = i * math.pi / 4
        x1, y1 = polar(cx, cy, r * 1.05, a)
        parts.append(circle(x1, y1, r * 0.2, fill=lighten(tint, 0.3), stroke=darken(tint, 0.45),
                            stroke_width=_k(r * 0.06)))
    parts.append(circle(cx, cy, r * 0.9, fill=svg.radial([(0, lighten(tint, 0.6)), (1, tint)], fx=0.4, fy=0.35),
                        stroke=darken(tint, 0.45), stroke_width=_k(r * 0.08)))
    parts.append(circle(cx, cy, r * 0.35, fill=darken(tint, 0.15)))
    return group(parts)


def mini_debris(svg, cx, cy, r, spiky=False, rng=None):
    rng = rng or random.Random(11)
    parts = []
    if spiky:
        parts.append(path(poly_d(star(cx, cy, r * 1.35, r * 0.95, 12)), fill=SPIKE, stroke=darken(SPIKE, 0.4),
                          stroke_width=_k(r * 0.05), stroke_linejoin="round"))
    parts.append(path(blob(cx, cy, r, 0.12, 9, rng), fill=svg.radial([(0, lighten(DEBRIS, 0.4)), (1, DEBRIS)]),
                      stroke=DEBRIS_RIM, stroke_width=_k(r * 0.08)))
    parts.append(path(blob(cx + r * 0.1, cy + r * 0.05, r * 0.5, 0.15, 7, rng), fill=(190, 90, 130), opacity=0.6))
    return group(parts)


def mini_trap(svg, cx, cy, r):
    """A thrombocyte: a lilac bubble on little legs."""
    parts = []
    for i in range(5):
        a = -math.pi / 2 + (i - 2) * 0.5
        x1, y1 = polar(cx, cy, r * 1.35, -a)
        parts.append(path("M%s,%s L%s,%s" % (f(cx), f(cy), f(x1), f(y1)), stroke=TRAP_RIM,
                          stroke_width=_k(r * 0.12), stroke_linecap="round"))
    parts.append(circle(cx, cy, r, fill=svg.radial([(0, lighten(TRAP, 0.55)), (1, TRAP)], fx=0.4, fy=0.35),
                        stroke=TRAP_RIM, stroke_width=_k(r * 0.08)))
    parts.append(circle(cx + r * 0.15, cy + r * 0.1, r * 0.3, fill=TRAP_RIM, opacity=0.4))
    parts.append(ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.3, r * 0.15, fill=WHITE, opacity=0.6))
    return group(parts)


def mini_indicator(svg, cx, cy, r, colour, angle=0.0):
    """An off-screen marker: a ring with a pointer, tinted by what it marks."""
    tip = polar(cx, cy, r * 1.6, math.radians(angle))
    b1 = polar(cx, cy, r * 0.95, math.radians(angle + 28))
    b2 = polar(cx, cy, r * 0.95, math.radians(angle - 28))
    return group([
        path(poly_d([b1, tip, b2]), fill=colour, stroke=darken(colour, 0.45), stroke_width=_k(r * 0.1),
             stroke_linejoin="round"),
        circle(cx, cy, r, fill=lighten(colour, 0.75), stroke=colour, stroke_width=_k(r * 0.25)),
        circle(cx, cy, r * 1.12, fill="none", stroke=darken(colour, 0.45), stroke_width=_k(r * 0.06)),
    ])
