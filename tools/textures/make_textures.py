#!/usr/bin/env python3
"""Paints the world's surface textures into assets/textures/ as 256x256 RGB PNGs.

Every texture tiles seamlessly: all noise is periodic over the image, and every
pattern (bricks, planks, tiles, threads) repeats a whole number of times across
it. Seeded, so the output is the same on every run. Standard library only.

    python3 tools/textures/make_textures.py            # writes assets/textures/*.png
    python3 tools/textures/make_textures.py --out DIR  # somewhere else
    python3 tools/textures/make_textures.py --check    # exit 1 when a committed file is stale

One texture tile covers one metre at the default tiling of a mesh renderer.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_file import png as png_file, write_pngs  # noqa: E402

SIZE = 256


# --- periodic noise --------------------------------------------------------------

class Noise:
    """Value noise on a lattice of `period` cells that wraps around the image."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, u, v):
        """u, v in texture units (0..1 spans the image once)."""
        p = self.period
        x, y = u * p, v * p
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0 %= p
        y0 %= p
        x1, y1 = (x0 + 1) % p, (y0 + 1) % p
        row0, row1 = self.values[y0], self.values[y1]
        a = row0[x0] + (row0[x1] - row0[x0]) * sx
        b = row1[x0] + (row1[x1] - row1[x0]) * sx
        return a + (b - a) * sy


class Fbm:
    """Octaves of periodic value noise, summed to 0..1."""

    def __init__(self, seed, base_period, octaves, gain=0.5):
        self.layers = []
        amplitude, total = 1.0, 0.0
        for i in range(octaves):
            self.layers.append((Noise(seed * 31 + i, base_period << i), amplitude))
            total += amplitude
            amplitude *= gain
        self.total = total

    def at(self, u, v):
        return sum(n.at(u, v) * a for n, a in self.layers) / self.total


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def paint(fn):
    """Calls fn(u, v, x, y) -> (r, g, b) in 0..1 for every pixel; rows from the top."""
    rows = []
    for y in range(SIZE):
        row = bytearray()
        v = y / SIZE
        for x in range(SIZE):
            r, g, b = fn(x / SIZE, v, x, y)
            row += bytes((int(clamp(r) * 255 + 0.5), int(clamp(g) * 255 + 0.5),
                          int(clamp(b) * 255 + 0.5)))
        rows.append(bytes(row))
    return rows


# --- the textures ----------------------------------------------------------------

def sand():
    grain = Fbm(1, 32, 3)
    dunes = Fbm(2, 4, 3)
    warp = Fbm(3, 4, 2)
    base, dark = (0.86, 0.76, 0.56), (0.70, 0.58, 0.40)

    def fn(u, v, x, y):
        ripple = 0.5 + 0.5 * math.sin(2 * math.pi * (6 * v + 1.5 * warp.at(u, v)))
        t = 0.45 * dunes.at(u, v) + 0.2 * ripple + 0.35 * grain.at(u, v)
        return mix(dark, base, smoothstep(0.2, 0.8, t))
    return fn


def plaster():
    blotch = Fbm(11, 4, 4)
    fine = Fbm(12, 64, 2)
    base = (0.90, 0.87, 0.80)

    def fn(u, v, x, y):
        k = 0.86 + 0.12 * blotch.at(u, v) + 0.06 * (fine.at(u, v) - 0.5)
        return scale(base, k)
    return fn


def brick():
    rows, per_row, mortar = 8, 4, 3  # bricks of 64 x 32 pixels
    tone = random.Random(21)
    shades = [[tone.uniform(0.78, 1.08) for _ in range(per_row)] for _ in range(rows)]
    grit = Fbm(22, 32, 3)
    stain = Fbm(23, 4, 3)
    red, mortar_colour = (0.62, 0.30, 0.22), (0.72, 0.70, 0.64)
    h, w = SIZE // rows, SIZE // per_row

    def fn(u, v, x, y):
        row = y // h
        shifted = (x + (w // 2 if row % 2 else 0)) % SIZE
        col = shifted // w
        in_mortar = (y % h) < mortar or (shifted % w) < mortar
        g = grit.at(u, v)
        if in_mortar:
            return scale(mortar_colour, 0.85 + 0.2 * g)
        k = shades[row][col] * (0.85 + 0.3 * g) * (0.9 + 0.15 * stain.at(u, v))
        return scale(red, k)
    return fn


def concrete():
    cloud = Fbm(31, 4, 5)
    pores = Noise(32, 128)
    base = (0.62, 0.62, 0.60)

    def fn(u, v, x, y):
        k = 0.8 + 0.3 * cloud.at(u, v)
        if pores.at(u, v) > 0.86:
            k *= 0.78
        # formwork seams at the tile's edges
        if x < 2 or y < 2:
            k *= 0.8
        return scale(base, k)
    return fn


def wood():
    planks = 4
    tone = random.Random(41)
    shades = [tone.uniform(0.82, 1.1) for _ in range(planks)]
    offsets = [tone.random() for _ in range(planks)]
    grain = Fbm(42, 4, 4)
    knots = Noise(43, 8)
    base, dark = (0.66, 0.47, 0.28), (0.42, 0.27, 0.14)
    w = SIZE // planks

    def fn(u, v, x, y):
        p = x // w
        if x % w < 2:
            return scale(dark, 0.6)
        n = grain.at(u * 0.5, v)
        ring = 0.5 + 0.5 * math.sin(2 * math.pi * (12 * u + 3 * n + offsets[p] * 4))
        t = clamp(0.55 * ring + 0.45 * n + 0.25 * max(0.0, knots.at(u, v + offsets[p]) - 0.7))
        return scale(mix(base, dark, t * 0.8), shades[p])
    return fn


def metal():
    brushed = Fbm(51, 4, 4)
    streak = [random.Random(52 + i).random() for i in range(SIZE)]
    base = (0.62, 0.65, 0.68)

    def fn(u, v, x, y):
        k = 0.82 + 0.12 * brushed.at(u, v) + 0.1 * (streak[y] - 0.5)
        # a panel seam around the tile and rivets near its corners
        if x < 3 or y < 3:
            k *= 0.65
        for cx in (14, SIZE - 12):
            for cy in (14, SIZE - 12):
                d = math.hypot(x - cx, y - cy)
                if d < 5:
                    k *= 1.15 - 0.06 * d
        return scale(base, k)
    return fn


def tiles():
    per_side, grout = 4, 4
    tone = random.Random(61)
    shades = [[tone.uniform(0.9, 1.04) for _ in range(per_side)] for _ in range(per_side)]
    speck = Fbm(62, 64, 2)
    base, grout_colour = (0.86, 0.84, 0.78), (0.52, 0.50, 0.46)
    w = SIZE // per_side

    def fn(u, v, x, y):
        if x % w < grout or y % w < grout:
            return scale(grout_colour, 0.9 + 0.2 * speck.at(u, v))
        k = shades[y // w][x // w] * (0.95 + 0.08 * speck.at(u, v))
        # a little bevel shine toward each tile's top-left
        edge = min(x % w - grout, y % w - grout)
        if edge < 3:
            k *= 1.05
        return scale(base, k)
    return fn


def fabric():
    threads = 64  # weave cells across the tile
    slub = Fbm(71, 8, 3)
    base = (0.46, 0.50, 0.34)

    def fn(u, v, x, y):
        cu, cv = u * threads, v * threads
        over = (int(cu) + int(cv)) % 2
        a = math.sin(math.pi * (cu % 1.0))
        b = math.sin(math.pi * (cv % 1.0))
        thread = a if over else b
        k = 0.72 + 0.28 * thread + 0.12 * (slub.at(u, v) - 0.5)
        return scale(base, k)
    return fn


TEXTURES = {
    "sand": sand, "plaster": plaster, "brick": brick, "concrete": concrete,
    "wood": wood, "metal": metal, "tiles": tiles, "fabric": fabric,
}


# --- PNG -------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    return write_pngs(__doc__.splitlines()[0], os.path.join(here, "..", "..", "assets", "textures"),
                      {name: (lambda make=make: png_file(SIZE, paint(make()), alpha=False))
                       for name, make in TEXTURES.items()})


if __name__ == "__main__":
    sys.exit(main())
