"""Recipes of the world's buildings and props: what each kind of world_map.PROPS is made of.

`build(mesh, prop, drawn)` adds a prop to a mesh: its drawn shape, or (drawn False) the simple
boxes it collides with (none for flat or slender things). `trees(mesh)` scatters the trees.
Sizes are metres; a prop stands on the ground at its (x, z) unless its size gives a base height.
"""

import math

import world_map as wm
from places import PLACES
from world_geometry import CONCRETE, STEEL, _turn

WHITE = (0.92, 0.92, 0.90)
TANK = (0.86, 0.86, 0.84)
RED = (0.78, 0.16, 0.12)
YELLOW = (0.95, 0.75, 0.12)
BLUE = (0.16, 0.30, 0.62)
BRICK = (0.62, 0.34, 0.26)
WINDOW = (0.30, 0.42, 0.55)
ROOF = (0.30, 0.30, 0.32)
WOOD = (0.45, 0.30, 0.18)
GREEN_DARK = (0.18, 0.38, 0.20)
CONTAINER_COLOURS = [(0.72, 0.22, 0.16), (0.16, 0.42, 0.66), (0.22, 0.55, 0.30), (0.85, 0.60, 0.15)]
FACADES = [(0.78, 0.74, 0.66), (0.64, 0.66, 0.70), (0.70, 0.56, 0.46), (0.84, 0.82, 0.76)]

# The company signs, a row each of the signs texture (tools/artgen/textures.py draws them); every
# name is the game's own.
SIGNS = ["NORVA OIL", "KESTREL FUEL", "BAYSIDE MARKET", "GEARHEAD AUTO", "DUNMORE CARGO", "CORNER SHOP",
         "HALVER WORKS", "SALTHAVEN PORT"]
STOREY = (4.0, 3.5)   # the windows texture's cell: one window, metres across and up


class _At:
    """A prop's local frame: points (x, y, z) relative to its foot, turned by its heading."""

    def __init__(self, prop, base):
        self.x, self.z, self.heading, self.base = prop.x, prop.z, prop.heading, base

    def p(self, lx, ly, lz):
        dx, dz = _turn((lx, lz), self.heading)
        return (self.x + dx, self.base + ly, self.z + dz)


def _base(prop):
    if len(prop.size) >= 4:
        return prop.size[3]
    return wm.ground_height(prop.x, prop.z)


def build(mesh, prop, drawn):
    recipe = _RECIPES[prop.kind]
    recipe(mesh, prop, _At(prop, _base(prop)), drawn)


def _box(mesh, at, local, size, colour, top=None, facade=None):
    x, y, z = at.p(*local)
    mesh.box((x, y, z), size, colour, at.heading, top_colour=top, facade=facade)


def _facade(mesh, at, local, size, colour, roof=ROOF, storey=STOREY):
    """A building's box, its walls in the windows texture (a window per storey and cell)."""
    with mesh.using("windows"):
        _box(mesh, at, local, size, colour, roof, facade=storey)


def _sign_board(mesh, at, local, width, height, name, backing=WHITE):
    """A company sign facing the prop's +z: a board and the name's row of the signs texture."""
    lx, ly, lz = local
    _box(mesh, at, (lx, ly - height / 2, lz - 0.06), (width + 0.2, height + 0.2, 0.1), backing)
    row = SIGNS.index(name)
    v0, v1 = 1 - (row + 1) / len(SIGNS), 1 - row / len(SIGNS)
    # seen from the front (from +z) the board's left is +x
    corners = [at.p(lx + width / 2, ly - height / 2, lz), at.p(lx + width / 2, ly + height / 2, lz),
               at.p(lx - width / 2, ly + height / 2, lz), at.p(lx - width / 2, ly - height / 2, lz)]
    with mesh.using("signs"):
        mesh.face(corners, (1.0, 1.0, 1.0), [(0, v0), (0, v1), (1, v1), (1, v0)])


def _posts(mesh, at, w, d, h, thick, colour):
    """Four upright posts at the corners of a w x d rectangle round the prop's foot."""
    for sx in (-1, 1):
        for sz in (-1, 1):
            _box(mesh, at, (sx * w / 2, 0, sz * d / 2), (thick, h, thick), colour)


def _building(colour, roof=ROOF, windows=True, sign=None):
    def recipe(mesh, prop, at, drawn):
        w, h, d = prop.size[:3]
        if drawn and windows:
            _facade(mesh, at, (0, 0, 0), (w, h, d), colour, roof)
        else:
            with mesh.using("concrete" if drawn else mesh.material):
                _box(mesh, at, (0, 0, 0), (w, h, d), colour, roof)
        if drawn and sign:
            _sign_board(mesh, at, (0, h - 1.4, d / 2 + 0.1), min(w * 0.8, 14), min(w * 0.8, 14) / 7, sign)
    return recipe


def _city_block(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    colour = FACADES[int(abs(prop.x * 7 + prop.z * 3)) % len(FACADES)]
    if drawn:
        _facade(mesh, at, (0, 0, 0), (w, h, d), colour)
        _box(mesh, at, (w * 0.2, h, d * 0.1), (4, 3, 4), (0.5, 0.5, 0.52))   # roof plant
    else:
        _box(mesh, at, (0, 0, 0), (w, h, d), colour, ROOF)


def _oil_tank(mesh, prop, at, drawn):
    r, h = prop.size[:2]
    if drawn:
        mesh.cylinder(at.p(0, 0, 0), r, h, TANK, 20, top_colour=(0.7, 0.7, 0.7))
        mesh.cylinder(at.p(0, h * 0.45, 0), r + 0.05, 0.8, RED, 20)
        mesh.box(at.p(r * 0.7, 0, r * 0.7), (0.6, h, 0.6), STEEL)   # ladder
    else:
        mesh.box(at.p(0, 0, 0), (2 * r, h, 2 * r), TANK)


def _upright(dress):
    """A round upright thing (radius, height): drawn by `dress`, colliding as the box round it."""
    def recipe(mesh, prop, at, drawn):
        r, h = prop.size[:2]
        if drawn:
            dress(mesh, at, r, h)
        else:
            mesh.box(at.p(0, 0, 0), (2 * r, h, 2 * r), STEEL)
    return recipe


@_upright
def _column(mesh, at, r, h):
    mesh.cylinder(at.p(0, 0, 0), r, h, (0.75, 0.76, 0.78), 12)
    for k in range(1, int(h // 6)):
        mesh.cylinder(at.p(0, k * 6, 0), r + 0.5, 0.3, STEEL, 12)   # platforms


@_upright
def _flare(mesh, at, r, h):
    mesh.cylinder(at.p(0, 0, 0), r, h, (0.70, 0.70, 0.72), 8)
    mesh.cylinder(at.p(0, h, 0), r * 1.5, 1.5, RED, 8)
    mesh.cone(at.p(0, h + 1.5, 0), r * 1.4, 5, (1.0, 0.55, 0.10), 6)   # the flame


def _pipe_rack(mesh, prop, at, drawn):
    w, h, length = prop.size[:3]
    n = int(length // 12) + 1
    for k in range(n):
        lz = -length / 2 + k * length / (n - 1)
        for lx in (-w / 2, w / 2):
            _box(mesh, at, (lx, 0, lz), (0.4, h, 0.4), STEEL)
        if drawn:
            _box(mesh, at, (0, h - 0.4, lz), (w + 0.4, 0.4, 0.4), STEEL)
    if drawn:
        for k, colour in enumerate(((0.80, 0.78, 0.20), (0.65, 0.65, 0.68), (0.30, 0.45, 0.70))):
            _box(mesh, at, (-w / 2 + 0.8 + k * 1.2, h, 0), (0.6, 0.6, length), colour)


def _fuel_station(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _posts(mesh, at, w * 0.8, d * 0.8, h, 0.5, WHITE)
    if drawn:
        _box(mesh, at, (0, h, 0), (w, 0.8, d), WHITE, (0.85, 0.2, 0.15))
        for side in (1, -1):   # the company's name along both long sides of the canopy
            turned = _At(prop._replace(heading=prop.heading + (0 if side > 0 else 180)), at.base)
            _sign_board(mesh, turned, (0, h + 0.4, d / 2 + 0.08), 6.0, 0.7, "KESTREL FUEL", RED)
        for sx in (-1, 1):
            _box(mesh, at, (sx * w * 0.4, 0, 0), (0.9, 1.8, 0.6), (0.20, 0.55, 0.30), WHITE)   # pumps
        _box(mesh, at, (0, 0, 0), (w, 0.06, d), CONCRETE)


def _plinth(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _box(mesh, at, (0, 0, 0), (w, h, d), (0.55, 0.55, 0.57))


def _container_stack(mesh, prop, at, drawn):
    w, h, length = prop.size[:3]
    levels = max(1, round(h / 2.6))
    if drawn:
        for k in range(levels):
            colour = CONTAINER_COLOURS[(int(prop.x) + int(prop.z) + k) % len(CONTAINER_COLOURS)]
            _box(mesh, at, (0, k * 2.6, 0), (w, 2.55, length), colour)
    else:
        _box(mesh, at, (0, 0, 0), (w, levels * 2.6, length), STEEL)


def _loading_rack(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _posts(mesh, at, w, d, h, 0.6, YELLOW)
    if drawn:
        for sz in (-1, 1):
            _box(mesh, at, (0, h - 0.6, sz * d / 2), (w + 0.6, 0.6, 0.6), YELLOW)
        _box(mesh, at, (0, h - 0.3, 0), (w * 0.5, 0.5, d), STEEL)
        _box(mesh, at, (0, h - 2.6, 0), (0.3, 2.3, 0.3), (0.2, 0.2, 0.2))   # the filling arm


def _flat(colour):
    def recipe(mesh, prop, at, drawn):
        if drawn:
            w, h, d = prop.size[:3]
            with mesh.using("concrete"):
                _box(mesh, at, (0, 0, 0), (w, max(h, 0.05), d), colour)
    return recipe


def _rail_gantry(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _posts(mesh, at, w, d, h, 0.5, STEEL)
    if drawn:
        _box(mesh, at, (0, h, 0), (w + 1, 0.8, d + 1), (0.85, 0.2, 0.15))
        _box(mesh, at, (0, h - 2, 0), (0.4, 2, 0.4), (0.2, 0.2, 0.2))


def _station(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _box(mesh, at, (0, -0.35, 0), (w, 1.2, d), CONCRETE)   # the platform, on the bed
    if drawn:
        for lx in (-w * 0.4, 0, w * 0.4):
            _box(mesh, at, (lx, 0.85, d * 0.3), (0.3, h - 0.85, 0.3), STEEL)
        _box(mesh, at, (0, h, 0), (w * 0.9, 0.3, d * 0.8), (0.2, 0.35, 0.6))
        _box(mesh, at, (0, 0.85, d * 0.35), (w * 0.3, 2.6, 1.2), BRICK)


def _yard_fence(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    # open to the south, toward the highway
    for local, size in (((0, 0, d / 2), (w, h, 0.2)), ((-w / 2, 0, 0), (0.2, h, d)), ((w / 2, 0, 0), (0.2, h, d))):
        _box(mesh, at, local, size, WOOD)


def _barrels(mesh, prop, at, drawn):
    if not drawn:
        return
    for k, (lx, lz) in enumerate(((0, 0), (0.7, 0), (0.35, 0.6))):
        mesh.cylinder(at.p(lx, 0, lz), 0.3, 0.9, (0.15, 0.35, 0.70) if k != 1 else RED, 8)


def _mansion(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    if drawn:
        _facade(mesh, at, (0, 0, 0), (w, h, d), (0.93, 0.90, 0.82), (0.55, 0.22, 0.18), (4.0, 4.5))
        for lx in (-w * 0.3, -w * 0.1, w * 0.1, w * 0.3):
            _box(mesh, at, (lx, 0, d / 2 + 2), (0.8, h * 0.7, 0.8), WHITE)   # columns
        _box(mesh, at, (0, h * 0.7, d / 2 + 1.5), (w * 0.75, 0.6, 4), WHITE)
    else:
        _box(mesh, at, (0, 0, 0), (w, h, d), (0.93, 0.90, 0.82), (0.55, 0.22, 0.18))


def _factory(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    if drawn:
        _facade(mesh, at, (0, 0, 0), (w, h, d), BRICK, ROOF, (5.0, 5.0))
        _sign_board(mesh, at, (0, h - 2, d / 2 + 0.1), 14, 2, "HALVER WORKS")
        for lx in (-w * 0.3, w * 0.1):
            mesh.cylinder(at.p(lx, h, -d * 0.2), 1.6, 18, (0.55, 0.30, 0.24), 10)
    else:
        _box(mesh, at, (0, 0, 0), (w, h, d), BRICK, ROOF)
        for lx in (-w * 0.3, w * 0.1):
            _box(mesh, at, (lx, h, -d * 0.2), (3.2, 18, 3.2), BRICK)


def _hangar(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _box(mesh, at, (0, 0, 0), (w, h * 0.7, d), (0.70, 0.72, 0.74), (0.6, 0.62, 0.65))
    if drawn:
        # a shallow gabled roof
        x, y, z = at.p(0, h * 0.7, 0)
        a, b = _turn((w / 2, d / 2), at.heading), _turn((w / 2, -d / 2), at.heading)
        ridge0 = at.p(-w / 2, h, 0)
        ridge1 = at.p(w / 2, h, 0)
        mesh.face([at.p(-w / 2, h * 0.7, -d / 2), ridge0, ridge1, at.p(w / 2, h * 0.7, -d / 2)], (0.6, 0.62, 0.65))
        mesh.face([ridge0, at.p(-w / 2, h * 0.7, d / 2), at.p(w / 2, h * 0.7, d / 2), ridge1], (0.6, 0.62, 0.65))
        _box(mesh, at, (0, 0, d / 2 + 0.05), (w * 0.8, h * 0.6, 0.05), (0.45, 0.47, 0.50))   # the doors
        del x, y, z, a, b


def _tower(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _box(mesh, at, (0, 0, 0), (w, h, d), WHITE)
    if drawn:
        _box(mesh, at, (0, h, 0), (w * 1.8, 4, d * 1.8), (0.25, 0.40, 0.55), ROOF)


def _port_crane(mesh, prop, at, drawn):
    w, h, d = prop.size[:3]
    _posts(mesh, at, w, d, h, 0.8, (0.20, 0.45, 0.72))
    if drawn:
        _box(mesh, at, (0, h, 8), (2.5, 2.5, d + 40), (0.20, 0.45, 0.72))   # the boom out over the water
        _box(mesh, at, (0, h + 2.5, -2), (6, 4, 6), (0.85, 0.85, 0.85))
        _box(mesh, at, (0, h - 8, 20), (0.1, 8, 0.1), (0.1, 0.1, 0.1))


def _lamp(mesh, prop, at, drawn):
    if not drawn:
        return
    _box(mesh, at, (0, 0, 0), (0.2, 9, 0.2), STEEL)
    _box(mesh, at, (0, 8.8, 1.5), (0.4, 0.25, 3), (1.0, 0.95, 0.7))


def _sign(mesh, prop, at, drawn):
    if not drawn:
        return
    for lx in (-1.6, 1.6):
        _box(mesh, at, (lx, 0, 0), (0.15, 3, 0.15), STEEL)
    _box(mesh, at, (0, 3, 0), (4, 1.6, 0.1), (0.10, 0.45, 0.25))
    _box(mesh, at, (0, 3.5, 0.06), (3, 0.2, 0.02), WHITE)
    _box(mesh, at, (0, 3.9, 0.06), (2.2, 0.2, 0.02), WHITE)


def _crate_stack(mesh, prop, at, drawn):
    """Cargo crates of 1.2 m, `size` (columns, rows, layers) of them."""
    cols, rows, layers = prop.size[:3]
    if not drawn:
        _box(mesh, at, (0, 0, 0), (cols * 1.25, layers * 1.2, rows * 1.25), WOOD)
        return
    for i in range(cols):
        for j in range(rows):
            for k in range(layers - (i + j) % 2):
                _box(mesh, at, ((i - (cols - 1) / 2) * 1.25, k * 1.2, (j - (rows - 1) / 2) * 1.25), (1.2, 1.2, 1.2),
                     (0.62, 0.44, 0.24), (0.55, 0.38, 0.20))


def _helipad(mesh, prop, at, drawn):
    """A 20 m concrete pad with a white ring and an H. The helicopter parked on it is a scene
    object of its own (its rotor turns): missions/presentation.py puts it there."""
    if not drawn:
        return
    with mesh.using("concrete"):
        _box(mesh, at, (0, 0, 0), (20, 0.1, 20), (0.55, 0.56, 0.56))
    ring = [at.p(8 * math.sin(2 * math.pi * k / 24), 0.12, 8 * math.cos(2 * math.pi * k / 24)) for k in range(25)]
    inner = [at.p(7.3 * math.sin(2 * math.pi * k / 24), 0.12, 7.3 * math.cos(2 * math.pi * k / 24)) for k in range(25)]
    for a, b, c, d in zip(ring, ring[1:], inner[1:], inner):
        mesh.face([a, b, c, d], WHITE)
    for local, size in (((-2, 0.1, 0), (0.8, 0.03, 7)), ((2, 0.1, 0), (0.8, 0.03, 7)), ((0, 0.1, 0), (4, 0.03, 0.8))):
        _box(mesh, at, local, size, WHITE)


_RECIPES = {
    "oil tank": _oil_tank,
    "column": _column,
    "flare stack": _flare,
    "pipe rack": _pipe_rack,
    "fuel station": _fuel_station,
    "crane plinth": _plinth,
    "shed": _building((0.62, 0.58, 0.50), windows=False),
    "refinery shed": _building((0.62, 0.58, 0.50), windows=False, sign="NORVA OIL"),
    "port shed": _building((0.62, 0.58, 0.50), windows=False, sign="SALTHAVEN PORT"),
    "warehouse": _building((0.58, 0.60, 0.64), (0.42, 0.44, 0.48), windows=False, sign="DUNMORE CARGO"),
    "container stack": _container_stack,
    "loading rack": _loading_rack,
    "depot crane pad": _flat(CONCRETE),
    "rail gantry": _rail_gantry,
    "station": _station,
    "shop": _building((0.90, 0.86, 0.70), sign="CORNER SHOP"),
    "mechanic shop": _building((0.55, 0.58, 0.66), sign="GEARHEAD AUTO"),
    "market": _building((0.86, 0.70, 0.44), sign="BAYSIDE MARKET"),
    "yard fence": _yard_fence,
    "barrel stack": _barrels,
    "mansion": _mansion,
    "city block": _city_block,
    "factory": _factory,
    "apron": _flat(CONCRETE),
    "hangar": _hangar,
    "control tower": _tower,
    "runway": _flat((0.28, 0.28, 0.30)),
    "quay": _flat(CONCRETE),
    "port crane": _port_crane,
    "lamp": _lamp,
    "sign": _sign,
    "crate stack": _crate_stack,
    "helipad": _helipad,
}


# ---- trees ----

def _clear_of_everything(x, z):
    if math.dist((x, z), wm.QUARRY_CENTRE) < wm.QUARRY_RIM_RADIUS + 15:
        return False
    if x < wm.COAST_X + 30 or wm._inside(wm.TERRACE_AREA, x, z):
        return False
    if -800 < x < 500 and 0 < z < 85:   # the embankment
        return False
    for road in wm.ROADS:
        for a, b in zip(road.points, road.points[1:]):
            d, _ = wm._point_segment(x, z, a[0], a[1], b[0], b[1])
            if d < road.width / 2 + 25:
                return False
    for prop in wm.PROPS:
        w = prop.size[0] if prop.size else 2
        d = prop.size[2] if len(prop.size) > 2 else w
        if abs(x - prop.x) < max(w, d) / 2 + 12 and abs(z - prop.z) < max(w, d) / 2 + 12:
            return False
    for p in PLACES.values():
        if math.dist((x, z), (p.position[0], p.position[2])) < 25:
            return False
    return True


def tree_spots(count=240):
    """Deterministic spots for the trees, clear of roads, rail, buildings and places."""
    seed = 12345
    spots = []
    tries = 0
    while len(spots) < count and tries < count * 20:
        tries += 1
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        x = wm.WEST + 40 + (seed % 10000) / 10000 * (wm.EAST - wm.WEST - 80)
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        z = wm.SOUTH + 20 + (seed % 10000) / 10000 * (wm.NORTH - wm.SOUTH - 40)
        if _clear_of_everything(x, z):
            spots.append((round(x, 2), round(z, 2), 0.7 + (seed % 7) / 10))
    return spots


def trees(mesh):
    for x, z, k in tree_spots():
        y = wm.ground_height(x, z)
        mesh.cone((x, y, z), 0.3 * k, 3 * k, WOOD, 3)
        mesh.cone((x, y + 2 * k, z), 2.6 * k, 6 * k, GREEN_DARK, 6)
