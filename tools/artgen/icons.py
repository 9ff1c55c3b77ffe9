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


def _arrow(x, y, direction, length=0.42, width=0.11, head=0.36):
    """A straight arrow from (x, y) `length` long towards "up", "down", "left" or "right": a shaft
    `width` thick and a head `head` wide at its end."""
    dx, dy = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}[direction]
    tip = (x + dx * length, y + dy * length)
    base = (tip[0] - dx * head * 0.7, tip[1] - dy * head * 0.7)
    side = (dy * head / 2, -dx * head / 2)
    shaft_end = (base[0] + dx * 0.01, base[1] + dy * 0.01)
    xs, ys = sorted((x, shaft_end[0])), sorted((y, shaft_end[1]))
    if dx == 0:
        xs = (x - width / 2, x + width / 2)
    else:
        ys = (y - width / 2, y + width / 2)
    return _union(_box(xs[0], ys[0], xs[1], ys[1]),
                  _polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])]))


def _turn_arrow(sign):
    """An arc over the top with its head at one end pointing down: a turn to the left (sign -1,
    anticlockwise as the player looks at it) or to the right (+1)."""
    arc = _minus(_ring(0.5, 0.58, 0.27, 0.11), _box(0.0, 0.58, 1.0, 1.0))
    end = 0.5 + sign * 0.27
    return _union(arc, _polygon([(end - 0.15, 0.54), (end + 0.15, 0.54), (end, 0.80)]))


def _hook(x, y):
    """A crane hook whose top is at (x, y), its point turned up on the left."""
    return _minus(_ring(x, y + 0.12, 0.11, 0.07), _box(x - 0.2, y, x, y + 0.12))


def _rope(direction):
    """The rope and its hook on the right, an arrow beside it: reeling in (up) or paying out (down)."""
    start = 0.30 if direction == "up" else 0.26
    start_y = 0.74 if direction == "up" else 0.26
    return _union(_box(0.61, 0.06, 0.69, 0.55), _hook(0.65, 0.55), _arrow(start, start_y, direction, length=0.48))


def _ground_arrow(direction):
    """An arrow going into the ground (down) or up out of it, the ground a bar at the bottom."""
    y = 0.10 if direction == "down" else 0.70
    return _union(_arrow(0.5, y, direction, length=0.52), _box(0.16, 0.74, 0.84, 0.80))


def _curl(direction):
    """The excavator's stick curling: an arc on the right with its head at the top (up) or bottom."""
    arc = _minus(_ring(0.42, 0.42, 0.24, 0.10), _box(0.0, 0.0, 0.42, 1.0))
    tip_y = 0.18 if direction == "up" else 0.66
    point = -0.16 if direction == "up" else 0.16
    return _union(arc, _polygon([(0.42, tip_y - 0.13), (0.42, tip_y + 0.13), (0.42 - 0.2, tip_y + point * 0.0)]))


def _jaws(apart):
    """Two arrows on one line, pointing apart (open) or together (close)."""
    if apart:
        return _union(_arrow(0.44, 0.42, "left", length=0.36, head=0.30), _arrow(0.56, 0.42, "right", length=0.36, head=0.30))
    return _union(_arrow(0.08, 0.42, "right", length=0.36, head=0.30), _arrow(0.92, 0.42, "left", length=0.36, head=0.30))


def _forks(direction):
    """A forklift's mast and forks with an arrow over the forks."""
    y = 0.62 if direction == "up" else 0.10
    return _union(_box(0.20, 0.08, 0.28, 0.72), _box(0.20, 0.66, 0.78, 0.72), _arrow(0.55, y, direction, length=0.50))


def _parking():
    """The parking brake's sign: a P in a ring between two arcs."""
    ring = _ring(0.5, 0.5, 0.24, 0.07)
    arcs = _minus(_ring(0.5, 0.5, 0.38, 0.06), _box(0.22, 0.0, 0.78, 1.0))
    letter = _union(_box(0.42, 0.36, 0.48, 0.64), _minus(_ring(0.50, 0.445, 0.065, 0.05), _box(0.38, 0.30, 0.50, 0.60)),
                    _box(0.42, 0.355, 0.50, 0.405), _box(0.42, 0.485, 0.50, 0.535))
    return _union(ring, arcs, letter)


def _brake_sign(y=0.40):
    """The brake's sign: an exclamation mark in a ring between two arcs, centred at height y."""
    ring = _ring(0.5, y, 0.22, 0.07)
    arcs = _minus(_ring(0.5, y, 0.35, 0.06), _box(0.24, 0.0, 0.76, 1.0))
    return _union(ring, arcs, _box(0.465, y - 0.13, 0.535, y + 0.04), _circle(0.5, y + 0.11, 0.04))


def _worded(shape):
    """The glyph shrunk into the plate's upper part, leaving a band at the bottom for a word."""
    k, ox, oy = 0.72, 0.14, 0.03
    return lambda x, y: shape((x - ox) / k, (y - oy) / k) * k


def _bars(x0, x1, ys, height):
    return _union(*[_box(x0, y, x1, y + height, 0.02) for y in ys])


# The pedals' and the canvas buttons' words stand in a band at the bottom of the plate, below their
# glyph (scene2.py and crane_train.py place the labels there).
ICONS = {
    "pause": (PLATE_SHAPE, _union(_box(0.30, 0.25, 0.43, 0.75), _box(0.57, 0.25, 0.70, 0.75))),
    "arrow": (None, _union(_polygon([(0.5, 0.06), (0.94, 0.56), (0.06, 0.56)]), _box(0.34, 0.5, 0.66, 0.94))),
    # The wheel alone: its rim, its spokes and its hub are the plate, the top mark and the horn cut
    # into them. The slider under it draws nothing of its own (the icon is its look).
    "SteeringWheel": (_union(_ring(0.5, 0.5, 0.39, 0.15), _circle(0.5, 0.5, 0.14), _box(0.12, 0.45, 0.88, 0.56, 0.02),
                             _box(0.44, 0.5, 0.56, 0.88, 0.02)),
                      _union(_box(0.465, 0.05, 0.535, 0.19, 0.01), _ring(0.5, 0.5, 0.075, 0.035))),
    "LeftBtn": (PLATE_SHAPE, _polygon([(0.25, 0.5), (0.65, 0.2), (0.65, 0.8)])),
    "RightBtn": (PLATE_SHAPE, _polygon([(0.75, 0.5), (0.35, 0.8), (0.35, 0.2)])),
    "UpBtn": (PLATE_SHAPE, _polygon([(0.5, 0.25), (0.8, 0.65), (0.2, 0.65)])),
    "DownBtn": (PLATE_SHAPE, _polygon([(0.5, 0.75), (0.2, 0.35), (0.8, 0.35)])),
    # Tall and ridged over its word; the brake wide and ridged over its.
    "GasPedal": (PLATE_SHAPE, _bars(0.24, 0.76, (0.08, 0.20, 0.32, 0.44, 0.56), 0.06)),
    "BrakePedal": (PLATE_SHAPE, _bars(0.18, 0.82, (0.12, 0.27, 0.42), 0.08)),
    "HandbrakeBtn": (PLATE_SHAPE, _parking()),
    "lock": (None, _union(_box(0.22, 0.45, 0.78, 0.90, 0.06),
                          _minus(_ring(0.5, 0.42, 0.20, 0.09), _box(0.0, 0.45, 1.0, 1.0)))),
    "coin": (_circle(0.5, 0.5, 0.44), _union(_ring(0.5, 0.5, 0.34, 0.05), _box(0.44, 0.28, 0.56, 0.72))),
    # The machines' buttons: plates like the driving set's arrows. Those with a word keep their
    # glyph in the upper part of the plate.
    "TurnLeft": (PLATE_SHAPE, _turn_arrow(-1)),
    "TurnRight": (PLATE_SHAPE, _turn_arrow(1)),
    "RopeUp": (PLATE_SHAPE, _rope("up")),
    "RopeDown": (PLATE_SHAPE, _rope("down")),
    "ArmDown": (PLATE_SHAPE, _worded(_ground_arrow("down"))),
    "ArmUp": (PLATE_SHAPE, _worded(_ground_arrow("up"))),
    "CurlUp": (PLATE_SHAPE, _worded(_curl("up"))),
    "CurlDown": (PLATE_SHAPE, _worded(_curl("down"))),
    "JawsOpen": (PLATE_SHAPE, _worded(_jaws(True))),
    "JawsClose": (PLATE_SHAPE, _worded(_jaws(False))),
    "ForksUp": (PLATE_SHAPE, _worded(_forks("up"))),
    "ForksDown": (PLATE_SHAPE, _worded(_forks("down"))),
    # The dumper's body tipped, what it carries going down.
    "Unload": (PLATE_SHAPE, _worded(_union(_polygon([(0.14, 0.30), (0.58, 0.12), (0.68, 0.40), (0.24, 0.58)]),
                                           _arrow(0.76, 0.44, "down", length=0.42)))),
    # The train's: its brake, the brake let go (a go sign), reverse (an arrow back), and the
    # throttle's plate (the slider's track and handle draw over it, between the notches).
    "TrainBrake": (PLATE_SHAPE, _brake_sign()),
    "TrainRelease": (PLATE_SHAPE, _polygon([(0.36, 0.16), (0.70, 0.40), (0.36, 0.64)])),
    "TrainReverse": (PLATE_SHAPE, _union(_minus(_ring(0.5, 0.40, 0.20, 0.09), _box(0.0, 0.40, 0.5, 1.0)),
                                          _box(0.30, 0.555, 0.5, 0.645), _polygon([(0.14, 0.60), (0.34, 0.46), (0.34, 0.74)]))),
    "TrainThrottle": (PLATE_SHAPE, _union(*[_box(x0, y, x0 + 0.16, y + 0.02) for y in (0.2, 0.35, 0.5, 0.65, 0.8)
                                            for x0 in (0.06, 0.78)])),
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
