"""The map of the mission world: the ground, the roads, the railway and what stands where.

This is the readable description the world is generated from. scene2.py takes the static
collider from it, tools/artgen/build_art.py the drawn meshes (content/models/world/*.obj), and
other code the centre lines: `rail_waypoints(line)` for the train's path, `road_loops()` for
traffic, `ground_height(x, z)` for anything that stands on the ground.

Frame: x east, y up, z north, metres. The named places are in places.py; the map is laid out
around them so that each stands on its ground (road, rail top, quay, terrace).

Ground:
- the plain at 1.6 south of z 300, rising evenly to the highway's 3.42 at z 380 and north of it;
- the hills of the upper refinery in the north-east, the terrace flat at 81.9 inside TERRACE_AREA,
  the hills rising further behind it (north and east) and falling to the plain south and west;
- the quarry pit south-west of the city, its floor at the reset place's height;
- the sea west of the coast (x -1600), with the port quay and a breakwater carrying the cannon;
- the railway on its embankment at the rail top 12.63405, crossing over the dry port's road on
  a bridge.
"""

import math
from collections import namedtuple

from places import HIGHWAY, PLAIN, RAIL, TERRACE, place

# ---- the frame of the world ----

WEST, EAST, SOUTH, NORTH = -1600.0, 1100.0, -600.0, 1050.0   # the land's bounds; the sea lies west
COAST_X = WEST
SEA_FLOOR = -8.0
WATER_LEVEL = 0.0
BAND_SOUTH, BAND_NORTH = 300.0, 380.0   # the plain rises from PLAIN to HIGHWAY between these z

TERRACE_AREA = (690.0, 890.0, 750.0, 900.0)   # x0, x1, z0, z1 of the flat terrace
HILL_PATCH = (440.0, EAST, BAND_NORTH, NORTH)  # where the hills are modelled (10 m grid)
QUARRY_PATCH = (-900.0, -560.0, -560.0, -220.0)
QUARRY_FLOOR_RADIUS, QUARRY_RIM_RADIUS = 30.0, 100.0
GRID_STEP = 10.0           # of the drawn hills and quarry
COLLIDER_GRID_STEP = 20.0  # of their collider


def band_height(z):
    """The plain's height at z: PLAIN in the south, HIGHWAY in the north, an even slope between."""
    t = min(1.0, max(0.0, (z - BAND_SOUTH) / (BAND_NORTH - BAND_SOUTH)))
    return PLAIN + (HIGHWAY - PLAIN) * t


# ---- roads ----
# A road is a centre line of corner points (x, z), rounded at each corner with `radius`, of full
# width `width`. `lanes` is the number of lanes (2: one each way). `climb` gives a road its own
# height profile (from, to) along its length instead of following the ground; such a road has its
# own collider and guard rails. `city` roads get kerbs.

Road = namedtuple("Road", "name points width lanes radius climb city")


def _road(name, points, width=10.0, lanes=2, radius=25.0, climb=None, city=False):
    return Road(name, [tuple(map(float, p)) for p in points], float(width), lanes, float(radius), climb, city)


ROADS = [
    # The highway of missions 5, 6 and 10, from the port quay to the foot of the terrace road.
    _road("Highway", [(-1590, 434.4), (600, 434.4)], width=14, lanes=4),
    # Up to the upper refinery's terrace: about 9.5 % at its steepest, eased in at both ends.
    _road("Terrace Road", [(600, 434.4), (960, 434.4), (960, 640), (780, 640), (780, 752)], radius=30,
          climb=(HIGHWAY, TERRACE)),
    # From the highway past the dry port, under the railway bridge, past the oil rail's rack.
    _road("Dry Port Road", [(69.75, 434.4), (69.75, -200)]),
    # The east road round the railway's east end, into the south avenue past the fuel station
    # and the airport's apron.
    _road("South Avenue", [(520, 434.4), (520, -200), (-330, -200)], width=12, radius=30),
    # The west road round the railway's west end into the city.
    _road("West Road", [(-810, 434.4), (-810, 0), (-620, 0)], radius=30),
    # The city: a grid of streets, the factory at its south-east corner.
    _road("Station Street", [(-620, 0), (-330, 0)], city=True),
    _road("City South Street", [(-620, -330), (-330, -330)], city=True),
    _road("City West Street", [(-620, 0), (-620, -330)], city=True),
    _road("City East Street", [(-330, 0), (-330, -330)], city=True),
    _road("Warehouse Street", [(-520, 0), (-520, -330)], city=True),
    _road("Tycoon Street", [(-430, 0), (-430, -330)], city=True),
    _road("Market Row", [(-620, -125), (-330, -125)], city=True),
    _road("Depot Row", [(-620, -250), (-330, -250)], city=True),
]

ROADS_BY_NAME = {r.name: r for r in ROADS}

# Loops that traffic drives, on the right-hand lane, clockwise seen from above. They keep off
# every place a mission starts at.
TRAFFIC_LOOPS = {
    "City Loop": [(-620, 0), (-330, 0), (-330, -330), (-620, -330)],
    "Market Loop": [(-520, -125), (-330, -125), (-330, -250), (-520, -250)],
}

# ---- the railway ----
# Two lines at the rail top RAIL, each a straight centre line (x, z) from end to end: the main
# line through the train's start and the filling station, the city line through its start and the
# city's station. Buffer stops close both ends.

RailLine = namedtuple("RailLine", "name points")
RAIL_LINES = [
    RailLine("Main Line", [(450.0, 47.96), (-760.0, 47.97)]),
    RailLine("City Line", [(-760.0, 32.425), (-470.0, 32.425)]),
]
RAIL_LINES_BY_NAME = {r.name: r for r in RAIL_LINES}
GAUGE = 1.435
BED_HALF_WIDTH = 3.0
EMBANKMENT_SLOPE = 1.5   # horizontal metres per metre of height

# The embankment: flat-topped blocks (x0, x1, z0, z1) at the rail top, their sides sloping down
# to the plain; an end marked "wall" stands upright (the bridge's abutments).
Embankment = namedtuple("Embankment", "x0 x1 z0 z1 west east")
EMBANKMENTS = [
    Embankment(-765, -470, 28.4, 55.0, "slope", "slope"),   # both lines, the filling station's platform
    Embankment(-470, 57.0, 44.0, 52.0, "slope", "wall"),
    Embankment(83.0, 460, 44.0, 52.0, "wall", "slope"),
]
RAIL_BRIDGE = (55.0, 85.0, 44.5, 51.5, 1.5)   # x0, x1, z0, z1, deck thickness: over the dry port road

# ---- the port and the sea ----
# The breakwater: blocks (x0, x1, z0, z1, top at the x0 end, top at the x1 end), a ramp from the
# quay up to the arm that carries the cannon.
CANNON_TOP = place("Cannon").position[1]
BREAKWATER = [
    (-1640.0, -1600.0, 548.0, 562.0, CANNON_TOP, HIGHWAY),
    (-1889.0, -1640.0, 548.0, 562.0, CANNON_TOP, CANNON_TOP),
    (-1889.0, -1873.0, 440.0, 548.0, CANNON_TOP, CANNON_TOP),
]

# ---- what stands where ----
# (kind, x, z, heading, size): the kinds are drawn by tools/artgen (recipes in world_props.py);
# sizes are (width, height, depth) in metres unless the kind says otherwise. Each stands on the
# ground at (x, z) unless it gives its own base height as a fourth size value.

Prop = namedtuple("Prop", "kind x z heading size")


def _props():
    p = []
    add = lambda kind, x, z, heading=0, size=(): p.append(Prop(kind, float(x), float(z), heading, size))  # noqa: E731
    # The upper refinery on its terrace: the tanker's lane (x 770..792) and the crane stay clear.
    for i, (x, z) in enumerate([(860, 880), (860, 855), (860, 830), (835, 880)]):
        add("oil tank", x, z, 0, (9 if i < 3 else 7, 12))
    for x, z, h in [(715, 880, 38), (728, 880, 30), (715, 866, 26)]:
        add("column", x, z, 0, (2.2, h))
    add("flare stack", 700, 895, 0, (1.2, 48))
    add("pipe rack", 745, 850, 0, (4, 6, 60))
    add("pipe rack", 800, 890, 90, (4, 6, 100))
    add("fuel station", 730, 770, 270, (14, 5.5, 10))
    add("crane plinth", 801.5, 840.7, 0, (8, 92 - TERRACE, 8))
    add("refinery shed", 860, 775, 0, (24, 8, 16))
    # The dry port and the lower refinery near the origin.
    for i in range(4):
        add("oil tank", 170 + 30 * (i % 2), 80 + 30 * (i // 2), 0, (11, 14))
    for i in range(6):
        add("container stack", 20 + 12 * (i % 2), 90 + 16 * (i // 2), 0, (2.5, 2.6 * (1 + i % 3), 12))
    add("loading rack", 69.75, -60, 0, (14, 7, 8))
    for i in range(3):
        add("oil tank", 120 + 28 * i, -70, 0, (10, 12))
    add("warehouse", 150, 210, 0, (40, 12, 24))
    add("depot crane pad", 110, 140, 0, (10, 0.2, 10))
    # The filling station on the railway: a loading gantry over the main line, tanks north of it.
    add("rail gantry", -689.83, 47.97, 0, (10, 7, 12, RAIL))
    for i in range(3):
        add("oil tank", -720 + 25 * i, 85, 0, (9, 12))
    add("station", -500, 39.5, 0, (30, 4, 6, RAIL))   # the city's station, on the embankment
    # Along the highway.
    add("fuel station", 60, 455, 90, (16, 5.5, 10))
    add("shop", 60, 478, 0, (18, 5, 10))
    add("mechanic shop", 420, 478, 0, (26, 9, 16))
    add("market", -380, 490, 0, (26, 7, 16))
    add("yard fence", -320, 512, 0, (40, 1.5, 24))
    for i in range(4):
        add("barrel stack", -305 + 6 * i, 520, 0, ())
    # The city: blocks between the streets, the warehouse, the tycoon's place, the factory.
    xs, zs = [-620, -520, -430, -330], [0, -125, -250, -330]
    for i in range(3):
        for j in range(3):
            x0, x1, z1, z0 = xs[i], xs[i + 1], zs[j], zs[j + 1]
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            if (i, j) == (1, 0):
                add("mansion", cx, cz + 10, 180, (30, 12, 24))      # the tycoon's place
                continue
            if (i, j) == (0, 2):
                add("warehouse", cx, cz, 0, (50, 14, 36))           # the city warehouse
                continue
            w, d = (x1 - x0) - 24, (z1 - z0) - 24
            for k in range(2):
                h = 14 + ((i * 7 + j * 5 + k * 3) % 6) * 7
                add("city block", cx + (k - 0.5) * w / 2, cz, 0, (w / 2 - 4, h, d))
    add("factory", -290, -380, 0, (56, 16, 40))
    add("fuel station", -120, -200, 270, (20, 6.5, 18))
    add("shop", -120, -222, 0, (14, 5, 8))
    # The airport: apron, hangar, tower, runway.
    add("apron", 410, -255, 0, (220, 0.05, 80))
    add("hangar", 450, -275, 0, (44, 16, 32))
    add("control tower", 330, -285, 0, (6, 26, 6))
    add("runway", 450, -470, 90, (46, 0.05, 900))
    add("helipad", 320, -250, 35, ())
    # The port.
    add("quay", -1570, 470, 0, (60, 0.05, 180))
    for z in (410, 510):
        add("port crane", -1592, z, 270, (12, 32, 10))
    for i in range(6):
        add("container stack", -1545 if i < 3 else -1530, (385, 395, 405, 460, 470, 480)[i], 90,
            (2.5, 2.6 * (1 + (i * 2) % 3), 12))
    add("port shed", -1520, 525, 0, (30, 10, 20))
    for x, z, size in [(-1548, 500, (3, 2, 2)), (-1536, 506, (2, 2, 3)), (-1556, 512, (4, 2, 2))]:
        add("crate stack", x, z, 0, size)
    for x, z in [(40, 160), (44, 70)]:
        add("crate stack", x, z, 90, (3, 2, 2))
    # Lamps along the highway, signs at the junctions.
    for x in range(-1500, 600, 60):
        add("lamp", x, 425.4, 0, ())
    for x, z, heading in [(60, 428, 90), (512, 424, 180), (-800, 426, 180), (80, -190, 270), (-322, -190, 90),
                          (610, 442, 90)]:
        add("sign", x, z, heading, ())
    return p


# ---- the ramming arena (mission 4's side content, missions/arena.py) ----
# A fenced yard west of the dry port road, north of the south avenue: its entrance faces the road,
# its gate (which opens once the mission's enemy cars are wrecked) the avenue, and a pen for the
# charging creature opens off its west side.

ARENA_AREA = (-60.0, 30.0, -190.0, -130.0)   # x0, x1, z0, z1 inside the fence
ARENA_ENTRANCE = (-165.0, -145.0)            # z0, z1 of the opening in its east side
ARENA_GATE = (-25.0, -5.0)                   # x0, x1 of the gate's opening in its south side
ARENA_PEN = (-75.0, -168.0, -152.0)          # the pen's west side x, its z0 and z1
ARENA_PEN_OPENING = (-162.0, -158.0)         # z0, z1 of the pen's opening in the arena's west side


def _arena_fences():
    x0, x1, z0, z1 = ARENA_AREA
    e0, e1 = ARENA_ENTRANCE
    g0, g1 = ARENA_GATE
    pen_x, p0, p1 = ARENA_PEN
    o0, o1 = ARENA_PEN_OPENING
    return [
        [(x1, e1), (x1, z1), (x0, z1), (x0, o1)],
        [(x0, o0), (x0, z0), (g0, z0)],
        [(g1, z0), (x1, z0), (x1, e0)],
        [(x0, p1), (pen_x, p1), (pen_x, p0), (x0, p0)],
    ]


def _arena_props():
    x0, x1, z0, z1 = ARENA_AREA
    return [Prop("apron", (x0 + x1) / 2, (z0 + z1) / 2, 0, (x1 - x0, 0.05, z1 - z0))]


PROPS = _props() + _arena_props()

# ---- the fences at the edges ----
# Polylines (x, z) of fences that keep vehicles on the land: round the world, along the coast,
# round the quarry's rim.

_pit = place("Quarry Pit").position
QUARRY_CENTRE = (_pit[0], _pit[2])
QUARRY_FLOOR = _pit[1]


def fences():
    f = [
        [(WEST, 548), (WEST, SOUTH), (EAST, SOUTH), (EAST, NORTH), (WEST, NORTH), (WEST, 562)],
        # the breakwater's parapets
        [(-1600, 548), (-1873, 548), (-1873, 440), (-1889, 440), (-1889, 562), (-1600, 562)],
    ]
    r = QUARRY_RIM_RADIUS + 4
    f.append([(QUARRY_CENTRE[0] + r * math.cos(a * math.pi / 16), QUARRY_CENTRE[1] + r * math.sin(a * math.pi / 16))
              for a in range(33)])
    f += _arena_fences()
    return f


# ---- centre lines as paths ----

def smooth_path(points, radius, step=4.0, closed=False):
    """Points (x, z) every `step` metres or closer along the centre line, its corners rounded with
    `radius` (less where a leg is too short for it). Returns [(x, z, s)] with s the distance."""
    pts = list(points)
    n = len(pts)
    if closed:
        corners = range(n)
    else:
        corners = range(1, n - 1)
    # Each corner's arc: its two tangent points and the arc's centre.
    arcs = {}
    for i in corners:
        a, b, c = pts[i - 1], pts[i], pts[(i + 1) % n]
        u = _unit((a[0] - b[0], a[1] - b[1]))
        v = _unit((c[0] - b[0], c[1] - b[1]))
        cos_t = max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1]))
        half = math.acos(cos_t) / 2
        if half < 1e-6 or abs(half - math.pi / 2) < 1e-6:
            continue
        leg = min(math.dist(a, b), math.dist(b, c)) / 2
        r = min(radius, leg * math.tan(half))
        back = r / math.tan(half)
        t1 = (b[0] + u[0] * back, b[1] + u[1] * back)
        t2 = (b[0] + v[0] * back, b[1] + v[1] * back)
        bis = _unit((u[0] + v[0], u[1] + v[1]))
        centre = (b[0] + bis[0] * r / math.sin(half), b[1] + bis[1] * r / math.sin(half))
        arcs[i] = (t1, t2, centre, r)
    out = []

    def emit(p):
        if out and math.dist(out[-1][:2], p) < 1e-6:
            return
        s = out[-1][2] + math.dist(out[-1][:2], p) if out else 0.0
        out.append((p[0], p[1], s))

    def line(p, q):
        steps = max(1, math.ceil(math.dist(p, q) / step))
        for k in range(1, steps + 1):
            emit((p[0] + (q[0] - p[0]) * k / steps, p[1] + (q[1] - p[1]) * k / steps))

    def arc(t1, t2, centre, r):
        a1 = math.atan2(t1[1] - centre[1], t1[0] - centre[0])
        a2 = math.atan2(t2[1] - centre[1], t2[0] - centre[0])
        d = (a2 - a1 + math.pi) % (2 * math.pi) - math.pi
        steps = max(2, math.ceil(abs(d) * r / step), math.ceil(abs(d) / math.radians(6)))
        for k in range(1, steps + 1):
            a = a1 + d * k / steps
            emit((centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)))

    start = arcs[0][1] if closed and 0 in arcs else pts[0]
    emit(start)
    order = list(range(1, n)) + ([0] if closed else [])
    for i in order:
        b = pts[i]
        if i in arcs:
            t1, t2, centre, r = arcs[i]
            line(out[-1][:2], t1)
            arc(t1, t2, centre, r)
        else:
            line(out[-1][:2], b)
    if closed and 0 in arcs:
        pass  # ended at the first corner's arc end, where it began
    return out


def _unit(v):
    length = math.hypot(*v)
    return (v[0] / length, v[1] / length)


def road_path(road, step=4.0):
    """The road's centre line [(x, y, z, s)]: its own height profile for a climbing road, else the
    ground's height."""
    path = smooth_path(road.points, road.radius, step)
    if road.climb is None:
        return [(x, band_height(z), z, s) for x, z, s in path]
    length = path[-1][2]
    return [(x, climb_height(road.climb, s, length), z, s) for x, z, s in path]


EASE = 60.0  # metres over which a climbing road's grade builds up and dies away


def climb_height(climb, s, length):
    """Height at distance s of a road climbing from climb[0] to climb[1] over `length`: the grade
    grows evenly over the first EASE metres, holds, and dies away over the last EASE."""
    y0, y1 = climb
    grade = (y1 - y0) / (length - EASE)
    s = max(0.0, min(length, s))

    def rise(t):  # the integral of the grade up to t
        if t <= EASE:
            return grade * t * t / (2 * EASE)
        if t <= length - EASE:
            return grade * (EASE / 2 + (t - EASE))
        u = length - t
        return (y1 - y0) - grade * u * u / (2 * EASE)
    return y0 + rise(s)


def max_grade(road):
    path = road_path(road, 2.0)
    return max(abs(b[1] - a[1]) / max(1e-9, b[3] - a[3]) for a, b in zip(path, path[1:]))


def rail_waypoints(line_name, spacing=10.0):
    """Points (x, y, z) along that rail line's centre line at the rail top, from its first end to
    its last, no further apart than `spacing`: the path the train's mover follows."""
    line = RAIL_LINES_BY_NAME[line_name]
    out = []
    for (x0, z0), (x1, z1) in zip(line.points, line.points[1:]):
        steps = max(1, math.ceil(math.dist((x0, z0), (x1, z1)) / spacing))
        for k in range(0 if not out else 1, steps + 1):
            t = k / steps
            out.append((x0 + (x1 - x0) * t, RAIL, z0 + (z1 - z0) * t))
    return out


def rail_z(line_name, x):
    """The centre line's z at x on that (straight) line."""
    (x0, z0), (x1, z1) = RAIL_LINES_BY_NAME[line_name].points
    return z0 + (z1 - z0) * (x - x0) / (x1 - x0)


def road_loops(lane_offset=2.5, step=8.0):
    """Traffic's loops: name -> [(x, y, z)] on the right-hand lane, `lane_offset` metres right of
    the centre line, about `step` metres apart."""
    loops = {}
    for name, corners in TRAFFIC_LOOPS.items():
        path = smooth_path(corners, 18.0, step, closed=True)
        pts = []
        for i, (x, z, _) in enumerate(path):
            a = path[i - 1]
            b = path[(i + 1) % len(path)]
            dx, dz = _unit((b[0] - a[0], b[1] - a[1]))
            # right of the direction of travel (x east, z north): (dz, -dx)
            px, pz = x + dz * lane_offset, z - dx * lane_offset
            pts.append((round(px, 3), band_height(pz), round(pz, 3)))
        loops[name] = pts[:-1] if math.dist(pts[0][::2], pts[-1][::2]) < 0.5 else pts
    return loops


# ---- the height of the ground ----

def _terrace_distance(x, z):
    x0, x1, z0, z1 = TERRACE_AREA
    return math.hypot(max(0.0, x0 - x, x - x1), max(0.0, z0 - z, z - z1))


def _natural_hills(x, z):
    """The hills before the roads are cut in: the terrace, the slopes falling south and west of
    it, the hills rising behind it (north and east), a little swell."""
    x0, x1, z0, z1 = TERRACE_AREA
    fall = math.hypot(max(0.0, x0 - x), max(0.0, z0 - z))
    behind = 0.45 * max(0.0, z - z1) + 0.45 * max(0.0, x - x1)
    h = TERRACE - 0.42 * fall + behind
    if _terrace_distance(x, z) > 0:
        h += 4.0 * math.sin(x / 41.0) * math.cos(z / 57.0) * min(1.0, _terrace_distance(x, z) / 40.0)
    return max(band_height(z), h)


def _point_segment(px, pz, ax, az, bx, bz):
    """(distance, t) of the point from the segment a-b, t along it 0..1."""
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length2))
    return math.hypot(px - (ax + dx * t), pz - (az + dz * t)), t


_climbing_paths = None


def _climbing():
    global _climbing_paths
    if _climbing_paths is None:
        _climbing_paths = [(r, road_path(r, 4.0)) for r in ROADS if r.climb is not None]
    return _climbing_paths


ROAD_BENCH = 15.0   # metres of level shoulder each side of a climbing road before its slopes
ROAD_SINK = 0.3     # the ground under a climbing road's deck


def nearest_on_path(path, x, z):
    """(distance, height, s) of the nearest point of a path [(x, y, z, s)] to (x, z)."""
    best = (float("inf"), 0.0, 0.0)
    for a, b in zip(path, path[1:]):
        if abs(x - a[0]) > best[0] + 10 and abs(x - b[0]) > best[0] + 10:
            continue
        d, t = _point_segment(x, z, a[0], a[2], b[0], b[2])
        if d < best[0]:
            best = (d, a[1] + (b[1] - a[1]) * t, a[3] + (b[3] - a[3]) * t)
    return best


def hill_height(x, z):
    """The hills with the climbing roads cut into them or carried on fills: level with the road
    (a little under its deck) across the road and its shoulders, then sloping 1 in 2 to the
    natural ground."""
    h = _natural_hills(x, z)
    for road, path in _climbing():
        d, y, s = nearest_on_path(path, x, z)
        reach = d - road.width / 2 - ROAD_BENCH
        # Where the road meets level ground at its ends the ground is its deck.
        sink = ROAD_SINK * min(1.0, max(0.0, y - band_height(z)) / 0.5, (path[-1][3] - s) / 10.0)
        deck = y - sink
        if reach <= 0:
            h = deck
        else:
            h = max(deck - reach * 0.5, min(deck + reach * 0.5, h))
    return h


def quarry_height(x, z):
    r = math.dist((x, z), QUARRY_CENTRE)
    if r <= QUARRY_FLOOR_RADIUS:
        return QUARRY_FLOOR
    if r >= QUARRY_RIM_RADIUS:
        return band_height(z)
    t = (r - QUARRY_FLOOR_RADIUS) / (QUARRY_RIM_RADIUS - QUARRY_FLOOR_RADIUS)
    # benches: the wall climbs in four steps, each steep then nearly level
    bench = math.floor(t * 4)
    frac = t * 4 - bench
    t = (bench + min(1.0, frac * 1.6)) / 4
    return QUARRY_FLOOR + (band_height(z) - QUARRY_FLOOR) * t


def _inside(area, x, z):
    x0, x1, z0, z1 = area
    return x0 <= x <= x1 and z0 <= z <= z1


def ground_height(x, z):
    """The height of the land at (x, z), before the railway's embankment and the breakwater."""
    if _inside(HILL_PATCH, x, z):
        return hill_height(x, z)
    if _inside(QUARRY_PATCH, x, z):
        return quarry_height(x, z)
    return band_height(z)
