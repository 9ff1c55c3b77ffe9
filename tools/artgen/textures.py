"""Recipes of the surface textures: content/textures/<name>.png, tiling, made from seeded noise.

The world's meshes carry their colours on their vertices (the grass's shading, a building's
facade, the tarmac's grey); a texture adds what the surface looks like up close, as light and dark
around white, so that it modulates the colour under it: grass blades, sand ripples, concrete
slabs, asphalt with its worn paint, ripples on the water, windows, and the company signs, which
carry their own colours. All are at most 256 pixels and repeat seamlessly; the renderer mipmaps
them. Materials name them (tools/artgen/materials.py).
"""

import math
import random

from icons import png

import world_geometry as wg
from world_props import SIGNS


def _value_noise(seed, cells, size):
    """Smooth noise 0..1 on a size x size square that tiles, from a grid of `cells` random values."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * tx
        bottom = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * tx
        return top + (bottom - top) * ty
    return at


def _fbm(seed, size, octaves=((4, 0.45), (16, 0.35), (64, 0.20))):
    layers = [(_value_noise(seed + k, cells, size), weight) for k, (cells, weight) in enumerate(octaves)]
    return lambda x, y: sum(noise(x, y) * weight for noise, weight in layers)


def _image(width, height, pixel):
    """Rows of RGBA bytes from pixel(x, y) -> (r, g, b) in 0..1."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((_byte(r), _byte(g), _byte(b), 255))
        rows.append(bytes(row))
    return rows


def _byte(v):
    return round(255 * max(0.0, min(1.0, v)))


def _grey(v, tint=(1.0, 1.0, 1.0)):
    return tuple(v * t for t in tint)


def ground_detail():
    """Grain for what has no texture of its own (rock, ballast, steel): three octaves of noise
    and a sprinkle of specks, between 0.72 and 1.0 of the colour under it."""
    size = 128
    noise = _fbm(1, size)
    rng = random.Random(4)

    def pixel(x, y):
        v = noise(x, y)
        if rng.random() < 0.04:
            v *= 0.6
        return _grey(0.72 + 0.28 * max(0.0, min(1.0, v)))
    return _image(size, size, pixel)


def grass():
    """Grass, 8 m a repeat: blades as short upright strokes over patchy noise."""
    size = 128
    noise = _fbm(11, size)
    rng = random.Random(12)
    blades = [[0.0] * size for _ in range(size)]
    for _ in range(2600):
        x, y, length = rng.randrange(size), rng.randrange(size), rng.randint(2, 5)
        shade = rng.uniform(-0.22, 0.18)
        for k in range(length):
            blades[(y + k) % size][(x + (k if shade > 0.1 else 0) // 3) % size] += shade
    return _image(size, size, lambda x, y: _grey(0.80 + 0.16 * noise(x, y) + blades[y][x], (0.97, 1.0, 0.93)))


def sand():
    """Sand, 6 m a repeat: fine grain and wind ripples."""
    size = 128
    noise = _fbm(21, size)
    rng = random.Random(22)

    def pixel(x, y):
        ripple = math.sin(2 * math.pi * (y * 6 / size + 0.6 * noise(x, y)))
        return _grey(0.86 + 0.05 * ripple + 0.08 * noise(x, y) + rng.uniform(-0.05, 0.05), (1.0, 0.98, 0.94))
    return _image(size, size, pixel)


def concrete():
    """Concrete slabs of 2 m (4 m a repeat): dark joints, stains and grain."""
    size = 128
    noise = _fbm(31, size, ((8, 0.6), (32, 0.25), (64, 0.15)))
    rng = random.Random(32)

    def pixel(x, y):
        v = 0.82 + 0.14 * noise(x, y) + rng.uniform(-0.03, 0.03)
        if x % 64 in (0, 63) or y % 64 in (0, 63):
            v *= 0.72
        return _grey(v)
    return _image(size, size, pixel)


def asphalt():
    """A road's asphalt, ROAD_REPEAT metres a repeat along (v): bare asphalt across
    u 0..ASPHALT_U, darker where the tyres run, and worn white paint across PAINT_U (the lane
    markings' ribbons sample it)."""
    width, height = 128, 256
    noise = _fbm(41, height, ((8, 0.5), (32, 0.3), (128, 0.2)))
    rng = random.Random(42)
    tracks = [0.12, 0.36, 0.64, 0.88]

    def pixel(x, y):
        u = (x + 0.5) / width
        grain = rng.uniform(-0.07, 0.07)
        n = noise(x * 2, y)
        if wg.PAINT_U[0] <= u <= wg.PAINT_U[1]:
            worn = 0.78 + 0.22 * _value(n)
            return _grey(worn + grain * 0.5)
        across = min(u / wg.ASPHALT_U, 1.0)
        track = sum(math.exp(-((across - t) / 0.05) ** 2) for t in tracks)
        return _grey(0.86 + 0.12 * n + grain - 0.10 * track)
    return _image(width, height, pixel)


def _value(v):
    return max(0.0, min(1.0, (v - 0.3) / 0.4))


def water():
    """The sea, 16 m a repeat: ripples as bright crests over a darker trough."""
    size = 128
    warp = _fbm(51, size, ((4, 0.6), (16, 0.4)))

    def pixel(x, y):
        wave = math.sin(2 * math.pi * (x * 3 / size + y * 2 / size + 1.2 * warp(x, y)))
        cross = math.sin(2 * math.pi * (x * 5 / size - y * 4 / size + 0.8 * warp(y, x)))
        crest = max(0.0, wave * cross) ** 3
        return _grey(0.80 + 0.10 * wave + 0.22 * crest, (0.96, 1.0, 1.0))
    return _image(size, size, pixel)


def windows():
    """A facade cell (one window of a storey, world_props.STOREY): wall round a framed window of
    dark glass with the sky in it; the cell's corner is plain wall (roofs are given it)."""
    size = 128
    noise = _fbm(61, size)

    def pixel(x, y):
        wall = 0.90 + 0.08 * noise(x, y)
        # PNG rows run downward: the window's top is the smaller y
        x0, x1, y0, y1 = 18, 110, 20, 92
        if x0 <= x <= x1 and y0 <= y <= y1:
            if x in (x0, x1) or y in (y0, y1) or x == 64 or x0 + 2 >= x or x >= x1 - 2 or y0 + 2 >= y:
                return _grey(0.55)   # the frame
            sky = (y - y0) / (y1 - y0)
            glint = 0.18 if (x - y) % 40 < 6 else 0.0
            return (0.30 + 0.25 * (1 - sky) + glint, 0.40 + 0.25 * (1 - sky) + glint, 0.52 + 0.22 * (1 - sky) + glint)
        if y1 < y <= y1 + 4 and x0 - 4 <= x <= x1 + 4:
            return _grey(1.0)        # the sill
        return _grey(wall)
    return _image(size, size, pixel)


# ---- the company signs ----

# 5 x 7 letters, a row of five bits each from the top.
_FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111", "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001", "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 11011 10001", "Y": "10001 10001 01010 00100 00100 00100 00100",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}
_SIGN_COLOURS = [(0.10, 0.30, 0.62), (0.80, 0.14, 0.12), (0.16, 0.50, 0.26), (0.15, 0.15, 0.17),
                 (0.90, 0.55, 0.10), (0.55, 0.16, 0.45), (0.35, 0.22, 0.16), (0.08, 0.40, 0.52)]


def signs():
    """The company signs: a row of 256 x 32 pixels each, a name of world_props.SIGNS in white
    block letters on its company's colour, in the order of SIGNS (the first row on top)."""
    width, row_height, scale = 256, 32, 3
    lit = {}
    for row, name in enumerate(SIGNS):
        text_width = len(name) * 6 * scale - scale
        left, top = (width - text_width) // 2, row * row_height + (row_height - 7 * scale) // 2
        for k, letter in enumerate(name):
            for gy, bits in enumerate(_FONT[letter].split()):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                lit[left + (k * 6 + gx) * scale + dx, top + gy * scale + dy] = True

    def pixel(x, y):
        row, inside = divmod(y, row_height)
        if inside < 2 or inside >= row_height - 2:
            return _grey(0.95)       # the board's white rim
        if lit.get((x, y)):
            return _grey(1.0)
        return _SIGN_COLOURS[row % len(_SIGN_COLOURS)]
    return _image(width, row_height * len(SIGNS), pixel)


TEXTURES = {"ground_detail": ground_detail, "grass": grass, "sand": sand, "concrete": concrete,
            "asphalt": asphalt, "water": water, "windows": windows, "signs": signs}


def build(name):
    return png(TEXTURES[name]())
