"""Triangle meshes of the mission world, made from the map in world_map.py.

`collider()` is the world's one static collider (ground, climbing road, embankments, bridge,
breakwater, fences, buildings) as vertices and triangles; `drawn_meshes()` the meshes the world is
drawn with, by model name (tools/artgen writes them to content/models/): the ground in tiles and
what lies and stands on it in finer cells, each a batch of all its kinds of static geometry, so
that a view draws a few hundred batches at most and leaves out those it cannot see.

Winding: a triangle's corners run clockwise seen from its front (our frame is left-handed:
x east, y up, z north).
"""

import math

import world_map as wm
from places import RAIL

# ---- colours ----
GRASS = (0.36, 0.52, 0.28)
GRASS_DRY = (0.52, 0.56, 0.32)
ROCK = (0.50, 0.46, 0.42)
SAND = (0.80, 0.74, 0.56)
QUARRY_SAND = (0.72, 0.62, 0.46)
CONCRETE = (0.62, 0.62, 0.60)
ASPHALT = (0.20, 0.20, 0.22)
MARKING = (0.93, 0.93, 0.90)
YELLOW_LINE = (0.95, 0.78, 0.15)
KERB = (0.72, 0.72, 0.70)
EARTH = (0.50, 0.42, 0.32)
BALLAST = (0.45, 0.43, 0.40)
SLEEPER = (0.32, 0.24, 0.16)
STEEL = (0.55, 0.56, 0.60)
WATER = (0.12, 0.34, 0.52)
WATER_DEEP = (0.08, 0.24, 0.42)
GUARD = (0.80, 0.80, 0.82)
FENCE = (0.42, 0.44, 0.46)

FACADE_PLAIN = (0.03, 0.03)   # where a facade texture shows plain wall: what a roof is given


class Mesh:
    """Vertices with colours, normals, materials and texture coordinates, and triangles; faces are
    added by their corners. A vertex takes the material in force when it is made (`using`); its
    texture coordinate is given, or (None) projected along its normal when the mesh is written.

    `undersides`: boxes get their bottoms and cones their bases. What is drawn needs them, because
    the renderer leaves out the faces turned away from the viewer (a bridge deck seen from below
    would be open); the collider does without (its contacts stay as they are)."""

    undersides = False

    def __init__(self):
        self.positions = []
        self.colours = []
        self.normals = []
        self.uvs = []
        self.materials = []
        self.triangles = []
        self.material = "plain"

    def using(self, material):
        """`with mesh.using("asphalt"):` the vertices made inside get that material."""
        mesh = self

        class _Using:
            def __enter__(self):
                self.before, mesh.material = mesh.material, material

            def __exit__(self, *_):
                mesh.material = self.before
        return _Using()

    def vertex(self, p, colour, normal=(0.0, 1.0, 0.0), uv=None):
        self.positions.append(tuple(float(c) for c in p))
        self.colours.append(colour)
        self.normals.append(normal)
        self.uvs.append(uv)
        self.materials.append(self.material)
        return len(self.positions) - 1

    def face(self, corners, colour, uvs=None):
        """A flat polygon (3 or more corners, clockwise seen from the front), its own normal."""
        n = _normal(corners[0], corners[1], corners[2])
        ids = [self.vertex(c, colour, n, uvs[k] if uvs else None) for k, c in enumerate(corners)]
        for k in range(1, len(ids) - 1):
            self.triangles.append((ids[0], ids[k], ids[k + 1]))

    def both_sides(self, corners, colour):
        self.face(corners, colour)
        self.face(list(reversed(corners)), colour)

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.colours += other.colours
        self.normals += other.normals
        self.uvs += other.uvs
        self.materials += other.materials
        self.triangles += [(a + base, b + base, c + base) for a, b, c in other.triangles]

    # -- solids --

    def box(self, centre, size, colour, heading=0.0, top_colour=None, facade=None):
        """A box standing on its base: centre (x, y of its base, z), size (w, h, d), turned by
        heading (degrees, 0 along +z) about y. `facade` (cell width, cell height): the walls'
        texture coordinates count cells from each wall's lower left corner, and the top takes
        the texture's corner (a facade texture's plain wall)."""
        w, h, d = size
        x, y, z = centre
        c = [_turn((sx * w / 2, sz * d / 2), heading) for sx, sz in ((-1, -1), (-1, 1), (1, 1), (1, -1))]
        bottom = [(x + p[0], y, z + p[1]) for p in c]
        top = [(x + p[0], y + h, z + p[1]) for p in c]
        self.face(top, top_colour or colour, [FACADE_PLAIN] * 4 if facade else None)
        if self.undersides:
            self.face(list(reversed(bottom)), colour, [FACADE_PLAIN] * 4 if facade else None)
        for i in range(4):
            j = (i + 1) % 4
            uvs = None
            if facade:
                cw, ch = facade
                # whole cells across the wall, so no window is cut at a corner
                across = max(1, round(math.dist(bottom[i], bottom[j]) / cw))
                uvs = [(0, 0), (0, h / ch), (across, h / ch), (across, 0)]
            self.face([bottom[j], top[j], top[i], bottom[i]], colour, uvs)

    def cylinder(self, centre, radius, height, colour, segments=16, top_colour=None):
        x, y, z = centre
        ring = [(x + radius * math.sin(2 * math.pi * k / segments), z + radius * math.cos(2 * math.pi * k / segments))
                for k in range(segments)]
        top_ids = []
        n_top = (0.0, 1.0, 0.0)
        centre_id = self.vertex((x, y + height, z), top_colour or colour, n_top)
        for px, pz in ring:
            top_ids.append(self.vertex((px, y + height, pz), top_colour or colour, n_top))
        for k in range(segments):
            self.triangles.append((centre_id, top_ids[k], top_ids[(k + 1) % segments]))
        # the wall with smooth normals
        lo, hi = [], []
        for px, pz in ring:
            n = ((px - x) / radius, 0.0, (pz - z) / radius)
            lo.append(self.vertex((px, y, pz), colour, n))
            hi.append(self.vertex((px, y + height, pz), colour, n))
        for k in range(segments):
            j = (k + 1) % segments
            self.triangles.append((lo[j], hi[j], hi[k]))
            self.triangles.append((lo[j], hi[k], lo[k]))

    def cone(self, centre, radius, height, colour, segments=8):
        x, y, z = centre
        apex = (x, y + height, z)
        for k in range(segments):
            a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
            p0 = (x + radius * math.sin(a0), y, z + radius * math.cos(a0))
            p1 = (x + radius * math.sin(a1), y, z + radius * math.cos(a1))
            self.face([p1, apex, p0], colour)
        if self.undersides:
            self.face([(x + radius * math.sin(2 * math.pi * k / segments), y, z + radius * math.cos(2 * math.pi * k / segments))
                       for k in reversed(range(segments))], colour)

    def frustum(self, top, bottom, colour, top_colour=None, sides=(True, True, True, True), skip_top=False):
        """A solid from its top quad to its bottom quad (each four corners (x, y, z) in the same
        order, clockwise seen from above); `skip_top` leaves the top to the caller."""
        if not skip_top:
            self.face(top, top_colour or colour)
        for i in range(4):
            if sides[i]:
                j = (i + 1) % 4
                self.face([bottom[j], top[j], top[i], bottom[i]], colour)

    def ribbon(self, left, right, colour, uv=None):
        """A strip between two polylines (left and right edges, seen along the direction of
        travel), facing up, its corners shared along it. `uv` (u on the left, u on the right,
        metres of one texture repeat along it) maps a texture across and along the strip."""
        ids = []
        along = 0.0
        for k, (a, b) in enumerate(zip(left, right)):
            p, q = left[max(0, k - 1)], left[min(len(left) - 1, k + 1)]
            n = _normal(a, (a[0] + q[0] - p[0], a[1] + q[1] - p[1], a[2] + q[2] - p[2]), b)
            if k:
                mid0 = [(u + v) / 2 for u, v in zip(left[k - 1], right[k - 1])]
                mid1 = [(u + v) / 2 for u, v in zip(a, b)]
                along += math.dist(mid0, mid1)
            ua, ub = ((uv[0], along / uv[2]), (uv[1], along / uv[2])) if uv else (None, None)
            ids.append((self.vertex(a, colour, n, ua), self.vertex(b, colour, n, ub)))
        for (a0, b0), (a1, b1) in zip(ids, ids[1:]):
            self.triangles += [(a0, a1, b1), (a0, b1, b0)]

    def wall(self, path, height, colour):
        """An upright wall of `height` along a polyline of points (x, y, z), seen from both sides."""
        for side in (1, -1):
            ids = []
            for k, a in enumerate(path):
                p, q = path[max(0, k - 1)], path[min(len(path) - 1, k + 1)]
                dx, dz = q[0] - p[0], q[2] - p[2]
                length = math.hypot(dx, dz) or 1.0
                n = (side * dz / length, 0.0, -side * dx / length)
                ids.append((self.vertex(a, colour, n), self.vertex((a[0], a[1] + height, a[2]), colour, n)))
            for (lo0, hi0), (lo1, hi1) in zip(ids, ids[1:]):
                if side > 0:
                    self.triangles += [(lo0, hi0, hi1), (lo0, hi1, lo1)]
                else:
                    self.triangles += [(lo0, hi1, hi0), (lo0, lo1, hi1)]

    # -- output --

    def obj_text(self, name, materials, source="tools/scenebuild/world_map.py", colours=True):
        """OBJ text naming the material library beside the models (content/models/materials.mtl):
        positions (with their colours when `colours`), texture coordinates (given, or projected
        along each corner's main axis at the material's `uv_metres`), normals, and the faces by
        material. `materials`: name -> an object with `uv_metres`."""
        depth = name.count("/")
        lines = [f"# {name}: generated by tools/artgen from {source}", f"mtllib {'../' * depth}materials.mtl",
                 f"o {name}"]
        for p, c in zip(self.positions, self.colours):
            if colours:
                lines.append("v %s %s %s %.3f %.3f %.3f" % (_num(p[0]), _num(p[1]), _num(p[2]), c[0], c[1], c[2]))
            else:
                lines.append("v %s %s %s" % (_num(p[0]), _num(p[1]), _num(p[2])))
        for p, n, uv, m in zip(self.positions, self.normals, self.uvs, self.materials):
            if uv is None:
                axis = max(range(3), key=lambda i: abs(n[i]))
                u, v = [p[i] / materials[m].uv_metres for i in range(3) if i != axis]
            else:
                u, v = uv
            lines.append("vt %s %s" % (_num(u), _num(v)))
        for n in self.normals:
            lines.append("vn %.3f %.3f %.3f" % n)
        by_material = {}
        for tri in self.triangles:
            by_material.setdefault(self.materials[tri[0]], []).append(tri)
        for material in sorted(by_material):
            lines.append(f"usemtl {material}")
            for a, b, c in by_material[material]:
                lines.append(f"f {a + 1}/{a + 1}/{a + 1} {b + 1}/{b + 1}/{b + 1} {c + 1}/{c + 1}/{c + 1}")
        return "\n".join(lines) + "\n"


def _num(v):
    text = "%.3f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def _normal(a, b, c):
    u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return (n[0] / length, n[1] / length, n[2] / length)


def _turn(p, heading):
    """(x, z) turned by heading degrees about y (0 keeps +z forward, 90 turns +z to +x)."""
    a = math.radians(heading)
    return (p[0] * math.cos(a) + p[1] * math.sin(a), -p[0] * math.sin(a) + p[1] * math.cos(a))


# ---- the ground ----

def _grid(area, height, colour_of, step=wm.GRID_STEP):
    """A height grid over area (x0, x1, z0, z1) at `step`, with smooth normals."""
    x0, x1, z0, z1 = area
    nx, nz = round((x1 - x0) / step), round((z1 - z0) / step)
    hs = [[height(x0 + i * step, z0 + j * step) for j in range(nz + 1)] for i in range(nx + 1)]
    mesh = Mesh()
    ids = {}
    for i in range(nx + 1):
        for j in range(nz + 1):
            x, z = x0 + i * step, z0 + j * step
            dx = (hs[min(i + 1, nx)][j] - hs[max(i - 1, 0)][j]) / (step * (min(i + 1, nx) - max(i - 1, 0)))
            dz = (hs[i][min(j + 1, nz)] - hs[i][max(j - 1, 0)]) / (step * (min(j + 1, nz) - max(j - 1, 0)))
            length = math.sqrt(dx * dx + dz * dz + 1)
            n = (-dx / length, 1 / length, -dz / length)
            colour, mesh.material = colour_of(x, hs[i][j], z, 1 / length)
            ids[i, j] = mesh.vertex((x, hs[i][j], z), colour, n)
    for i in range(nx):
        for j in range(nz):
            a, b, c, d = ids[i, j], ids[i, j + 1], ids[i + 1, j + 1], ids[i + 1, j]
            mesh.triangles += [(a, b, c), (a, c, d)]
    return mesh


def _ground_colour(x, y, z, flatness):
    """The ground's (colour, material) at a point."""
    if wm._inside(wm.TERRACE_AREA, x, z) and abs(y - wm.TERRACE) < 0.01:
        return CONCRETE, "concrete"
    if flatness < 0.9:
        return ROCK, "plain"
    if x < wm.COAST_X + 40:
        return SAND, "sand"
    wobble = 0.5 + 0.5 * math.sin(x / 23.0) * math.sin(z / 31.0)
    return tuple(g + (d - g) * wobble * 0.5 for g, d in zip(GRASS, GRASS_DRY)), "grass"


def _quarry_colour(x, y, z, flatness):
    """The quarry's (colour, material): sand on its benches and floor, rock on its faces."""
    if y >= wm.band_height(z) - 0.5:
        return _ground_colour(x, y, z, flatness)
    return (QUARRY_SAND, "sand") if flatness >= 0.9 else (ROCK, "plain")


def _plain_cells():
    """The plain outside the modelled patches as large quads; exact, since the plain's height
    changes only with z, evenly inside each band."""
    xs = sorted({wm.WEST, wm.EAST, *wm.HILL_PATCH[:2], *wm.QUARRY_PATCH[:2]})
    zs = sorted({wm.SOUTH, wm.NORTH, wm.BAND_SOUTH, wm.BAND_NORTH, *wm.HILL_PATCH[2:], *wm.QUARRY_PATCH[2:]})
    for x0, x1 in zip(xs, xs[1:]):
        for z0, z1 in zip(zs, zs[1:]):
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            if wm._inside(wm.HILL_PATCH, cx, cz) or wm._inside(wm.QUARRY_PATCH, cx, cz):
                continue
            yield x0, x1, z0, z1


def ground_mesh(drawn):
    mesh = Mesh()
    for x0, x1, z0, z1 in _plain_cells():
        # Drawn cells are split further so the grass's shading varies across the plain.
        step = 100.0 if drawn else max(x1 - x0, z1 - z0)
        nx, nz = max(1, math.ceil((x1 - x0) / step)), max(1, math.ceil((z1 - z0) / step))
        for i in range(nx):
            for j in range(nz):
                a0, a1 = x0 + (x1 - x0) * i / nx, x0 + (x1 - x0) * (i + 1) / nx
                b0, b1 = z0 + (z1 - z0) * j / nz, z0 + (z1 - z0) * (j + 1) / nz
                corners = [(a0, wm.band_height(b0), b0), (a0, wm.band_height(b1), b1),
                           (a1, wm.band_height(b1), b1), (a1, wm.band_height(b0), b0)]
                colour, mesh.material = _ground_colour((a0 + a1) / 2, corners[0][1], (b0 + b1) / 2, 1.0)
                mesh.face(corners, colour)
    # The collider's grid is coarser: what stands on the hills stands on the terrace, whole cells
    # of which are level, and the climbing road has a collider of its own.
    step = wm.GRID_STEP if drawn else wm.COLLIDER_GRID_STEP
    mesh.extend(_grid(wm.HILL_PATCH, wm.hill_height, _ground_colour, step))
    mesh.extend(_grid(wm.QUARRY_PATCH, wm.quarry_height,
                      lambda x, y, z, f: _quarry_colour(x, y, z, f), step))
    if drawn:
        # the quay wall down to the sea floor
        mesh.material = "concrete"
        mesh.face([(wm.COAST_X, wm.SEA_FLOOR, wm.SOUTH), (wm.COAST_X, wm.SEA_FLOOR, wm.NORTH),
                   (wm.COAST_X, wm.band_height(wm.NORTH), wm.NORTH), (wm.COAST_X, wm.band_height(wm.SOUTH), wm.SOUTH)],
                  CONCRETE)
    return mesh


# ---- roads ----

ROAD_LIFT = 0.05   # a road on the ground is drawn this far above it
# The asphalt texture: bare asphalt across u 0..ASPHALT_U, worn paint across PAINT_U; one repeat
# every ROAD_REPEAT metres along the road.
ASPHALT_U = 0.75
PAINT_U = (0.82, 0.93)
ROAD_REPEAT = 16.0


def _offset(path, side):
    """The polyline `side` metres left (negative) or right of a path [(x, y, z, s)]."""
    out = []
    for i, (x, y, z, _) in enumerate(path):
        a, b = path[max(0, i - 1)], path[min(len(path) - 1, i + 1)]
        dx, dz = b[0] - a[0], b[2] - a[2]
        length = math.hypot(dx, dz) or 1.0
        out.append((x + dz / length * side, y, z - dx / length * side))
    return out


def _lift(points, dy):
    return [(x, y + dy, z) for x, y, z in points]


def _near_other_road(road, x, z, margin):
    for other in wm.ROADS:
        if other is road:
            continue
        for a, b in zip(other.points, other.points[1:]):
            d, _ = wm._point_segment(x, z, a[0], a[1], b[0], b[1])
            if d < other.width / 2 + margin:
                return True
    return False


def _at_distance(path, s):
    """The point (x, y, z, s) of a path at distance s along it."""
    lo, hi = 0, len(path) - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if path[mid][3] <= s:
            lo = mid
        else:
            hi = mid
    a, b = path[lo], path[hi]
    t = 0.0 if b[3] == a[3] else max(0.0, min(1.0, (s - a[3]) / (b[3] - a[3])))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3)) + (s,)


def _dashes(mesh, road, path, side, colour, dash=3.0, gap=9.0, width=0.15, lift=0.012):
    """Lane markings `side` metres from the centre: dashes (gap 0: a solid line), left out across
    the other roads' junctions."""
    line = [(x, y + lift, z, s) for (x, y, z), (_, _, _, s) in zip(_offset(path, side), path)]
    length = line[-1][3]
    if gap > 0:
        pieces = [(s, s + dash) for s in _frange(gap / 2, length - dash, dash + gap)]
    else:
        pieces = [(0.0, length)]
    for s0, s1 in pieces:
        inner = [p for p in line if s0 < p[3] < s1]
        run = [_at_distance(line, s0)] + inner + [_at_distance(line, s1)]
        # split where the line crosses a junction
        kept = [p for p in run if not _near_other_road(road, p[0], p[2], 1.0)]
        segments, current = [], []
        for p in run:
            if p in kept:
                current.append(p)
            elif current:
                segments.append(current)
                current = []
        if current:
            segments.append(current)
        for seg in segments:
            if len(seg) >= 2:
                mesh.ribbon(_offset(seg, -width / 2), _offset(seg, width / 2), colour, (*PAINT_U, ROAD_REPEAT))


def _frange(start, stop, step):
    v = start
    while v <= stop:
        yield v
        v += step


def roads_mesh():
    mesh = Mesh()
    for index, road in enumerate(wm.ROADS):
        path = wm.road_path(road, 10.0 if road.climb is None else 4.0)
        lift = ROAD_LIFT + 0.004 * index if road.climb is None else 0.0
        centre = [(x, y + lift, z, s) for x, y, z, s in path]
        half = road.width / 2
        mesh.material = "asphalt"
        mesh.ribbon(_offset(centre, -half), _offset(centre, half), ASPHALT, (0.0, ASPHALT_U, ROAD_REPEAT))
        if road.lanes >= 4:
            _dashes(mesh, road, centre, -0.2, YELLOW_LINE, gap=0)
            _dashes(mesh, road, centre, 0.2, YELLOW_LINE, gap=0)
            _dashes(mesh, road, centre, -half / 2, MARKING)
            _dashes(mesh, road, centre, half / 2, MARKING)
        else:
            _dashes(mesh, road, centre, 0.0, MARKING)
        if not road.city:
            _dashes(mesh, road, centre, -half + 0.4, MARKING, gap=0)
            _dashes(mesh, road, centre, half - 0.4, MARKING, gap=0)
        mesh.material = "concrete"
        if road.city:
            # kerbs between the junctions, a pavement behind them
            a, b = road.points[0], road.points[-1]
            length = math.dist(a, b)
            ux, uz = (b[0] - a[0]) / length, (b[1] - a[1]) / length
            y = wm.band_height(a[1]) + 0.15
            for side in (-1, 1):
                px, pz = uz * side, -ux * side
                s0, s1 = half + 1.0, length - half - 1.0
                # the cross streets' kerbs stop where this street's begin
                inner = [(a[0] + ux * s + px * half, y, a[1] + uz * s + pz * half) for s in (s0, s1)]
                outer = [(a[0] + ux * s + px * (half + 3), y, a[1] + uz * s + pz * (half + 3)) for s in (s0, s1)]
                mesh.ribbon(inner, outer, KERB) if side > 0 else mesh.ribbon(outer, inner, KERB)
                mesh.wall([(x, y - 0.2, z) for x, _, z in inner], 0.2, KERB)
        if road.climb is not None:
            mesh.material = "plain"
            for side in (-1, 1):
                rail = _offset(centre, side * (half + 0.4))
                mesh.wall([(x, y + 0.5, z) for x, y, z in rail], 0.35, GUARD)
                for x, y, z in rail[::3]:
                    mesh.box((x, y, z), (0.12, 0.85, 0.12), STEEL)
            # the deck's edges, down to the ground under it
            mesh.material = "concrete"
            for side in (-1, 1):
                edge = _offset(centre, side * half)
                mesh.wall([(x, y - 1.0, z) for x, y, z in edge], 1.0, CONCRETE)
    return mesh


def climbing_road_collider():
    mesh = Mesh()
    for road in wm.ROADS:
        if road.climb is None:
            continue
        path = wm.road_path(road, 4.0)
        half = road.width / 2
        mesh.ribbon(_offset(path, -half - 1), _offset(path, half + 1), ASPHALT)
        for side in (-1, 1):
            rail = _offset(path, side * (half + 0.6))
            for a, b in zip(rail, rail[1:]):
                mesh.face([a, (a[0], a[1] + 1.2, a[2]), (b[0], b[1] + 1.2, b[2]), b], GUARD)
    return mesh


# ---- the railway ----

def _embankment(mesh, e, top_y, drawn):
    x0, x1, z0, z1 = e.x0, e.x1, e.z0, e.z1
    h = top_y - (wm.PLAIN - 0.5)
    run = h * wm.EMBANKMENT_SLOPE
    w = 0 if e.west == "wall" else run
    east = 0 if e.east == "wall" else run
    top = [(x0, top_y, z0), (x0, top_y, z1), (x1, top_y, z1), (x1, top_y, z0)]
    y = wm.PLAIN - 0.5
    bottom = [(x0 - w, y, z0 - run), (x0 - w, y, z1 + run), (x1 + east, y, z1 + run), (x1 + east, y, z0 - run)]
    mesh.face(top, BALLAST)
    with mesh.using("grass"):
        mesh.frustum(top, bottom, GRASS if drawn else EARTH, skip_top=True)


def railway_mesh():
    mesh = Mesh()
    for e in wm.EMBANKMENTS:
        _embankment(mesh, e, RAIL - 0.35, True)
    x0, x1, z0, z1, deck = wm.RAIL_BRIDGE
    with mesh.using("concrete"):
        mesh.box(((x0 + x1) / 2, RAIL - 0.35 - deck, (z0 + z1) / 2), (x1 - x0, deck, z1 - z0), CONCRETE)
        for x in (x0 + 1, x1 - 1):
            mesh.box((x, wm.PLAIN, (z0 + z1) / 2), (1.5, RAIL - 0.35 - deck - wm.PLAIN, z1 - z0 - 1), CONCRETE)
    for line in wm.RAIL_LINES:
        (ax, az), (bx, bz) = line.points[0], line.points[-1]
        length = math.dist((ax, az), (bx, bz))
        heading = math.degrees(math.atan2(bx - ax, bz - az))
        dx, dz = (bx - ax) / length, (bz - az) / length
        # ballast bed, then sleepers every metre, then the two rails
        path = [(ax, RAIL - 0.35, az, 0.0), (bx, RAIL - 0.35, bz, length)]
        mesh.ribbon(_lift(_offset(path, -1.8), 0.25), _lift(_offset(path, 1.8), 0.25), BALLAST)
        for side in (-1, 1):
            a, b = _offset(path, side * 1.8), _offset(path, side * 2.6)
            top, low = _lift(a, 0.25), b
            mesh.ribbon(top, low, BALLAST) if side > 0 else mesh.ribbon(low, top, BALLAST)
        n = int(length / 1.2)
        for k in range(n + 1):
            s = k * length / n
            x, z = ax + dx * s, az + dz * s
            c = [_turn(p, heading + 90) for p in ((-1.3, -0.13), (-1.3, 0.13), (1.3, 0.13), (1.3, -0.13))]
            mesh.face([(x + p[0], RAIL - 0.05, z + p[1]) for p in c], SLEEPER)
        for side in (-1, 1):
            off = side * wm.GAUGE / 2
            rail_path = _offset(path, off)
            for (px, _, pz), (qx, _, qz) in zip(rail_path, rail_path[1:]):
                cx, cz = (px + qx) / 2, (pz + qz) / 2
                mesh.box((cx, RAIL - 0.15, cz), (0.08, 0.15, length), STEEL, heading, top_colour=(0.75, 0.76, 0.80))
        for x, z in line.points:
            mesh.box((x, RAIL, z), (3.0, 1.2, 0.6), (0.75, 0.15, 0.12), heading)   # buffer stops
    return mesh


def railway_collider():
    mesh = Mesh()
    for e in wm.EMBANKMENTS:
        _embankment(mesh, e, RAIL, False)
    x0, x1, z0, z1, deck = wm.RAIL_BRIDGE
    mesh.box(((x0 + x1) / 2, RAIL - deck, (z0 + z1) / 2), (x1 - x0, deck, z1 - z0), CONCRETE)
    for line in wm.RAIL_LINES:
        heading = math.degrees(math.atan2(line.points[-1][0] - line.points[0][0], line.points[-1][1] - line.points[0][1]))
        for x, z in line.points:
            mesh.box((x, RAIL, z), (3.0, 1.2, 0.6), STEEL, heading)
    return mesh


# ---- the port and the sea ----

def breakwater_mesh():
    mesh = Mesh()
    for x0, x1, z0, z1, y0, y1 in wm.BREAKWATER:
        top = [(x0, y0, z0), (x0, y0, z1), (x1, y1, z1), (x1, y1, z0)]
        bottom = [(x, wm.SEA_FLOOR, z) for x, _, z in top]
        with mesh.using("concrete"):
            mesh.face(top, CONCRETE)
        mesh.frustum(top, bottom, ROCK, sides=(True, True, True, True), top_colour=None, skip_top=True)
    return mesh


def sea_mesh():
    """The sea: near the coast a grid whose colour swells in long bands (waves catching the light),
    a pale line of surf along the quay wall, the open sea beyond; the sandy floor under it."""
    mesh = Mesh()
    mesh.material = "water"
    far = 4000.0
    near_x0, step = wm.COAST_X - 800, 40.0
    z0, z1 = wm.SOUTH - 200, wm.NORTH + 200
    nx, nz = round((wm.COAST_X - near_x0) / step), round((z1 - z0) / step)
    ids = {}
    for i in range(nx + 1):
        for j in range(nz + 1):
            x, z = near_x0 + i * step, z0 + j * step
            swell = 0.5 + 0.5 * math.sin(x / 23.0 + z / 61.0) * math.cos(z / 37.0 - x / 90.0)
            depth = min(1.0, (wm.COAST_X - x) / 800)
            colour = tuple(a + (b - a) * depth + 0.10 * (swell - 0.5) for a, b in zip(WATER, WATER_DEEP))
            ids[i, j] = mesh.vertex((x, wm.WATER_LEVEL, z), colour)
    for i in range(nx):
        for j in range(nz):
            a, b, c, d = ids[i, j], ids[i, j + 1], ids[i + 1, j + 1], ids[i + 1, j]
            mesh.triangles += [(a, b, c), (a, c, d)]
    mesh.face([(wm.COAST_X - 6, wm.WATER_LEVEL + 0.02, z0), (wm.COAST_X - 6, wm.WATER_LEVEL + 0.02, z1),
               (wm.COAST_X, wm.WATER_LEVEL + 0.02, z1), (wm.COAST_X, wm.WATER_LEVEL + 0.02, z0)], (0.80, 0.88, 0.92))
    for a0, a1, b0, b1 in ((wm.COAST_X - far, near_x0, wm.SOUTH - far, wm.NORTH + far),
                           (near_x0, wm.COAST_X, wm.SOUTH - far, z0), (near_x0, wm.COAST_X, z1, wm.NORTH + far)):
        mesh.face([(a0, wm.WATER_LEVEL, b0), (a0, wm.WATER_LEVEL, b1), (a1, wm.WATER_LEVEL, b1),
                   (a1, wm.WATER_LEVEL, b0)], WATER_DEEP)
    mesh.material = "sand"
    mesh.face([(near_x0, wm.SEA_FLOOR, wm.SOUTH), (near_x0, wm.SEA_FLOOR, wm.NORTH),
               (wm.COAST_X, wm.SEA_FLOOR, wm.NORTH), (wm.COAST_X, wm.SEA_FLOOR, wm.SOUTH)], SAND)
    return mesh


# ---- fences ----

def _fence_path(points, step=10.0):
    out = []
    for a, b in zip(points, points[1:]):
        n = max(1, math.ceil(math.dist(a, b) / step))
        for k in range(n + (1 if b == points[-1] else 0)):
            x, z = a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n
            out.append((x, _fence_ground(x, z), z))
    return out


def _fence_ground(x, z):
    for x0, x1, z0, z1, y0, y1 in wm.BREAKWATER:
        if x0 - 0.01 <= x <= x1 + 0.01 and z0 - 0.01 <= z <= z1 + 0.01:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return wm.ground_height(x, z)


def fences_mesh(drawn):
    mesh = Mesh()
    for points in wm.fences():
        path = _fence_path(points, 10.0 if drawn else 40.0)
        if drawn:
            mesh.wall(_lift(path, 0.9), 0.3, GUARD)
            for x, y, z in path[::4]:
                mesh.box((x, y, z), (0.15, 1.3, 0.15), FENCE)
        else:
            # one face does: the collider's triangles stop things from either side
            path = _lift(path, -1.0)
            for a, b in zip(path, path[1:]):
                mesh.face([a, (a[0], a[1] + 3.0, a[2]), (b[0], b[1] + 3.0, b[2]), b], FENCE)
    return mesh


# ---- what stands where ----

def props_mesh(drawn):
    import world_props
    mesh = Mesh()
    for prop in wm.PROPS:
        world_props.build(mesh, prop, drawn)
    if drawn:
        world_props.trees(mesh)
    return mesh


# ---- all together ----

def collider():
    """The world's static collider: (vertices [(x, y, z)], triangles [i, j, k, ...])."""
    mesh = Mesh()
    for part in (ground_mesh(False), climbing_road_collider(), railway_collider(), breakwater_mesh(),
                 fences_mesh(False), props_mesh(False)):
        mesh.extend(part)
    # Share corners that fall on the same point, so the collider is one connected surface.
    index, vertices, triangles = {}, [], []
    for a, b, c in mesh.triangles:
        tri = []
        for v in (a, b, c):
            key = tuple(round(x, 3) for x in mesh.positions[v])
            if key not in index:
                index[key] = len(vertices)
                vertices.append(tuple(0.0 if x == 0 else x for x in key))
            tri.append(index[key])
        if len(set(tri)) == 3:
            triangles += tri
    return vertices, triangles


TILE = 200.0   # metres: the drawn ground is cut into tiles this size, so cameras skip what they cannot see
# What lies and stands on the ground (roads, railway, buildings, fences, trees) is cut finer and
# apart from it, so that a view leaves out the far things without the ground under them, and the
# ground is drawn after them: where they cover it, it is not shaded.
CELL = 100.0


def tile_of(x, z, size=TILE):
    return (math.floor((x - wm.WEST) / size), math.floor((z - wm.SOUTH) / size))


def tile_name(tile):
    return f"world/tile_{tile[0]}_{tile[1]}"


def cell_name(cell):
    return f"world/features_{cell[0]}_{cell[1]}"


def _cut(parts, size, name):
    """Model name -> Mesh of the parts' triangles, each in the square of that size its centre lies in."""
    cells = {}
    for part in parts:
        remap = {}
        for tri in part.triangles:
            cx = sum(part.positions[v][0] for v in tri) / 3
            cz = sum(part.positions[v][2] for v in tri) / 3
            cell = tile_of(cx, cz, size)
            mesh = cells.setdefault(cell, Mesh())
            ids = []
            for v in tri:
                key = (cell, v)
                if key not in remap:
                    mesh.material = part.materials[v]
                    remap[key] = mesh.vertex(part.positions[v], part.colours[v], part.normals[v], part.uvs[v])
                ids.append(remap[key])
            mesh.triangles.append(tuple(ids))
    return {name(c): cells[c] for c in sorted(cells)}


def drawn_meshes():
    """Model name -> Mesh of the world's drawn static geometry: the sea; every tile of the ground
    (the terrain) as one batch; and what lies and stands on it (roads, railway, breakwater, fences,
    buildings, props, trees) in cells of its own. A triangle goes to the tile or cell its centre
    lies in. Every solid is closed, undersides too: the renderer draws the faces towards the
    viewer alone."""
    Mesh.undersides = True
    try:
        meshes = _cut((ground_mesh(True),), TILE, tile_name)
        meshes.update(_cut((roads_mesh(), railway_mesh(), breakwater_mesh(), fences_mesh(True), props_mesh(True)),
                           CELL, cell_name))
        meshes["world/sea"] = sea_mesh()
    finally:
        Mesh.undersides = False
    return meshes
