"""Recipes of the interface's icons: content/sprites/<name>.png, 128 pixels square, RGBA.

Each icon is a plate (white, so the element's own colour tints it) with a dark glyph cut into it:
what a mobile game shows on its steering wheel, pedals, handbrake, pause button, arrows, lock and
coins. Shapes are signed-distance tests sampled four times a pixel; PNG is written with zlib, so
the tool needs nothing beyond the standard library.
"""

import math
import struct
import zlib

SIZE = 128
PLATE = (255, 255, 255)
GLYPH = (40, 42, 48)


def _circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def _ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def _box(x0, y0, x1, y1, radius=0.0):
    """A box with rounded corners of `radius`."""
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx, qy = abs(x - cx) - hx + radius, abs(y - cy) - hy + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
    return d


def _polygon(points):
    """Inside a convex polygon given clockwise or anticlockwise: negative inside."""
    def d(x, y):
        worst = -1e9
        n = len(points)
        area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
        sign = 1 if area > 0 else -1
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            length = math.hypot(ex, ey)
            # distance to the left of the edge (outward for anticlockwise)
            worst = max(worst, sign * ((x - ax) * ey - (y - ay) * ex) / length)
        return worst
    return d


def _union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def _minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# Coordinates in 0..1, y down (as the picture is written).
PLATE_SHAPE = _box(0.04, 0.04, 0.96, 0.96, 0.16)

ICONS = {
    "pause": (PLATE_SHAPE, _union(_box(0.30, 0.25, 0.43, 0.75), _box(0.57, 0.25, 0.70, 0.75))),
    "arrow": (None, _union(_polygon([(0.5, 0.06), (0.94, 0.56), (0.06, 0.56)]), _box(0.34, 0.5, 0.66, 0.94))),
    # square: the wheel's own control lies under it
    "SteeringWheel": (_box(0.0, 0.0, 1.0, 1.0), _union(_ring(0.5, 0.5, 0.36, 0.09), _circle(0.5, 0.5, 0.10),
                                   _box(0.14, 0.46, 0.86, 0.54), _box(0.46, 0.5, 0.54, 0.86))),
    "LeftBtn": (PLATE_SHAPE, _polygon([(0.25, 0.5), (0.65, 0.2), (0.65, 0.8)])),
    "RightBtn": (PLATE_SHAPE, _polygon([(0.75, 0.5), (0.35, 0.8), (0.35, 0.2)])),
    "GasPedal": (PLATE_SHAPE, _union(*[_box(0.24, y, 0.76, y + 0.06) for y in (0.12, 0.24, 0.36, 0.48, 0.60)])),
    "BrakePedal": (PLATE_SHAPE, _union(*[_box(0.20, y, 0.80, y + 0.07) for y in (0.56, 0.70)])),
    "HandbrakeBtn": (PLATE_SHAPE, _union(_ring(0.5, 0.52, 0.26, 0.08), _box(0.46, 0.30, 0.54, 0.58),
                                         _circle(0.5, 0.68, 0.05))),
    "lock": (None, _union(_box(0.22, 0.45, 0.78, 0.90, 0.06),
                          _minus(_ring(0.5, 0.42, 0.20, 0.09), _box(0.0, 0.45, 1.0, 1.0)))),
    "coin": (_circle(0.5, 0.5, 0.44), _union(_ring(0.5, 0.5, 0.34, 0.05), _box(0.44, 0.28, 0.56, 0.72))),
}


def render(name):
    """RGBA rows of the icon: the plate in white, the glyph dark (or, without a plate, the glyph
    alone in white so the element's colour shows it)."""
    plate, glyph = ICONS[name]
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            in_plate = in_glyph = 0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                x, y = (px + sx) / SIZE, (py + sy) / SIZE
                g = glyph(x, y) <= 0
                in_glyph += g
                in_plate += (plate(x, y) <= 0) if plate else g
            if plate:
                t = in_glyph / 4
                colour = [round(p + (q - p) * t) for p, q in zip(PLATE, GLYPH)]
                alpha = round(255 * in_plate / 4)
            else:
                colour, alpha = list(PLATE), round(255 * in_glyph / 4)
            row += bytes(colour + [alpha])
        rows.append(bytes(row))
    return rows


def png(rows):
    """PNG bytes of RGBA rows."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]) // 4, len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
