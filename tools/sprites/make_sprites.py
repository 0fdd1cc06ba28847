#!/usr/bin/env python3
"""Draws the interface's sprites into assets/sprites/ as RGBA PNGs.

Every sprite is white where the image's colour should show (images tint their
sprite by multiplying) with a thin dark rim, so it reads on sand and on sky
alike. Edges are anti-aliased from exact distances to each shape. Standard
library only; the output is the same on every run.

    python3 tools/sprites/make_sprites.py            # writes assets/sprites/*.png
    python3 tools/sprites/make_sprites.py --out DIR  # somewhere else
    python3 tools/sprites/make_sprites.py --check    # exit 1 when a committed file is stale

    marker      64x64   the objective's point marker: a diamond with a hollow centre
    chevron     64x64   an arrow head pointing up (border indicators)
    damage_arc  256x256 an arc near the top edge, the rest clear (damage direction)
    coin        64x64   a coin with a rim (the coin counter)
    note        64x64   a pair of quavers (the Music toggle)
    speaker     64x64   a loudspeaker with two sound waves (the Sound toggle)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_file import png as png_file, write_pngs  # noqa: E402

RIM = (0.08, 0.09, 0.1)


def coverage(sd):
    """The share of a pixel covered by a shape whose signed distance at its centre is sd."""
    return min(1.0, max(0.0, 0.5 - sd))


def paint(size, sd_fill, rim):
    """Rows of RGBA bytes: white inside sd_fill, a dark rim `rim` pixels wide around it."""
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            # x right, y up, the image's centre at the origin.
            x = i + 0.5 - size / 2
            y = size / 2 - (j + 0.5)
            d = sd_fill(x, y)
            fill = coverage(d)
            outer = coverage(d - rim)
            if outer <= 0:
                row += b"\x00\x00\x00\x00"
                continue
            w = fill / outer
            rgb = [w + (1 - w) * c for c in RIM]
            row += bytes([round(v * 255) for v in rgb] + [round(outer * 255)])
        rows.append(bytes(row))
    return rows


def segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def marker(x, y):
    outer = (abs(x) + abs(y) - 24) / math.sqrt(2)
    inner = (abs(x) + abs(y) - 9) / math.sqrt(2)
    return max(outer, -inner)


def chevron(x, y):
    return min(segment(x, y, -20, -8, 0, 12), segment(x, y, 0, 12, 20, -8)) - 5


def damage_arc(x, y):
    radius, half_width, span = 104, 9, math.radians(26)
    angle = math.atan2(x, y)  # 0 straight up
    if abs(angle) <= span:
        return abs(math.hypot(x, y) - radius) - half_width
    ex = radius * math.sin(math.copysign(span, angle))
    ey = radius * math.cos(span)
    return math.hypot(x - ex, y - ey) - half_width


def coin(x, y):
    r = math.hypot(x, y)
    disc = r - 26
    groove = abs(r - 19) - 1.2  # the rim's groove, cut out of the face
    return max(disc, -groove)


def box(x, y, cx, cy, hw, hh):
    dx, dy = abs(x - cx) - hw, abs(y - cy) - hh
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0)


def note(x, y):
    heads = min(math.hypot((x + 13) * 0.8, y + 14) - 7, math.hypot((x - 13) * 0.8, y + 10) - 7)
    stems = min(box(x, y, -8, 2, 2, 16), box(x, y, 18, 6, 2, 16))
    beam = max(abs(y - 20 - (x - 5) * 0.154) - 4, abs(x - 5) - 15)
    return min(heads, stems, beam)


def speaker(x, y):
    body = box(x, y, -18, 0, 6, 8)
    # The cone: a trapezoid widening to the right.
    cone = max(-12 - x, x - 2, (abs(y) - (8 + (x + 12) * 0.9)) * 0.74)
    waves = 1e9
    for r in (12, 22):
        d = abs(math.hypot(x - 2, y) - r) - 2.2
        d = max(d, abs(math.atan2(y, x - 2)) * r - r * 0.8)
        waves = min(waves, d)
    return min(body, cone, waves)


SPRITES = {
    "marker": (64, marker, 3),
    "chevron": (64, chevron, 3),
    "damage_arc": (256, damage_arc, 3),
    "coin": (64, coin, 2.5),
    "note": (64, note, 2),
    "speaker": (64, speaker, 2),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    return write_pngs(__doc__.splitlines()[0], os.path.join(here, "..", "..", "assets", "sprites"),
                      {name: (lambda size=size, shape=shape, rim=rim:
                              png_file(size, paint(size, shape, rim), alpha=True))
                       for name, (size, shape, rim) in SPRITES.items()})


if __name__ == "__main__":
    sys.exit(main())
