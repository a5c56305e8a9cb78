#!/usr/bin/env python3
"""Renders every built image of a gfx folder on one labelled PNG for review.

    tools/contact_sheet.py BUILD/data/gfx sheet.png [--match REGEX ...]
                           [--cell PIXELS] [--columns N] [--ground dark|light|check]

Each picture is scaled to fit its cell (keeping its aspect), drawn over a
checkerboard so transparency shows, and labelled with its name and pixel
size. Needs `dwebp` and `rsvg-convert`; the labels use whatever sans-serif
font the reviewing machine has (the sheet is a review aid, not game data).
"""

import argparse
import base64
import re
import os
import struct
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


def decode(webp, tmpdir):
    """The picture as PNG bytes, or None when dwebp cannot read it."""
    out = os.path.join(tmpdir, os.path.basename(webp) + ".png")
    rc = subprocess.run(["dwebp", "-quiet", webp, "-o", out],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    if rc != 0 or not os.path.exists(out):
        return None
    with open(out, "rb") as fh:
        return fh.read()


def build_sheet(items, cell, columns, ground):
    label_h = 30
    pad = 8
    rows = (len(items) + columns - 1) // columns
    width = columns * (cell + pad) + pad
    height = 40 + rows * (cell + label_h + pad) + pad
    grounds = {
        "check": ('<pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
                  '<rect width="16" height="16" fill="#e0dbdf"/><rect width="8" height="8" fill="#c9c2c7"/>'
                  '<rect x="8" y="8" width="8" height="8" fill="#c9c2c7"/></pattern>', "url(#chk)"),
        "light": ("", "#e0dbdf"),
        "dark": ("", "#2b2629"),
    }
    pattern, cell_fill = grounds[ground]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d">' % (width, height),
           "<defs>%s</defs>" % pattern,
           '<rect width="100%" height="100%" fill="#f6f4f5"/>',
           '<text x="%d" y="26" font-family="sans-serif" font-size="18" fill="#650f2c">%d images</text>'
           % (pad, len(items))]
    for i, (name, data) in enumerate(items):
        col, row = i % columns, i // columns
        x = pad + col * (cell + pad)
        y = 40 + row * (cell + label_h + pad)
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s" stroke="#b8b0b5"/>'
                   % (x, y, cell, cell, cell_fill))
        if data is None:
            out.append('<text x="%d" y="%d" font-family="sans-serif" font-size="13" fill="#d00000">unreadable</text>'
                       % (x + 6, y + cell // 2))
            size = "?"
        else:
            w, h = png_size(data)
            k = min(cell / w, cell / h)
            dw, dh = w * k, h * k
            out.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" preserveAspectRatio="none" '
                       'xlink:href="data:image/png;base64,%s"/>'
                       % (x + (cell - dw) / 2, y + (cell - dh) / 2, dw, dh, base64.b64encode(data).decode()))
            size = "%dx%d" % (w, h)
        label = name if len(name) <= 30 else name[:28] + ".."
        out.append('<text x="%d" y="%d" font-family="sans-serif" font-size="11" fill="#333">%s</text>'
                   % (x + 2, y + cell + 12, escape(label)))
        out.append('<text x="%d" y="%d" font-family="sans-serif" font-size="10" fill="#777">%s</text>'
                   % (x + 2, y + cell + 24, size))
    out.append("</svg>")
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("gfx", help="folder of built .webp images")
    ap.add_argument("out", help="PNG file to write")
    ap.add_argument("--match", action="append", default=[], help="only names matching this regular expression (repeatable)")
    ap.add_argument("--cell", type=int, default=160, help="cell side in pixels")
    ap.add_argument("--columns", type=int, default=10)
    ap.add_argument("--ground", choices=("check", "light", "dark"), default="check")
    args = ap.parse_args()

    if not os.path.isdir(args.gfx):
        sys.stderr.write("%s is not a folder (build the data first)\n" % args.gfx)
        return 1
    names = sorted(n for n in os.listdir(args.gfx) if n.endswith(".webp"))
    if args.match:
        names = [n for n in names if any(re.search(m, n) for m in args.match)]
    if not names:
        sys.stderr.write("no images found in %s\n" % args.gfx)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        items = [(n[:-5], decode(os.path.join(args.gfx, n), tmp)) for n in names]
        sheet = os.path.join(tmp, "sheet.svg")
        with open(sheet, "w") as fh:
            fh.write(build_sheet(items, args.cell, max(1, args.columns), args.ground))
        rc = subprocess.run(["rsvg-convert", "-f", "png", "-o", args.out, sheet]).returncode
    if rc != 0:
        sys.stderr.write("rsvg-convert failed\n")
        return 1
    print("%s: %d images" % (args.out, len(items)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
