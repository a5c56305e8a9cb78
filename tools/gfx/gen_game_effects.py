#!/usr/bin/env python3
"""In-game effect pictures: glows, rings, sparks, particles and markers.

Most of these are tinted by the code (bursts, rings, particles, HUD marks),
so they are drawn in white and light grey on transparent; the few that keep
their own colours (plasma, the special-move swirl, the sensor neuron, the
health pips) are noted where they are drawn.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_svg import (svg, radial, linear, blur, smooth_open, blob,
                      poly, rng, f, fitted, run)

W = "#ffffff"


def soft_glow():
    # The glow of gravitons and the warm-up screen: a plain soft disc.
    d = radial("g", [(0, W, 1), (0.35, W, 0.55), (0.7, W, 0.15), (1, W, 0)])
    return svg(256, 256, '<circle cx="128" cy="128" r="128" fill="url(#g)"/>', d)


def boost_indicator():
    # A chevron of light pointing ahead of a boosting body.
    d = blur("b", 5) + linear("l", [(0, W, 1), (1, W, 0.1)])
    arrow = poly([(96, 18), (178, 150), (150, 170), (96, 96), (42, 170), (14, 150)])
    inner = poly([(96, 60), (150, 150), (140, 158), (96, 112), (52, 158), (42, 150)])
    tail = poly([(96, 120), (132, 236), (60, 236)])
    body = ('<path d="%s" fill="url(#l)" filter="url(#b)" opacity="0.8"/>' % arrow +
            '<path d="%s" fill="url(#l)"/>' % arrow +
            '<path d="%s" fill="%s" opacity="0.7"/>' % (inner, W) +
            '<path d="%s" fill="url(#l)" opacity="0.35" filter="url(#b)"/>' % tail)
    return svg(192, 244, body, d)


def collision_indicator():
    # A splash where two bodies hit (drawn twice as wide as high, across the
    # contact normal): a bright crescent with sparks flying off it, over a
    # soft glow that fades out inside the picture.
    r = rng("collision")
    d = blur("b", 5) + radial("c", [(0, W, 0.6), (0.5, W, 0.25), (1, W, 0)])
    rays = ""
    for i in range(11):
        a = math.pi * (0.08 + 0.84 * i / 10) + r.uniform(-0.05, 0.05)
        L = r.uniform(60, 110) * (0.6 + 0.4 * math.sin(a))
        wdt = r.uniform(0.05, 0.08)
        pts = [(128 + 40 * math.cos(a - wdt * 3), 120 - 40 * math.sin(a - wdt * 3)),
               (128 + (40 + L) * math.cos(a), 120 - (40 + L) * math.sin(a)),
               (128 + 40 * math.cos(a + wdt * 3), 120 - 40 * math.sin(a + wdt * 3))]
        rays += '<path d="%s" opacity="%s"/>' % (poly(pts), f(r.uniform(0.6, 1)))
    crescent = "M40,120 C60,60 196,60 216,120 C186,92 70,92 40,120Z"
    splash = ('<g fill="%s" filter="url(#b)" opacity="0.6">%s</g><g fill="%s">%s</g>' % (W, rays, W, rays) +
              '<path d="%s" fill="%s" filter="url(#b)"/><path d="%s" fill="%s"/>' % (crescent, W, crescent, W))
    body = ('<ellipse cx="128" cy="84" rx="124" ry="40" fill="url(#c)"/>' +
            fitted(splash, 0.85, (128, 64), (128, 62)))
    return svg(256, 128, body, d)


def death_indicator():
    # A petal: round at the bottom, tapering to a point at the top.
    d = radial("p", [(0, W, 1), (0.6, W, 0.75), (1, "#e0e0e0", 0.35)], cy=0.75, r=0.6)
    path = "M88,8 C120,70 168,150 162,196 C156,236 124,252 88,252 C52,252 20,236 14,196 C8,150 56,70 88,8Z"
    vein = "M88,40 C92,110 90,170 88,236"
    body = ('<path d="%s" fill="url(#p)"/>' % path +
            '<path d="%s" fill="none" stroke="#d8d8d8" stroke-width="6" stroke-linecap="round" opacity="0.8"/>' % vein)
    return svg(176, 256, body, d)


def drone_burst_charge():
    # A charging ring: dashes gathering towards a bright core.
    d = blur("b", 4) + radial("c", [(0, W, 0.9), (0.3, W, 0.35), (0.6, W, 0.0), (1, W, 0)])
    dashes = ""
    for i in range(16):
        a = 2 * math.pi * i / 16
        p1 = (128 + 112 * math.cos(a), 128 + 112 * math.sin(a))
        p2 = (128 + 84 * math.cos(a + 0.12), 128 + 84 * math.sin(a + 0.12))
        dashes += '<path d="M%s,%s L%s,%s"/>' % (f(p1[0]), f(p1[1]), f(p2[0]), f(p2[1]))
    body = ('<circle cx="128" cy="128" r="128" fill="url(#c)"/>' +
            '<circle cx="128" cy="128" r="118" fill="none" stroke="%s" stroke-width="6" opacity="0.7" filter="url(#b)"/>' % W +
            '<g stroke="%s" stroke-width="9" stroke-linecap="round">%s</g>' % (W, dashes))
    # the blurred ring's glow fades out before the picture's edge
    return svg(256, 256, fitted(body, 0.93, (128, 128), (128, 128)), d)


def ring(size, edge, width, inner_fade, gid):
    """A ring whose outer edge is bright and which fades inwards."""
    c = size / 2
    outer = edge / c
    d = radial(gid, [(0, W, 0), (max(outer - inner_fade, 0), W, 0),
                     (outer - width / c, W, 0.55), (outer, W, 1), (min(outer + 0.03, 1), W, 0), (1, W, 0)])
    return d, '<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (f(c), f(c), f(c), gid)


def graviton_burst_ring():
    # The pulse a graviton sends out: a thin ring with a faint wake.
    d, c = ring(512, 236, 10, 0.35, "r")
    return svg(512, 512, c + '<circle cx="256" cy="256" r="236" fill="none" stroke="%s" stroke-width="4"/>' % W, d)


def repulsor_burst():
    # The shock wave: a thick bright front with a soft glow inside.
    d, c = ring(512, 242, 40, 0.6, "r")
    d += blur("b", 6)
    body = (c + '<circle cx="256" cy="256" r="236" fill="none" stroke="%s" stroke-width="14" filter="url(#b)"/>' % W +
            '<circle cx="256" cy="256" r="240" fill="none" stroke="%s" stroke-width="5"/>' % W)
    return svg(512, 512, fitted(body, 0.97, (256, 256), (256, 256)), d)


def health_point(bonus):
    # Health pips of the HUD: a glossy little cell; the bonus one is green
    # with a plus-shaped nucleus.
    if bonus:
        fill = radial("g", [(0, "#c8f5b0", 1), (0.6, "#39b439", 1), (1, "#1c7a2a", 1)], fx=0.38, fy=0.32)
        nuc = '<path d="M54,36h20v18h18v20h-18v18h-20v-18h-18v-20h18z" fill="#eaffdf" opacity="0.9"/>'
        rim = "#145c20"
    else:
        fill = radial("g", [(0, "#ffd0e0", 1), (0.6, "#e8407a", 1), (1, "#95235a", 1)], fx=0.38, fy=0.32)
        nuc = '<ellipse cx="68" cy="68" rx="20" ry="16" fill="#ffe4ee" opacity="0.85"/>'
        rim = "#650f2c"
    r = rng("hp" + str(bonus))
    body = ('<path d="%s" fill="url(#g)" stroke="%s" stroke-width="6"/>' % (blob(64, 64, 56, 54, 9, 0.04, r), rim) +
            nuc + '<ellipse cx="44" cy="38" rx="16" ry="9" fill="#ffffff" opacity="0.6" transform="rotate(-30 44 38)"/>')
    return svg(128, 128, body, fill)


def damage_overlay():
    # A white vignette: clear in the middle, thick at the screen's edges.
    d = radial("v", [(0, W, 0), (0.55, W, 0), (0.8, W, 0.35), (1, W, 0.9)], r=0.72)
    return svg(512, 288, '<rect width="512" height="288" fill="url(#v)"/>', d)


def indicator():
    # Off-screen marker: a filled drop with a bright middle.
    d = radial("m", [(0, W, 1), (0.7, W, 0.9), (1, "#dddddd", 0.9)])
    body = ('<circle cx="64" cy="64" r="40" fill="url(#m)"/>' +
            '<circle cx="64" cy="64" r="40" fill="none" stroke="#bbbbbb" stroke-width="4"/>' +
            '<circle cx="64" cy="64" r="14" fill="#cfcfcf"/>')
    return svg(128, 128, body, d)


def indicator_blink():
    # The ring that pulses around an off-screen marker.
    d = blur("b", 3)
    body = ('<circle cx="64" cy="64" r="50" fill="none" stroke="%s" stroke-width="8" filter="url(#b)"/>' % W +
            '<circle cx="64" cy="64" r="50" fill="none" stroke="%s" stroke-width="4"/>' % W)
    return svg(128, 128, body, d)


def particle_infect():
    # A drained speck of tissue: soft edge, a denser kernel off-centre.
    d = radial("p", [(0, W, 1), (0.5, W, 0.7), (1, W, 0)])
    r = rng("infect")
    body = ('<circle cx="32" cy="32" r="30.5" fill="url(#p)"/>' +
            '<path d="%s" fill="#e8e8e8" opacity="0.9"/>' % blob(28, 30, 9, 8, 6, 0.15, r))
    return svg(64, 64, body, d)


def particle_bubble():
    # A bubble: translucent body, bright rim and a glint.
    d = radial("b", [(0, W, 0.15), (0.75, W, 0.35), (0.92, W, 1), (1, W, 0)])
    body = ('<circle cx="32" cy="32" r="31" fill="url(#b)"/>' +
            '<ellipse cx="23" cy="21" rx="8" ry="5" fill="%s" transform="rotate(-35 23 21)"/>' % W)
    return svg(64, 64, body, d)


def particle_speedup():
    # A spark of speed (particles are drawn square): a four-pointed glint
    # with a soft halo.
    d = radial("h", [(0, W, 0.9), (0.4, W, 0.35), (1, W, 0)])
    spark = poly([(32, 2), (37, 27), (62, 32), (37, 37), (32, 62), (27, 37), (2, 32), (27, 27)])
    body = ('<circle cx="32" cy="32" r="30" fill="url(#h)"/>' +
            '<path d="%s" fill="%s"/>' % (spark, W))
    return svg(64, 64, body, d)


def near_miss():
    # A close shave (drawn half as wide as high): two streaks of wind
    # bowing past each other along the length of the mark.
    d = blur("b", 4) + linear("s", [(0, W, 0), (0.5, W, 1), (1, W, 0)])
    a = "M40,14 C10,80 14,176 52,242"
    b = "M88,14 C118,80 114,176 76,242"
    strokes = "".join('<path d="%s" fill="none" stroke="url(#s)" stroke-width="12" stroke-linecap="round"/>' % p
                      for p in (a, b))
    body = ('<g filter="url(#b)" opacity="0.8">%s</g>%s' % (strokes, strokes) +
            '<path d="M64,40 V216" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-dasharray="3 18" opacity="0.8"/>' % W)
    return svg(128, 256, body, d)


def proximity():
    # Close-call marker: a target of broken rings around a dot.
    body = ""
    for i, (rad, dash) in enumerate(((44, "30 14"), (80, "46 20"), (112, "64 26"))):
        body += ('<circle cx="128" cy="128" r="%d" fill="none" stroke="%s" stroke-width="%d" '
                 'stroke-dasharray="%s" opacity="%s" transform="rotate(%d 128 128)"/>'
                 % (rad, W, 12 - 3 * i, dash, f(1 - 0.25 * i), 25 * i))
    body += '<circle cx="128" cy="128" r="16" fill="%s"/>' % W
    return svg(256, 256, body)


def solid():
    # A plain white square: backdrops and plasma trails take their colour from the code.
    return svg(64, 64, '<rect width="64" height="64" fill="%s"/>' % W)


def spawn_point():
    # A lymphocyte's halo: a dotted membrane ring around a softer inner ring.
    d = radial("h", [(0, "#f2e6f5", 0), (0.6, "#f2e6f5", 0.15), (0.86, "#ecdcf0", 0.7), (0.92, W, 1), (1, W, 0)])
    dots = ""
    for i in range(24):
        a = 2 * math.pi * i / 24
        dots += '<circle cx="%s" cy="%s" r="%s"/>' % (f(128 + 96 * math.cos(a)), f(128 + 96 * math.sin(a)), f(5 + 2 * (i % 2)))
    body = ('<circle cx="128" cy="128" r="126" fill="url(#h)"/>' +
            '<g fill="#f6eef8">%s</g>' % dots +
            '<circle cx="128" cy="128" r="70" fill="none" stroke="#f1e4f4" stroke-width="5" stroke-dasharray="18 10"/>')
    return svg(256, 256, body, d)


def stun_indicator():
    # Dizzy sparkles circling a stunned drone, hollow in the middle.
    d = blur("b", 3)
    stars = ""
    for i in range(7):
        a = 2 * math.pi * i / 7
        cx, cy = 128 + 84 * math.cos(a), 128 + 84 * math.sin(a)
        s = 16 if i % 2 == 0 else 11
        pts = []
        for k in range(8):
            rr = s if k % 2 == 0 else s * 0.38
            ang = a + k * math.pi / 4
            pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
        stars += '<path d="%s"/>' % poly(pts)
    orbit = '<circle cx="128" cy="128" r="84" fill="none" stroke="%s" stroke-width="4" stroke-dasharray="10 14" opacity="0.6"/>' % W
    body = orbit + '<g fill="%s" filter="url(#b)">%s</g><g fill="%s">%s</g>' % (W, stars, W, stars)
    return svg(256, 256, body, d)


def warmup_burst():
    # A radiant burst: glowing core and soft rays.
    d = radial("c", [(0, W, 1), (0.25, W, 0.8), (0.6, W, 0.25), (1, W, 0)]) + blur("b", 6)
    rays = ""
    for i in range(12):
        a = 2 * math.pi * i / 12
        rays += '<path d="%s"/>' % poly([(128 + 30 * math.cos(a - 0.2), 128 + 30 * math.sin(a - 0.2)),
                                        (128 + 122 * math.cos(a), 128 + 122 * math.sin(a)),
                                        (128 + 30 * math.cos(a + 0.2), 128 + 30 * math.sin(a + 0.2))])
    body = ('<g fill="%s" opacity="0.45" filter="url(#b)">%s</g>' % (W, rays) +
            '<circle cx="128" cy="128" r="110" fill="url(#c)"/>')
    return svg(256, 256, body, d)


def special_glow():
    # The halo of the repelling boost: an even glow with a brighter brim.
    d = radial("h", [(0, W, 0.25), (0.7, W, 0.4), (0.9, W, 0.8), (0.96, W, 0.3), (1, W, 0)])
    return svg(256, 256, '<circle cx="128" cy="128" r="126" fill="url(#h)"/>', d)


def special_move_swirl():
    # One of the microbe's orbiting parts (drawn in its own colours): a comet
    # whose tail curls behind a bright head.
    d = (linear("t", [(0, "#ff5d9a", 0), (0.6, "#ff7fb0", 0.7), (1, "#ffe2ef", 1)], x1=0, y1=0, x2=1, y2=0) +
         blur("b", 4) + radial("h", [(0, W, 1), (0.5, "#ffd6e6", 0.9), (1, "#ff6fa6", 0)]))
    tail = "M10,60 C60,30 140,22 212,40 C232,46 236,62 214,68 C150,82 80,80 10,60Z"
    body = ('<path d="%s" fill="url(#t)" filter="url(#b)"/>' % tail +
            '<path d="%s" fill="url(#t)"/>' % tail +
            '<circle cx="214" cy="54" r="30" fill="url(#h)"/>')
    return svg(260, 100, body, d)


def sensor():
    # A neuron cell body (own colours): star of dendrites around a blue soma.
    r = rng("sensor")
    d = (radial("s", [(0, "#c7d0ff", 1), (0.55, "#5a64f0", 1), (1, "#2a2fb0", 1)], fx=0.4, fy=0.38) +
         radial("g", [(0, "#8890ff", 0.45), (1, "#8890ff", 0)]) + blur("b", 3))
    dend = ""
    for i in range(6):
        a = 2 * math.pi * i / 6 + r.uniform(-0.15, 0.15)
        bend = r.uniform(-0.25, 0.25)
        pts = [(128 + (40 + 22 * k) * math.cos(a + bend * k / 3), 128 + (40 + 22 * k) * math.sin(a + bend * k / 3))
               for k in range(4)]
        # thick at the cell body, thinner further out, forking at the tip
        dend += '<path d="%s" stroke-width="13"/>' % smooth_open(pts[:3])
        dend += '<path d="%s" stroke-width="8"/>' % smooth_open(pts)
        tip, end = pts[-1], a + bend
        for s in (-0.5, 0.5):
            dend += '<path d="M%s,%s L%s,%s" stroke-width="5"/>' % (
                f(tip[0]), f(tip[1]), f(tip[0] + 16 * math.cos(end + s)), f(tip[1] + 16 * math.sin(end + s)))
    body = ('<circle cx="128" cy="128" r="128" fill="url(#g)"/>' +
            '<g fill="none" stroke="#4048d0" stroke-linecap="round" opacity="0.85">%s</g>' % dend +
            '<path d="%s" fill="url(#s)" stroke="#20248a" stroke-width="5"/>' % blob(128, 128, 50, 48, 7, 0.06, r) +
            '<circle cx="120" cy="122" r="16" fill="#e8ecff" opacity="0.9"/>' +
            '<circle cx="124" cy="125" r="7" fill="#3a42c8"/>')
    return svg(256, 256, body, d)


def plasma_core():
    # Plasma, the game's currency (own colours): a glowing green orb in a dark
    # green skin, which keeps it clear of pale and greenish tissue alike.
    d = (radial("g", [(0, "#b6ff9a", 0.9), (0.5, "#00c200", 0.45), (1, "#00c200", 0)]) +
         radial("c", [(0, W, 1), (0.35, "#d8ffc6", 1), (0.8, "#39b439", 1), (1, "#137a13", 1)], fx=0.42, fy=0.4))
    r = rng("plasma")
    body = ('<circle cx="64" cy="64" r="62" fill="url(#g)"/>' +
            '<path d="%s" fill="url(#c)" stroke="#0c4f10" stroke-width="8"/>' % blob(64, 64, 36, 36, 8, 0.05, r) +
            '<ellipse cx="52" cy="48" rx="10" ry="6" fill="%s" opacity="0.8" transform="rotate(-35 52 48)"/>' % W)
    return svg(128, 128, body, d)


def plasma_spike():
    # A shard of plasma light, rising from its base at the bottom.
    d = linear("s", [(0, W, 0), (0.5, W, 0.7), (1, W, 1)]) + blur("b", 3)
    shard = "M32,4 C38,60 50,136 52,176 C52,182 12,182 12,176 C14,136 26,60 32,4Z"
    body = ('<path d="%s" fill="url(#s)" filter="url(#b)"/>' % shard +
            '<path d="M32,30 C34,80 38,146 38,178 L26,178 C26,146 30,80 32,30Z" fill="url(#s)"/>')
    return svg(64, 192, body, d)


IMAGES = {
    "bg_blur": soft_glow(),
    "boost_indicator": boost_indicator(),
    "collision_indicator": collision_indicator(),
    "death_indicator": death_indicator(),
    "drone_burst_charge": drone_burst_charge(),
    "graviton_burst_ring": graviton_burst_ring(),
    "repulsor_burst": repulsor_burst(),
    "hud_health_point": health_point(False),
    "hud_bonus_health_point": health_point(True),
    "hud_damage_overlay": damage_overlay(),
    "indicator": indicator(),
    "indicator_blink": indicator_blink(),
    "particle_infect": particle_infect(),
    "particle_bubble": particle_bubble(),
    "particle_speedup": particle_speedup(),
    "near_miss_indicator_v2": near_miss(),
    "proximity_indicator_v2": proximity(),
    "solid": solid(),
    "spawn_point": spawn_point(),
    "stun_indicator": stun_indicator(),
    "warmup_burst": warmup_burst(),
    "special_glow": special_glow(),
    "special_move_swirl": special_move_swirl(),
    "sensor": sensor(),
    "plasma_core": plasma_core(),
    "plasma_spike": plasma_spike(),
}

if __name__ == "__main__":
    sys.exit(run(IMAGES))
