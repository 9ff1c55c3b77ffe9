"""Recipes of the surface textures: content/textures/<name>.png, tiling, made from seeded noise.

The world's meshes carry their colours on their vertices; a texture adds the grain a surface has
up close (tarmac's stones, grass, concrete), as light and dark around white so that it only
modulates the colour under it. Meshes map one texture repeat to 4 m (the world) or 1 m (models).
"""

import random

from icons import png

SIZE = 128


def _value_noise(seed, cells):
    """Smooth noise 0..1 on a SIZE square that tiles, from a grid of `cells` random values."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / SIZE, y * cells / SIZE
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * tx
        bottom = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * tx
        return top + (bottom - top) * ty
    return at


def ground_detail():
    """Grain for the ground, roads and buildings: three octaves of noise and a sprinkle of specks,
    between 0.72 and 1.0 of the colour under it."""
    octaves = [(_value_noise(1, 4), 0.45), (_value_noise(2, 16), 0.35), (_value_noise(3, 64), 0.20)]
    rng = random.Random(4)
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            v = sum(noise(x, y) * weight for noise, weight in octaves)
            if rng.random() < 0.04:
                v = v * 0.6
            g = round(255 * (0.72 + 0.28 * max(0.0, min(1.0, v))))
            row += bytes((g, g, g, 255))
        rows.append(bytes(row))
    return rows


TEXTURES = {"ground_detail": ground_detail}


def build(name):
    return png(TEXTURES[name]())

