"""Recipes of the game's vehicles, machines and props: each model is a few named solids.

Frame of every model: y up, z forward, x to the right, metres; each model's origin is its pivot
(content/models/README.md lists them). A recipe says what the model is made of; the solids come
from tools/scenebuild/world_geometry.py's Mesh. Parts that move are models of their own.
"""

import math

from world_geometry import Mesh
from world_props import SIGNS

# ---- the palette ----
WHITE = (0.92, 0.92, 0.90)
STEEL = (0.60, 0.62, 0.66)
DARK = (0.14, 0.14, 0.16)
RUBBER = (0.10, 0.10, 0.11)
GLASS = (0.45, 0.62, 0.78)
YELLOW = (0.95, 0.74, 0.10)
ORANGE = (0.95, 0.52, 0.10)
RED = (0.80, 0.18, 0.14)
BLUE = (0.18, 0.32, 0.70)
GREEN = (0.22, 0.45, 0.28)
GREY = (0.45, 0.46, 0.48)
NAVY = (0.16, 0.20, 0.32)
WOOD = (0.62, 0.44, 0.24)
HULL_RED = (0.62, 0.14, 0.12)
LAMP = (1.0, 0.95, 0.70)
CONCRETE = (0.55, 0.55, 0.57)
CHROME = (0.85, 0.86, 0.88)
WOOD_DARK = (0.48, 0.33, 0.18)
DECK = (0.40, 0.38, 0.34)
TANK_WHITE = (0.86, 0.86, 0.84)

# Each colour of the palette is a material of its own (content/models/materials.mtl), by name.
PALETTE = {"white": WHITE, "steel": STEEL, "dark": DARK, "rubber": RUBBER, "glass": GLASS, "yellow": YELLOW,
           "orange": ORANGE, "red": RED, "blue": BLUE, "green": GREEN, "grey": GREY, "navy": NAVY, "wood": WOOD,
           "hull_red": HULL_RED, "lamp": LAMP, "concrete_grey": CONCRETE, "chrome": CHROME, "wood_dark": WOOD_DARK,
           "deck": DECK, "tank_white": TANK_WHITE}


class Model:
    """A model being made: solids in the model's own frame."""

    def __init__(self):
        self.mesh = Mesh()
        self.mesh.undersides = True  # drawn from every side, faces turned away left out

    def box(self, centre, size, colour):
        """A box by its centre (x, y, z) and size (w, h, d)."""
        x, y, z = centre
        self.mesh.box((x, y - size[1] / 2, z), size, colour)
        return self

    def cylinder(self, centre, radius, length, colour, axis="y", segments=14):
        """A cylinder by its centre, along axis x, y or z."""
        part = Mesh()
        part.cylinder((0, -length / 2, 0), radius, length, colour, segments)
        # the bottom cap, which Mesh.cylinder leaves open
        ring = [(radius * math.sin(2 * math.pi * k / segments), -length / 2, radius * math.cos(2 * math.pi * k / segments))
                for k in range(segments)]
        part.face(list(reversed(ring)), colour)
        self._add(part, centre, axis)
        return self

    def cone(self, centre, radius, height, colour, axis="y", segments=10):
        part = Mesh()
        part.undersides = True
        part.cone((0, 0, 0), radius, height, colour, segments)
        self._add(part, centre, axis)
        return self

    def wedge(self, centre, size, colour):
        """A box whose top slopes down toward +z (a windscreen, a bonnet)."""
        x, y, z = centre
        w, h, d = size
        b = [(x - w / 2, y, z - d / 2), (x - w / 2, y, z + d / 2), (x + w / 2, y, z + d / 2), (x + w / 2, y, z - d / 2)]
        top_back = [(x - w / 2, y + h, z - d / 2), (x + w / 2, y + h, z - d / 2)]
        m = self.mesh
        m.face([top_back[0], b[1], b[2], top_back[1]], colour)  # the slope
        m.face([b[0], top_back[0], top_back[1], b[3]], colour)  # the back
        m.face([b[0], b[1], top_back[0]], colour)
        m.face([b[3], top_back[1], b[2]], colour)
        m.face([b[3], b[2], b[1], b[0]], colour)  # the underside
        return self

    def sign(self, centre, normal, width, height, name):
        """A company sign, the name's row of the signs texture, facing out along `normal` (x, z)."""
        nx, nz = normal
        rx, rz = -nz, nx   # the right hand of whoever reads it
        cx, cy, cz = centre

        def at(s, t):
            return (cx + rx * s * width / 2, cy + t * height / 2, cz + rz * s * width / 2)
        row = SIGNS.index(name)
        v0, v1 = 1 - (row + 1) / len(SIGNS), 1 - row / len(SIGNS)
        with self.mesh.using("signs"):
            self.mesh.face([at(-1, -1), at(-1, 1), at(1, 1), at(1, -1)], (1.0, 1.0, 1.0),
                           [(0, v0), (0, v1), (1, v1), (1, v0)])
        return self

    def _add(self, part, centre, axis):
        def turn(v):
            x, y, z = v
            if axis == "x":
                return (y, -x, z)
            if axis == "z":
                return (x, -z, y)
            return (x, y, z)
        cx, cy, cz = centre
        part.positions = [tuple(a + b for a, b in zip(turn(p), (cx, cy, cz))) for p in part.positions]
        part.normals = [turn(n) for n in part.normals]  # a rotation: the winding holds
        self.mesh.extend(part)


# ---- vehicles ----

def wheel(m):
    """Radius 0.5, 0.36 wide, its axle along x through the origin."""
    m.cylinder((0, 0, 0), 0.5, 0.36, RUBBER, "x", 16)
    m.cylinder((0.0, 0, 0), 0.28, 0.38, STEEL, "x", 10)


def truck_tractor(m):
    """The tanker truck's tractor: chassis and cab, 2.5 m wide; origin on the ground, centred;
    forward +z. The cab stands over the front axle."""
    m.box((0, 0.95, 0), (1.2, 0.35, 8.6), DARK)                 # chassis rails
    m.box((0, 2.05, 3.3), (2.5, 2.1, 2.2), RED)                 # cab
    m.box((0, 2.55, 4.42), (2.2, 0.9, 0.05), GLASS)             # windscreen
    m.box((0, 1.3, 4.35), (2.4, 0.7, 0.3), GREY)                # bumper and grille
    m.box((-1.1, 1.25, 4.45), (0.3, 0.2, 0.05), LAMP).box((1.1, 1.25, 4.45), (0.3, 0.2, 0.05), LAMP)
    m.box((0, 3.25, 3.0), (2.3, 0.3, 1.6), RED)                 # roof fairing
    for x in (-1.15, 1.15):
        m.box((x, 1.15, 0.6), (0.25, 0.5, 1.4), STEEL)          # fuel tanks
        m.box((x, 1.2, 3.3), (0.08, 0.6, 1.6), DARK)            # steps
    m.cylinder((1.0, 3.0, 2.1), 0.09, 1.8, STEEL)               # exhaust stack


def truck_tank(m):
    """The oil tank the tanker carries (and the crane lifts): 2.3 m across, 6.4 m long; origin at
    its underside's centre."""
    m.cylinder((0, 1.15, 0), 1.15, 6.4, WHITE, "z", 18)
    m.box((0, 2.35, 0), (0.5, 0.15, 5.8), STEEL)                # walkway
    m.cylinder((0, 2.35, 1.6), 0.35, 0.25, STEEL).cylinder((0, 2.35, -1.6), 0.35, 0.25, STEEL)  # hatches
    m.box((0, 1.15, 3.21), (1.4, 0.35, 0.02), RED)              # the company band
    m.box((0, 0.1, 0), (1.0, 0.2, 6.0), DARK)                   # cradle
    for side in (-1, 1):                                        # the company's name along it
        m.sign((side * 1.17, 1.3, 0), (side, 0), 4.0, 0.5, "NORVA OIL")
    # the rear: a hazard plate in the company's colours, seen by whoever follows, and the name
    m.box((0, 1.15, -3.22), (1.7, 1.5, 0.04), ORANGE)
    for y in (0.65, 1.65):
        m.box((0, y, -3.25), (1.7, 0.12, 0.02), WHITE)
    m.sign((0, 1.15, -3.255), (0, -1), 1.7, 0.2125, "NORVA OIL")


def truck_tanker(m):
    """The tanker truck whole (tractor and tank), for the traffic and the menus: origin on the
    ground, centred."""
    truck_tractor(m)
    part = Model()
    truck_tank(part)
    for p in range(len(part.mesh.positions)):
        x, y, z = part.mesh.positions[p]
        part.mesh.positions[p] = (x, y + 1.15, z - 1.3)
    m.mesh.extend(part.mesh)


def truck_trailer(m):
    """The flatbed trailer: 2.5 m wide, 12 m long; origin on the ground under the kingpin, the
    deck behind it along -z."""
    m.box((0, 1.35, -6.0), (2.5, 0.3, 12.0), GREY)              # deck
    m.box((0, 1.05, -6.0), (1.0, 0.3, 11.6), DARK)              # spine
    for x in (-1.2, 1.2):
        m.box((x, 1.55, -6.0), (0.1, 0.1, 12.0), YELLOW)        # edge rails
    m.box((0, 0.6, -2.5), (0.2, 0.9, 0.2), STEEL)               # landing legs
    m.box((0, 1.2, -11.9), (2.4, 0.3, 0.15), RED)               # rear lights bar


def car_body(m):
    """A traffic car: 1.8 m wide, 4.2 m long; origin on the ground, centred."""
    m.box((0, 0.75, 0), (1.8, 0.6, 4.2), WHITE)
    m.box((0, 1.3, -0.3), (1.6, 0.55, 2.0), WHITE)
    m.box((0, 1.3, 0.72), (1.5, 0.45, 0.05), GLASS).box((0, 1.3, -1.32), (1.5, 0.45, 0.05), GLASS)
    for x in (-0.81, 0.81):
        m.box((x, 1.3, -0.3), (0.02, 0.4, 1.7), GLASS)
    m.box((-0.65, 0.85, 2.11), (0.3, 0.15, 0.02), LAMP).box((0.65, 0.85, 2.11), (0.3, 0.15, 0.02), LAMP)
    m.box((-0.65, 0.85, -2.11), (0.3, 0.15, 0.02), RED).box((0.65, 0.85, -2.11), (0.3, 0.15, 0.02), RED)


# The cargo runs' vehicles (missions 15 to 17) stand on the shared wheel at x ±0.85, their
# axles at z ±1.75 (the light truck's ±2.25): each body is drawn round those wheels, and what
# it carries stands on its bed's floor (content/models/README.md gives each bed's place).

def _wheel_arches(m, axles, x, y, colour=DARK):
    """Mudguard lips over the wheels at `axles` (z), on both sides at ±x."""
    for z in axles:
        for side in (-x, x):
            m.box((side, y, z), (0.12, 0.08, 1.15), colour)


def pickup_body(m):
    """The pickup truck: 2 m wide, 5.3 m long, 1.85 m high; origin on the ground, centred;
    forward +z. Bonnet and cab in front, the open bed behind: its floor 0.95 m up, its inside
    1.74 m wide and 2.0 m long between sides 0.45 m high."""
    m.box((0, 0.55, 0), (1.3, 0.3, 4.9), DARK)                  # ladder frame
    m.box((0, 0.95, 1.9), (1.9, 0.6, 1.3), BLUE)                # bonnet and front wings
    m.box((0, 0.95, 0.4), (1.9, 0.6, 1.7), BLUE)                # cab, below the windows
    m.box((0, 1.55, 0.3), (1.84, 0.6, 1.5), BLUE)               # cab, the windows' height
    m.box((0, 1.83, 0.3), (1.8, 0.05, 1.45), BLUE)              # roof
    m.wedge((0, 1.25, 1.2), (1.78, 0.6, 0.3), GLASS)            # windscreen, leaning back
    for x in (-0.93, 0.93):
        m.box((x, 1.57, 0.35), (0.02, 0.4, 1.1), GLASS)         # side windows
        m.box((x * 1.12, 1.4, 0.95), (0.18, 0.14, 0.05), DARK)  # mirrors
    m.box((0, 1.57, -0.46), (1.5, 0.38, 0.02), GLASS)           # rear window, over the bed
    m.box((0, 1.0, 2.56), (1.1, 0.3, 0.03), DARK)               # grille
    m.box((-0.72, 1.05, 2.56), (0.3, 0.14, 0.03), LAMP).box((0.72, 1.05, 2.56), (0.3, 0.14, 0.03), LAMP)
    m.box((0, 0.6, 2.6), (2.0, 0.22, 0.18), GREY)               # front bumper
    # the bed: floor, sides and tailgate
    m.box((0, 0.9, -1.525), (1.74, 0.1, 2.05), DARK)
    for x in (-0.91, 0.91):
        m.box((x, 1.025, -1.525), (0.08, 0.75, 2.05), BLUE)
        m.box((x, 1.42, -1.525), (0.1, 0.04, 2.05), GREY)       # the sides' top rails
    m.box((0, 1.025, -2.51), (1.9, 0.75, 0.08), BLUE)           # tailgate
    for x in (-0.82, 0.82):
        m.box((x, 1.2, -2.56), (0.14, 0.25, 0.03), RED)         # rear lights
    m.box((0, 0.55, -2.6), (2.0, 0.2, 0.16), GREY)              # rear bumper
    _wheel_arches(m, (1.75, -1.75), 0.97, 1.05)


def van_body(m):
    """The delivery van: 2 m wide, 5 m long, 2.4 m high; origin on the ground, centred; forward
    +z. A short bonnet and the cab, then the load space, whose rear doors stand open, folded back
    against the sides: its floor 0.77 m up, 1.8 m wide, 3 m long (z -2.5 to 0.5) and 1.5 m high,
    dark inside."""
    m.box((0, 0.55, 0), (1.3, 0.3, 4.6), DARK)                  # chassis
    m.box((0, 0.95, 1.475), (1.95, 0.6, 1.95), WHITE)           # nose and cab, below the windows
    m.box((0, 1.775, 0.9), (1.95, 1.05, 0.8), WHITE)            # cab, the windows' height
    m.wedge((0, 1.25, 1.6), (1.85, 1.05, 0.6), GLASS)           # windscreen, steeply raked
    for x in (-0.985, 0.985):
        m.box((x, 1.8, 0.95), (0.02, 0.55, 0.6), GLASS)         # cab door windows
        m.box((x * 1.07, 1.6, 1.35), (0.14, 0.2, 0.05), DARK)   # mirrors
    m.box((0, 1.0, 2.46), (1.2, 0.3, 0.03), DARK)               # grille
    m.box((-0.72, 1.1, 2.46), (0.28, 0.16, 0.03), LAMP).box((0.72, 1.1, 2.46), (0.28, 0.16, 0.03), LAMP)
    m.box((0, 0.6, 2.45), (2.0, 0.25, 0.15), GREY)              # front bumper
    # the load space: floor, walls and roof, lined dark so its open rear reads as a hollow
    m.box((0, 0.7, -1.0), (1.95, 0.1, 3.0), WHITE)
    for x in (-0.945, 0.945):
        m.box((x, 1.525, -1.0), (0.06, 1.65, 3.0), WHITE)
        m.box((x * 0.965, 1.525, -1.0), (0.02, 1.55, 2.98), DARK)
    m.box((0, 2.35, -0.6), (1.95, 0.1, 3.8), WHITE)             # roof, over the cab too
    m.box((0, 2.29, -1.0), (1.85, 0.02, 2.98), DARK)
    m.box((0, 0.76, -1.0), (1.85, 0.02, 2.98), DARK)
    m.box((0, 1.525, 0.47), (1.85, 1.55, 0.04), DARK)           # the bulkhead behind the seats
    for x in (-1.0, 1.0):
        m.box((x, 1.525, -2.02), (0.04, 1.6, 0.92), WHITE)      # rear doors, folded back
        m.box((x * 0.95, 1.1, -2.52), (0.08, 0.4, 0.03), RED)   # rear lights on the pillars
        m.box((x * 0.99, 1.15, 0.0), (0.02, 0.14, 4.9), ORANGE)  # the company stripe
    m.box((0, 0.55, -2.55), (2.0, 0.2, 0.14), GREY)             # rear bumper, the step
    _wheel_arches(m, (1.75, -1.75), 1.0, 1.05)


def truck_dropside(m):
    """The light drop-side truck: 2.3 m wide, 6.5 m long; origin on the ground, centred; forward
    +z. A flat-fronted cab over the front axle, the bed behind it: its floor 1.2 m up, 2.18 m wide
    and 4.4 m long inside (z -3.2 to 1.2), between drop sides 0.45 m high."""
    m.box((0, 0.75, -0.1), (1.0, 0.3, 6.2), DARK)               # chassis rails
    m.box((0, 1.75, 2.3), (2.3, 1.7, 1.8), YELLOW)              # cab
    m.box((0, 2.1, 3.21), (2.0, 0.75, 0.04), GLASS)             # windscreen
    for x in (-1.16, 1.16):
        m.box((x, 2.15, 2.55), (0.02, 0.6, 0.8), GLASS)         # door windows
        m.box((x * 1.06, 2.0, 3.1), (0.1, 0.4, 0.08), DARK)     # mirrors
        m.box((x, 0.95, 2.0), (0.1, 0.12, 0.5), DARK)           # steps
    m.box((0, 1.35, 3.21), (1.5, 0.35, 0.04), DARK)             # grille
    m.box((-0.85, 1.2, 3.22), (0.3, 0.18, 0.04), LAMP).box((0.85, 1.2, 3.22), (0.3, 0.18, 0.04), LAMP)
    m.box((0, 0.75, 3.18), (2.3, 0.3, 0.2), GREY)               # bumper
    m.box((0, 2.64, 2.9), (0.8, 0.08, 0.15), ORANGE)            # marker lamps on the roof
    # the bed: floor, headboard, drop sides and tailgate
    m.box((0, 1.125, -1.0), (2.3, 0.15, 4.5), WOOD)
    m.box((0, 1.0, -1.0), (2.2, 0.12, 4.4), DARK)               # its bearers
    m.box((0, 1.8, 1.27), (2.3, 1.2, 0.06), STEEL)              # headboard, guarding the cab
    for x in (-1.12, 1.12):
        m.box((x, 1.425, -1.0), (0.06, 0.45, 4.5), GREY)
        for z in (-3.2, -1.0, 1.2):
            m.box((x * 1.02, 1.425, z), (0.06, 0.5, 0.08), STEEL)  # the sides' stakes
    m.box((0, 1.425, -3.22), (2.3, 0.45, 0.06), GREY)           # tailgate
    for x in (-0.95, 0.95):
        m.box((x, 0.9, -3.27), (0.28, 0.16, 0.04), RED)         # rear lights
    m.box((0, 0.5, -3.1), (1.9, 0.12, 0.1), DARK)               # underrun bar
    m.cylinder((-0.75, 0.7, 0.2), 0.25, 0.9, STEEL, "z")        # fuel tank
    _wheel_arches(m, (-2.25,), 1.12, 1.06)


def forklift_body(m):
    """The forklift: 1.4 m wide; origin on the ground, centred; the mast stands at its front."""
    m.box((0, 0.75, 0), (1.4, 0.9, 2.4), ORANGE)
    m.box((0, 0.9, -1.0), (1.3, 0.7, 0.6), DARK)                # counterweight
    for x in (-0.6, 0.6):
        for z in (-0.7, 0.8):
            m.box((x, 1.9, z), (0.08, 1.6, 0.08), DARK)         # overhead guard posts
    m.box((0, 2.7, 0.05), (1.3, 0.08, 1.6), DARK)
    m.box((0, 1.35, 0.0), (0.6, 0.5, 0.5), DARK)                # seat


def forklift_mast(m):
    """The mast: two uprights 3 m high; origin at its foot on the tilt axis (front of the body,
    0.4 m up)."""
    for x in (-0.4, 0.4):
        m.box((x, 1.5, 0), (0.12, 3.0, 0.15), STEEL)
    m.box((0, 2.95, 0), (0.9, 0.1, 0.15), STEEL).box((0, 0.1, 0), (0.9, 0.1, 0.15), STEEL)


def forklift_forks(m):
    """The carriage and two forks 1.1 m long along +z; origin at the forks' heel, on their top."""
    m.box((0, 0.4, 0), (0.9, 0.8, 0.08), DARK)
    for x in (-0.3, 0.3):
        m.box((x, -0.03, 0.55), (0.12, 0.06, 1.1), STEEL)


def excavator_tracks(m):
    """The undercarriage: two tracks 3.4 m apart outside; origin on the ground, centred."""
    for x in (-1.3, 1.3):
        m.box((x, 0.45, 0), (0.8, 0.9, 4.2), DARK)
        m.cylinder((x, 0.45, 2.1), 0.45, 0.8, DARK, "x").cylinder((x, 0.45, -2.1), 0.45, 0.8, DARK, "x")
    m.box((0, 0.7, 0), (1.8, 0.5, 2.2), GREY)
    m.cylinder((0, 0.975, 0), 0.9, 0.15, GREY)


def excavator_cab(m):
    """The turret: cab, engine house and counterweight; origin at the slewing ring's centre, on
    its top (1.05 m above the ground); the boom's foot pivot is at (0.3, 0.9, 1.2)."""
    m.box((0, 0.55, -0.4), (2.6, 1.1, 3.0), YELLOW)
    m.box((-0.7, 1.7, 0.6), (1.0, 1.2, 1.2), YELLOW)            # cab, left of the boom
    m.box((-0.7, 1.75, 1.21), (0.9, 0.9, 0.02), GLASS)
    m.box((-1.21, 1.75, 0.6), (0.02, 0.9, 1.0), GLASS)
    m.box((0, 0.7, -1.95), (2.6, 1.0, 0.3), GREY)               # counterweight
    m.cylinder((0.8, 1.5, -1.2), 0.08, 0.8, DARK)


def excavator_boom(m):
    """The boom: 5.2 m, rising along +z; origin at its foot pivot; the arm's pivot is at its tip,
    (0, 2.6, 4.5)."""
    m.box((0, 1.3, 2.25), (0.5, 0.6, 5.2), YELLOW)
    # turned up along its length: lean it by moving the far end up
    n = len(m.mesh.positions)
    for i in range(n):
        x, y, z = m.mesh.positions[i]
        m.mesh.positions[i] = (x, y - 1.3 + z * 0.577, z)
    m.cylinder((0, 0, 0), 0.3, 0.6, DARK, "x").cylinder((0, 2.6, 4.5), 0.25, 0.6, DARK, "x")


def excavator_arm(m):
    """The arm (stick): 3 m, hanging along -y and forward; origin at the boom's tip pivot; the
    bucket's pivot at (0, -2.6, 1.5)."""
    m.box((0, -1.3, 0.75), (0.4, 3.0, 0.45), YELLOW)
    n = len(m.mesh.positions)
    for i in range(n):
        x, y, z = m.mesh.positions[i]
        m.mesh.positions[i] = (x, y, z - 0.75 - y * 0.577)
    m.cylinder((0, -2.6, 1.5), 0.2, 0.5, DARK, "x")


def excavator_bucket(m):
    """The bucket: 1 m wide; origin at its pivot on the arm; it opens toward +z."""
    m.box((0, -0.35, 0.35), (1.0, 0.7, 0.1), DARK)
    m.box((0, -0.75, 0.1), (1.0, 0.1, 0.6), DARK)
    for x in (-0.48, 0.48):
        m.box((x, -0.45, 0.2), (0.05, 0.8, 0.6), DARK)
    for x in (-0.35, 0, 0.35):
        m.box((x, -0.8, -0.25), (0.08, 0.08, 0.2), STEEL)       # teeth


def dumper_chassis(m):
    """The dump truck's chassis and cab: 2.6 m wide; origin on the ground, centred; the body's
    hinge at (0, 1.5, -3.0), the jacks' feet at (+-0.6, 1.2, -0.5)."""
    m.box((0, 1.0, -0.5), (1.3, 0.4, 7.4), DARK)
    m.box((0, 2.0, 2.7), (2.6, 1.8, 1.8), BLUE)
    m.box((0, 2.45, 3.61), (2.3, 0.8, 0.03), GLASS)
    m.box((0, 1.2, 3.65), (2.5, 0.4, 0.2), GREY)


def dumper_body(m):
    """The tipping body: 2.5 m wide, 5 m long; origin at its rear hinge, the body ahead (+z)."""
    m.box((0, 0.15, 2.5), (2.5, 0.3, 5.0), ORANGE)
    for x in (-1.2, 1.2):
        m.box((x, 0.75, 2.5), (0.1, 1.2, 5.0), ORANGE)
    m.box((0, 0.75, 4.95), (2.5, 1.2, 0.1), ORANGE)
    m.box((0, 1.45, 5.3), (2.5, 0.1, 0.8), ORANGE)              # cab guard


def dumper_jack(m):
    """A hydraulic jack 1 m long along +y from its lower pivot (the origin); scale y to extend."""
    m.cylinder((0, 0.3, 0), 0.12, 0.6, STEEL).cylinder((0, 0.75, 0), 0.07, 0.5, (0.85, 0.86, 0.88))


# The tower crane stands 49 m high: its 1 m foot, a 39 m mast and the 9 m tower head over the
# slewing pivot (40 m up). Each part that moves is a model of its own with its pivot at its origin:
# the jib slews about y at the mast's top, the trolley runs along the jib, the hook hangs on the
# rope. The missions put the trolley 19.45 m out (tools/scenebuild/missions/crane_train.py).
CRANE_MAST = 39.0      # the mast, on the base's 1 m
CRANE_MAST_WIDTH = 1.8
CRANE_JIB = 30.0       # the jib's reach along +z from the pivot
CRANE_BACK = 10.0      # the counter-jib along -z
CRANE_HEAD = 9.0       # the tower head over the pivot
CRANE_TIE = 20.0       # where the jib's tie meets its top chord


def crane_base(m):
    """The tower crane's foot: a 5 m concrete block 1 m high, ballast at its corners; origin at
    its underside's centre."""
    m.box((0, 0.5, 0), (5, 1, 5), CONCRETE)
    for x in (-1.9, 1.9):
        for z in (-1.9, 1.9):
            m.box((x, 1.35, z), (0.9, 0.7, 0.9), GREY)   # ballast blocks
    for x in (-0.7, 0.7):
        for z in (-0.7, 0.7):
            m.box((x, 1.2, z), (0.4, 0.4, 0.4), DARK)    # the mast's anchors


def crane_mast(m):
    """The mast: a 1.8 m lattice tower 39 m high; origin at its foot (on the base's top), the
    slewing ring on its top."""
    h, w = CRANE_MAST, CRANE_MAST_WIDTH
    for x in (-w / 2, w / 2):
        for z in (-w / 2, w / 2):
            m.box((x, h / 2, z), (0.18, h, 0.18), YELLOW)
    bay = h / int(h // 1.8)   # the lattice's bays, each about as high as the mast is wide
    for k in range(int(h // 1.8)):
        y = k * bay
        m.box((0, y + 0.04, -w / 2), (w, 0.08, 0.08), YELLOW).box((0, y + 0.04, w / 2), (w, 0.08, 0.08), YELLOW)
        m.box((-w / 2, y + 0.04, 0), (0.08, 0.08, w), YELLOW).box((w / 2, y + 0.04, 0), (0.08, 0.08, w), YELLOW)
        # a diagonal on each face, alternating, as a lattice is braced
        for a, b in (((-w / 2, -w / 2), (w / 2, -w / 2)), ((w / 2, w / 2), (-w / 2, w / 2)),
                     ((-w / 2, w / 2), (-w / 2, -w / 2)), ((w / 2, -w / 2), (w / 2, w / 2))):
            lo, hi = (a, b) if k % 2 else (b, a)
            _brace(m, (lo[0], y, lo[1]), (hi[0], y + bay, hi[1]))
    m.box((0, h - 0.2, 0), (w + 0.3, 0.4, w + 0.3), YELLOW)     # the top frame
    for y in (h * 0.25, h * 0.5, h * 0.75):                       # rest platforms on the ladder's way up
        m.box((0, y, 0), (w + 0.6, 0.08, w + 0.6), GREY)


def _brace(m, a, b, thick=0.07, colour=YELLOW):
    """A thin bar from a to b."""
    ax, ay, az = a
    bx, by, bz = b
    length = math.dist(a, b)
    part = Model()
    part.box((0, 0, length / 2), (thick, thick, length), colour)
    # turn +z onto a->b: pitch up, then yaw
    yaw = math.atan2(bx - ax, bz - az)
    pitch = math.atan2(by - ay, math.hypot(bx - ax, bz - az))
    for i, (x, y, z) in enumerate(part.mesh.positions):
        y, z = y * math.cos(pitch) + z * math.sin(pitch), -y * math.sin(pitch) + z * math.cos(pitch)
        x, z = x * math.cos(yaw) + z * math.sin(yaw), -x * math.sin(yaw) + z * math.cos(yaw)
        part.mesh.positions[i] = (x + ax, y + ay, z + az)
    for i, (x, y, z) in enumerate(part.mesh.normals):
        y, z = y * math.cos(pitch) + z * math.sin(pitch), -y * math.sin(pitch) + z * math.cos(pitch)
        x, z = x * math.cos(yaw) + z * math.sin(yaw), -x * math.sin(yaw) + z * math.cos(yaw)
        part.mesh.normals[i] = (x, y, z)
    m.mesh.extend(part.mesh)


def crane_jib(m):
    """The slewing part: jib (30 m along +z), counter-jib (10 m along -z), the 9 m tower head, the
    operator's cab and the slewing ring; origin at the slewing pivot on the mast's top, y up. The
    trolley runs under the jib's bottom chords (y 0)."""
    length, back, head = CRANE_JIB, CRANE_BACK, CRANE_HEAD
    m.cylinder((0, -0.25, 0), 1.1, 0.5, GREY)                   # the slewing ring
    for x in (-0.6, 0.6):
        m.box((x, 0.06, (length - 1) / 2), (0.12, 0.12, length + 1), YELLOW)   # bottom chords
    m.box((0, 1.4, (length - 1) / 2), (0.14, 0.14, length + 1), YELLOW)       # the top chord
    for k in range(int(length // 2)):
        z0, z1 = k * 2.0, k * 2.0 + 2.0
        for x in (-0.6, 0.6):
            _brace(m, (x, 0.1, z0), (0, 1.4, z1))
        m.box((0, 0.06, z0), (1.2, 0.08, 0.08), YELLOW)
    m.box((0, 0.7, length), (1.3, 1.5, 0.1), YELLOW)             # the jib's nose
    m.box((0, 0.2, -back / 2), (2.0, 0.4, back), YELLOW)         # the counter-jib's walkway
    for x in (-1.0, 1.0):
        m.box((x, 0.7, -back / 2), (0.06, 0.06, back), GREY)     # its hand rails
    # the tower head, and its ties out to the jib and back to the counter-jib
    for x in (-0.5, 0.5):
        _brace(m, (x, 0.2, -0.6), (0, head, 0), 0.2)
        _brace(m, (x, 0.2, 0.6), (0, head, 0), 0.2)
    m.box((0, head + 0.3, 0), (0.5, 0.6, 0.5), RED)              # the warning light's housing
    _brace(m, (0, head, 0), (0, 1.45, CRANE_TIE), 0.1, STEEL)
    _brace(m, (0, head, 0), (0, 0.4, -back + 0.5), 0.1, STEEL)
    # the operator's cab beside the mast's top
    m.box((1.45, -1.7, 0.6), (1.4, 2.0, 1.8), WHITE)
    m.box((1.45, -1.2, 1.51), (1.2, 0.9, 0.02), GLASS)
    m.box((2.16, -1.2, 0.6), (0.02, 0.9, 1.5), GLASS)


def crane_trolley(m):
    """The trolley: origin at its centre on the jib's bottom chords; it hangs below them."""
    m.box((0, -0.25, 0), (1.6, 0.5, 1.4), GREY)
    for x in (-0.6, 0.6):
        for z in (-0.45, 0.45):
            m.cylinder((x, 0.05, z), 0.15, 0.2, DARK, "x")
    m.cylinder((0, -0.6, 0), 0.25, 0.4, DARK, "x")               # the rope's sheave


def crane_hook(m):
    """The hook block: origin at its top, where the ropes meet it; the hook below."""
    m.box((0, -0.5, 0), (0.9, 1.0, 0.5), YELLOW)
    m.box((0, -0.5, 0), (0.92, 0.15, 0.52), DARK)
    m.cylinder((0, -1.2, 0), 0.15, 0.4, STEEL)
    m.box((0, -1.6, 0.15), (0.12, 0.12, 0.5), STEEL).box((0, -1.45, 0.4), (0.12, 0.4, 0.12), STEEL)


def crane_counterweight(m):
    """The counterweight blocks: origin at their top centre; they hang at the counter-jib."""
    for k, x in enumerate((-0.8, 0, 0.8)):
        m.box((x, -1.0, 0), (0.76, 2.0, 1.4), CONCRETE if k % 2 else GREY)


def cannon_base(m):
    """The cannon's carriage on a turntable: origin on the ground, centred; the barrel's
    trunnions at (0, 1.2, 0)."""
    m.cylinder((0, 0.15, 0), 1.4, 0.3, GREY)
    for x in (-0.55, 0.55):
        m.box((x, 0.75, 0), (0.2, 1.0, 1.2), DARK)


def cannon_barrel(m):
    """The barrel: 3.5 m along +z from the trunnions (the origin), the breech behind."""
    m.cylinder((0, 0, 1.2), 0.22, 3.4, DARK, "z")
    m.cylinder((0, 0, -0.3), 0.36, 0.8, DARK, "z")
    m.cylinder((0, 0, 0), 0.12, 1.3, STEEL, "x")
    m.cylinder((0, 0, 2.9), 0.28, 0.2, DARK, "z")


def ship_hull(m):
    """A cargo ship's hull: 12 m wide, 60 m long; origin at the waterline, centred; forward +z."""
    m.box((0, 0.5, -3), (12, 7, 50), HULL_RED)
    m.box((0, 3.5, -3), (12.1, 1, 50.1), NAVY)
    m.wedge((0, -3, 22), (12, 7, 10), HULL_RED)
    m.box((0, 4.05, -3), (11.6, 0.1, 49), DECK)   # deck


def ship_cabin(m):
    """The ship's bridge house: origin at its foot on the deck (4 m above the waterline)."""
    m.box((0, 4, 0), (10, 8, 8), WHITE)
    m.box((0, 7, 4.01), (9, 1.2, 0.05), GLASS)
    m.cylinder((0, 10, -2), 1.0, 4, RED)


def boat_hull(m):
    """The player's boat: 2.6 m wide, 8 m long, a small wheelhouse; origin at the waterline."""
    m.box((0, 0.3, -0.8), (2.6, 1.4, 6.4), WHITE)
    m.wedge((0, -0.4, 3.2), (2.6, 1.4, 1.6), WHITE)
    m.box((0, 0.95, -0.8), (2.62, 0.15, 6.4), BLUE)
    m.box((0, 1.6, -1.0), (1.8, 1.2, 2.0), WHITE)
    m.box((0, 1.9, 0.01), (1.6, 0.5, 0.02), GLASS)


def train_locomotive(m):
    """The diesel locomotive: 3 m wide, 16 m long; origin on the rail top, centred; forward +z."""
    m.box((0, 1.3, 0), (2.9, 0.6, 16), DARK)                    # frame
    m.box((0, 2.9, -1.0), (2.6, 2.6, 12.0), BLUE)               # engine hood
    m.box((0, 3.0, 6.2), (3.0, 2.8, 3.2), BLUE)                 # cab
    m.box((0, 3.6, 7.81), (2.6, 1.0, 0.03), GLASS)
    m.box((0, 4.5, 6.2), (3.0, 0.2, 3.4), GREY)
    m.box((0, 2.9, -1.0), (2.62, 0.3, 12.0), YELLOW)            # stripe
    for z in (-5.5, 4.5):
        m.box((0, 0.55, z), (2.4, 0.9, 3.0), DARK)              # bogies
        for x in (-0.72, 0.72):
            for dz in (-0.9, 0.9):
                m.cylinder((x, 0.46, z + dz), 0.46, 0.14, STEEL, "x", 12)
    m.box((0, 1.3, 8.1), (2.8, 0.4, 0.2), RED).box((0, 1.3, -8.1), (2.8, 0.4, 0.2), RED)


def train_wagon(m):
    """A tanker wagon: 3 m wide, 14 m long; origin on the rail top, centred."""
    m.box((0, 1.25, 0), (2.6, 0.4, 14), DARK)
    m.cylinder((0, 2.75, 0), 1.4, 12.6, TANK_WHITE, "z", 16)
    m.box((0, 4.2, 0), (0.8, 0.2, 1.0), STEEL)
    for z in (-5.0, 5.0):
        m.box((0, 0.55, z), (2.2, 0.7, 2.4), DARK)
        for x in (-0.72, 0.72):
            for dz in (-0.8, 0.8):
                m.cylinder((x, 0.46, z + dz), 0.46, 0.14, STEEL, "x", 12)


def helicopter_body(m):
    """The helicopter: origin on the ground under the skids; the rotor hub at (0, 3.2, 0), the
    tail rotor's hub on the fin's right at (0.12, 2.9, -5.4)."""
    m.box((0, 1.6, 0.4), (2.0, 1.8, 4.0), RED)
    m.box((0, 1.9, 2.41), (1.8, 1.0, 0.02), GLASS)
    m.box((0, 2.1, -3.4), (0.4, 0.5, 4.0), RED)                 # tail boom
    m.box((0, 2.7, -5.3), (0.1, 1.4, 0.8), RED)                 # fin
    for x in (-0.9, 0.9):
        m.box((x, 0.1, 0.4), (0.1, 0.1, 3.6), DARK)
    m.cylinder((0, 2.9, 0), 0.2, 0.6, DARK)


def helicopter_rotor(m):
    """The main rotor: two blades of 5 m in the xz plane; origin at the hub."""
    m.box((0, 0, 0), (0.3, 0.06, 10.0), DARK).box((0, 0, 0), (10.0, 0.06, 0.3), DARK)
    m.cylinder((0, 0, 0), 0.3, 0.3, GREY)


def helicopter_tail_rotor(m):
    """The tail rotor: two blades of 0.8 m in the yz plane; origin at the hub; turns about x."""
    m.box((0.03, 0, 0), (0.04, 1.6, 0.12), DARK).box((0.03, 0, 0), (0.04, 0.12, 1.6), DARK)
    m.cylinder((0, 0, 0), 0.08, 0.1, GREY, "x")


def barrel(m):
    """An oil barrel: 0.6 m across, 0.9 m high; origin at its bottom's centre."""
    m.cylinder((0, 0.45, 0), 0.3, 0.9, BLUE, "y", 12)
    m.cylinder((0, 0.3, 0), 0.305, 0.04, STEEL, "y", 12).cylinder((0, 0.6, 0), 0.305, 0.04, STEEL, "y", 12)


def jerrycan(m, x, y, z):
    """One 20-litre fuel can standing at (x, y, z), its flat sides facing x: body, the three-bar
    handle on top and the spout at the front corner."""
    m.box((x, y + 0.22, z), (0.17, 0.44, 0.34), RED)
    m.box((x, y + 0.455, z - 0.05), (0.05, 0.03, 0.22), RED)
    for dz in (-0.14, -0.05, 0.04):
        m.box((x, y + 0.46, z + dz), (0.05, 0.04, 0.03), RED)
    m.cylinder((x, y + 0.47, z + 0.13), 0.025, 0.06, DARK, "y", 8)


def can_pallet(m):
    """A pallet of eight gasoline cans, two rows of four: 1.0 x 0.64 x 0.8 m; origin at its bottom's
    centre (the same footing as a crate)."""
    for z in (-0.34, 0.0, 0.34):
        m.box((0, 0.07, z), (1.0, 0.14, 0.12), WOOD)
    m.box((0, 0.15, 0), (1.0, 0.02, 0.8), WOOD_DARK)
    for x in (-0.36, -0.12, 0.12, 0.36):
        for z in (-0.2, 0.2):
            jerrycan(m, x, 0.16, z)


def crate(m):
    """A cargo crate: 1.2 m cube; origin at its bottom's centre."""
    m.box((0, 0.6, 0), (1.2, 1.2, 1.2), WOOD)
    for y in (0.1, 1.1):
        for z in (-0.61, 0.61):
            m.box((0, y, z), (1.22, 0.12, 0.02), WOOD_DARK)


MODELS = {
    "wheel": wheel,
    "truck/tractor": truck_tractor, "truck/tank": truck_tank, "truck/tanker": truck_tanker,
    "truck/trailer": truck_trailer, "car/body": car_body,
    "pickup/body": pickup_body, "van/body": van_body, "truck/dropside": truck_dropside,
    "forklift/body": forklift_body, "forklift/mast": forklift_mast, "forklift/forks": forklift_forks,
    "excavator/tracks": excavator_tracks, "excavator/cab": excavator_cab, "excavator/boom": excavator_boom,
    "excavator/arm": excavator_arm, "excavator/bucket": excavator_bucket,
    "dumper/chassis": dumper_chassis, "dumper/body": dumper_body, "dumper/jack": dumper_jack,
    "crane/base": crane_base, "crane/mast": crane_mast, "crane/jib": crane_jib, "crane/trolley": crane_trolley,
    "crane/hook": crane_hook, "crane/counterweight": crane_counterweight,
    "cannon/base": cannon_base, "cannon/barrel": cannon_barrel,
    "ship/hull": ship_hull, "ship/cabin": ship_cabin, "boat/hull": boat_hull,
    "train/locomotive": train_locomotive, "train/wagon": train_wagon,
    "helicopter/body": helicopter_body, "helicopter/rotor": helicopter_rotor,
    "helicopter/tail_rotor": helicopter_tail_rotor,
    "barrel": barrel, "crate": crate, "can_pallet": can_pallet,
}


_MATERIAL_OF = {colour: name for name, colour in PALETTE.items()}


def build(name):
    """The model's mesh, each vertex in the material of its palette colour unless it was given
    one (a sign)."""
    m = Model()
    MODELS[name](m)
    painted = [k for k, material in enumerate(m.mesh.materials) if material == "plain"]   # no material of its own
    unnamed = {m.mesh.colours[k] for k in painted if m.mesh.colours[k] not in _MATERIAL_OF}
    if unnamed:
        raise ValueError(f"model {name}: colours {sorted(unnamed)} are not in the palette")
    for k in painted:
        m.mesh.materials[k] = _MATERIAL_OF[m.mesh.colours[k]]
    return m.mesh
