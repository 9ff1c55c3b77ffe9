/*
 * Finds routes over the world's solid ground with Recast and Detour. Collider shapes are first
 * gathered as triangles in world space; prepare() lays a grid of tiles over them and marks the
 * triangles flat enough to walk on, but builds no tile. closestPoint() and findPath() then build
 * the tiles they need before they search, so the first query in a place costs more than later
 * ones. Navigation keeps one such mesh per agent kind name. Without a successful prepare() there
 * is no query object, and both searches return nothing.
 */
#include "platform/packages/navigation/nav_mesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "platform/core/log.h"
#include "platform/packages/navigation/nav_obstacle.h"
#include "platform/physics/collider.h"

namespace rr {

// ---- agent kinds ----

const NavAgentKind& NavAgentKind::walker() {
    // One instance lives for the whole run, so named() can hand out its address.
    static const NavAgentKind kind{"Walker", 0.4f, 1.8f, 45, 0.4f, 0.5f};
    return kind;
}

const NavAgentKind& NavAgentKind::truck() {
    // A tanker truck is 2.6 m wide: its centre keeps 2 m from any edge, and it takes the pads'
    // ramps (1 in 8) but no stairs.
    static const NavAgentKind kind{"Truck", 2.0f, 3.6f, 20, 0.5f, 1.0f};
    return kind;
}

const NavAgentKind* NavAgentKind::named(std::string_view name) {
    if (name == walker().name) return &walker();
    if (name == truck().name) return &truck();
    return nullptr;
}

// ---- geometry ----

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    // Each triangle brings its own three vertices; none are shared, so the indices simply count
    // up.
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// Corner i sits on the high side of x, y or z when its bit 0, 1 or 2 is set; the face table relies
// on that order.
void NavGeometry::addBox(const Vec3 (&c)[8]) {
    Vec3 centre{};
    for (const Vec3& v : c) centre += v * 0.125f;
    // Each face as four corners around it; the winding is fixed below so that every face looks
    // out of the box (the walkable test reads the up side of a triangle).
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        Vec3 a = c[f[0]], b = c[f[1]], d = c[f[2]], e = c[f[3]];
        Vec3 faceCentre = (a + b + d + e) * 0.25f;
        // Recast's triangle normal is (b - a) x (d - a).
        if (dot(cross(b - a, d - a), faceCentre - centre) < 0) std::swap(b, e);
        // After a swap the corners run a, e, d, b, still in order round the face, so the cut along
        // a-d holds either way. Testing the direction instead of trusting the table also covers
        // boxes mirrored by a negative scale.
        addTriangle(a, b, d);
        addTriangle(a, d, e);
    }
}

void NavGeometry::avoidBox(const Vec3 (&c)[8]) {
    Avoided a;
    // The floor's corners round the box: (-x,-z), (+x,-z), (+x,+z), (-x,+z).
    a.floor[0] = c[0], a.floor[1] = c[1], a.floor[2] = c[5], a.floor[3] = c[4];
    // The height range spans all eight corners, so a tilted box is covered from its lowest to its
    // highest point.
    a.minY = a.maxY = c[0].y;
    for (const Vec3& v : c) a.minY = std::min(a.minY, v.y), a.maxY = std::max(a.maxY, v.y);
    avoided.push_back(a);
}

// Takes a snapshot: colliders that appear or move later are not in the returned geometry.
NavGeometry NavGeometry::ofStaticColliders(const World& world) {
    NavGeometry g;
    for (Object* root : world.roots()) {
        // An obstacle's box counts even when it is a trigger or belongs to a body, since neither
        // is tested here. If it is also a solid static collider, the loop below adds its faces as
        // well.
        for (NavObstacle* obstacle : root->getComponentsInChildren<NavObstacle>()) {
            auto* box = obstacle->getComponent<BoxCollider>();
            if (!box || !obstacle->isActiveAndEnabled()) continue;
            const Transform& t = box->transform();
            Vec3 half = box->size() * 0.5f;
            Vec3 corners[8];
            for (int i = 0; i < 8; ++i) {
                // The bits of i pick the sides: i = 5 gives +x, -y, +z. addBox() and avoidBox()
                // both expect this order.
                Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
                corners[i] = t.transformPoint(box->center() + local);
            }
            g.avoidBox(corners);
        }
        for (Collider* col : root->getComponentsInChildren<Collider>()) {
            // What has a rigidbody may move and a trigger carries nobody, so neither becomes
            // ground.
            if (!col->isActiveAndEnabled() || col->isTrigger() || col->attachedRigidbody()) continue;
            const Transform& t = col->transform();
            if (auto* mesh = dynamic_cast<MeshCollider*>(col)) {
                const auto& v = mesh->vertices();
                const auto& tri = mesh->triangles();
                for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                    int a = tri[i], b = tri[i + 1], c = tri[i + 2];
                    int n = static_cast<int>(v.size());
                    // A triangle with an index outside the vertex list is left out, as reading it
                    // would run past the array.
                    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
                    g.addTriangle(t.transformPoint(v[a]), t.transformPoint(v[b]), t.transformPoint(v[c]));
                }
                continue;
            }
            Vec3 corners[8];
            if (auto* box = dynamic_cast<BoxCollider*>(col)) {
                Vec3 half = box->size() * 0.5f;
                for (int i = 0; i < 8; ++i) {
                    Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
                    corners[i] = t.transformPoint(box->center() + local);
                }
            } else {
                // Other shapes go in as the box of their bounds, so a sphere of radius 1 becomes a
                // cube of side 2. The bounds are used as world coordinates, without the transform.
                Bounds b = col->bounds();
                Vec3 lo = b.min(), hi = b.max();
                for (int i = 0; i < 8; ++i)
                    corners[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
            }
            g.addBox(corners);
        }
    }
    return g;
}

// No corners or a single one give 0.
float NavPath::length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += distance(corners[i - 1], corners[i]);
    return sum;
}

// ---- the mesh ----

namespace {

// Heights are measured in steps of this many metres, so an agent's climb is rounded down to a
// multiple of it.
constexpr float kCellHeight = 0.2f;
constexpr int kTileCells = 128;
// Detour's own limit per polygon; dtCreateNavMeshData refuses more.
constexpr int kMaxVertsPerPoly = 6;
// Set on walkable polygons in buildTile() and asked for by the query filter; a polygon without it
// is never entered.
constexpr unsigned short kWalkFlag = 1;
// Bounds the query's search nodes, the polygons of a route and its corners alike.
constexpr int kMaxPathPolys = 2048;

// Detour allocates these objects itself, so they must go back through its own free functions.
struct DetourDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Recast's working sets of one tile, freed however the build ends.
struct TileWork {
    // Only this one is allocated up front; the others stay null until their stage, and Recast's
    // free functions accept null.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~TileWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// The smallest number of bits that can number count things: 1 gives 0, 5 gives 3, 64 gives 6.
int bitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

struct NavMesh::Impl {
    // Declared before the query, which points into it, so that the query is destroyed first.
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
    dtQueryFilter filter;
    // Kept after prepare(), because tiles are cut from it whenever a query first needs them.
    NavGeometry ground;
    std::vector<unsigned char> areas;  // walkable or not, per triangle
    // The bounds of the ground; bmin is also the origin of the tile grid.
    float bmin[3]{}, bmax[3]{};
    float tileWorld = 0;
    int tilesX = 0, tilesZ = 0, maxPolys = 0;
    std::vector<bool> built;  // per tile, z major
    // The number of false entries in built; at 0 all building is skipped.
    int unbuilt = 0;
    Impl() { filter.setIncludeFlags(kWalkFlag); }

    // The tile's mesh data (owned by the caller's dtFree), or null when the tile has no ground.
    static unsigned char* buildTile(const NavAgentKind& kind, const NavGeometry& g, const std::vector<unsigned char>& areas,
                                    const float* tileMin, const float* tileMax, int tx, int tz, int& dataSize,
                                    int& polygons);
    // Builds the tiles under the box from lo to hi (seen from above) that are not built yet.
    void buildRegion(const NavAgentKind& kind, NavMeshStats& stats, Vec3 lo, Vec3 hi);
};

// Runs Recast's stages in order for one tile: voxels, walkable marks, regions, outlines, polygons,
// then Detour's packed form. A failed stage returns null just like a tile without ground, so the
// caller cannot tell them apart.
unsigned char* NavMesh::Impl::buildTile(const NavAgentKind& kind, const NavGeometry& g,
                                        const std::vector<unsigned char>& areas, const float* tileMin,
                                        const float* tileMax, int tx, int tz, int& dataSize, int& polygons) {
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = kind.cellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = kind.maxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent has. A radius of 0.4 with 0.5 m cells becomes 1 cell; a climb of 0.5 becomes 2
    // steps, 0.4 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(kind.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kind.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(kind.radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are in cells: patches under 64 cells are dropped, those under 400 are merged
    // into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = kTileCells;
    // Erosion eats inwards from the edge of the data. The extra border takes that loss, so
    // neighbouring tiles still meet; a radius of 2 cells gives a border of 5 and a grid 138 cells
    // wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    // The box grows by the same border as the width, or cells and metres would no longer match.
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    // Only the triangles that reach into the tile (with its border).
    std::vector<int> tris;
    std::vector<unsigned char> triAreas;
    for (size_t i = 0; i < areas.size(); ++i) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = g.vertices[g.triangles[i * 3 + k]];
            lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
        }
        // Height is not compared, since every tile spans the full height of the ground.
        if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2]) continue;
        tris.insert(tris.end(), g.triangles.begin() + i * 3, g.triangles.begin() + i * 3 + 3);
        triAreas.push_back(areas[i]);
    }
    if (tris.empty()) return nullptr;

    TileWork w;
    // The chosen indices still refer to the whole vertex list, so all of it is passed. Recast
    // reads it as plain floats, which needs Vec3 to stay three packed floats.
    const float* verts = &g.vertices[0].x;
    const int nverts = static_cast<int>(g.vertices.size());
    const int ntris = static_cast<int>(triAreas.size());
    if (!w.solid || !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), triAreas.data(), ntris, *w.solid, cfg.walkableClimb))
        return nullptr;
    // The filters correct the walkable marks: steps within the climb become passable, ledges and
    // places with too little headroom do not. They must run before the compact field, which copies
    // the marks.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
    w.compact = rcAllocCompactHeightfield();
    if (!w.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact))
        return nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact)) return nullptr;
    for (const NavGeometry::Avoided& a : g.avoided) {
        // Widened by the agent's radius along the box's own sides, as the walls are by the
        // erosion above.
        auto unit = [](Vec3 v) {
            v.y = 0;
            float len = std::sqrt(v.x * v.x + v.z * v.z);
            // A side without length stays zero instead of dividing by zero, and the box is not
            // widened along it.
            return len > 0 ? v * (1 / len) : v;
        };
        Vec3 ex = unit(a.floor[1] - a.floor[0]) * kind.radius, ez = unit(a.floor[3] - a.floor[0]) * kind.radius;
        const Vec3 widened[4] = {a.floor[0] - ex - ez, a.floor[1] + ex - ez, a.floor[2] + ex + ez, a.floor[3] - ex + ez};
        float verts[12];
        for (int k = 0; k < 4; ++k) verts[k * 3] = widened[k].x, verts[k * 3 + 1] = widened[k].y, verts[k * 3 + 2] = widened[k].z;
        // The range reaches down by the agent's height, to block floors too low under the box:
        // with its underside at 3 m and an agent of 1.8 m, floors above 1.2 m are closed.
        rcMarkConvexPolyArea(&ctx, verts, 4, a.minY - kind.height, a.maxY, RC_NULL_AREA, *w.compact);
    }
    // Monotone regions: a little less even polygons than watershed ones, in a fraction of the time.
    if (!rcBuildRegionsMonotone(&ctx, *w.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
    w.contours = rcAllocContourSet();
    if (!w.contours || !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours))
        return nullptr;
    // Nothing walkable is left after erosion and avoided boxes; the tile counts as having no
    // ground.
    if (w.contours->nconts == 0) return nullptr;
    w.polys = rcAllocPolyMesh();
    if (!w.polys || !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.polys)) return nullptr;
    w.detail = rcAllocPolyMeshDetail();
    if (!w.detail ||
        !rcBuildPolyMeshDetail(&ctx, *w.polys, *w.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.detail))
        return nullptr;
    if (w.polys->npolys == 0) return nullptr;
    std::vector<unsigned short> flags(w.polys->npolys, 0);
    for (int i = 0; i < w.polys->npolys; ++i)
        if (w.polys->areas[i] == RC_WALKABLE_AREA) flags[i] = kWalkFlag;

    dtNavMeshCreateParams p{};
    p.verts = w.polys->verts;
    p.vertCount = w.polys->nverts;
    p.polys = w.polys->polys;
    p.polyAreas = w.polys->areas;
    p.polyFlags = flags.data();
    p.polyCount = w.polys->npolys;
    p.nvp = w.polys->nvp;
    p.detailMeshes = w.detail->meshes;
    p.detailVerts = w.detail->verts;
    p.detailVertsCount = w.detail->nverts;
    p.detailTris = w.detail->tris;
    p.detailTriCount = w.detail->ntris;
    // Detour wants these in metres, while the Recast settings above are in cells.
    p.walkableHeight = kind.height;
    p.walkableRadius = kind.radius;
    p.walkableClimb = kind.maxClimb;
    p.tileX = tx;
    // Detour's second tile index runs along z.
    p.tileY = tz;
    rcVcopy(p.bmin, w.polys->bmin);
    rcVcopy(p.bmax, w.polys->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    // The data is a packed copy, so flags and the working sets may go when this returns.
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return nullptr;
    polygons = w.polys->npolys;
    return data;
}

NavMesh::NavMesh(NavAgentKind kind) : kind_(std::move(kind)), impl_(std::make_unique<Impl>()) {}
// Defaulted below Impl's definition, because unique_ptr needs the complete type to delete it.
NavMesh::~NavMesh() = default;

// While tiles are still unbuilt nobody knows whether they hold ground, so the mesh does not count
// as empty yet.
bool NavMesh::empty() const { return !impl_->query || (impl_->unbuilt == 0 && stats_.tiles == 0); }

// Throws away any earlier mesh and sets up the grid and the query for the new ground.
bool NavMesh::prepare(NavGeometry geometry) {
    impl_ = std::make_unique<Impl>();
    stats_ = {};
    Impl& m = *impl_;
    // Leaves a fresh Impl whose null query marks the mesh as unusable. m refers to the old one
    // from then on, so every caller returns at once.
    auto fail = [&] {
        impl_ = std::make_unique<Impl>();
        return false;
    };
    if (geometry.triangles.size() < 3 || geometry.vertices.empty()) return fail();
    m.ground = std::move(geometry);
    const NavGeometry& g = m.ground;
    rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), m.bmin, m.bmax);
    const int ntris = static_cast<int>(g.triangles.size() / 3);
    // 0 means not walkable; Recast then changes only the triangles within the slope limit.
    m.areas.assign(ntris, 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, kind_.maxSlope, &g.vertices[0].x, static_cast<int>(g.vertices.size()),
                            g.triangles.data(), ntris, m.areas.data());

    m.tileWorld = kTileCells * kind_.cellSize;
    // Rounded up, and at least one: 300 m of ground in 128 m tiles takes 3.
    m.tilesX = std::max(1, static_cast<int>(std::ceil((m.bmax[0] - m.bmin[0]) / m.tileWorld)));
    m.tilesZ = std::max(1, static_cast<int>(std::ceil((m.bmax[2] - m.bmin[2]) / m.tileWorld)));
    // Polygon references are 32 bits, of which at least 10 tell a tile's reuse apart.
    const int tileBits = bitsFor(m.tilesX * m.tilesZ);
    // 10 x 10 tiles need 7 bits, which leaves 15, or 32768 polygons per tile. More than 16384
    // tiles would leave fewer than 8 and are refused.
    const int polyBits = 22 - tileBits;
    if (polyBits < 8) {
        log::warning("navigation: the ground is too large for one ", kind_.name, " mesh (", m.tilesX, "x", m.tilesZ,
                     " tiles)");
        return fail();
    }
    dtNavMeshParams params{};
    rcVcopy(params.orig, m.bmin);
    params.tileWidth = m.tileWorld;
    params.tileHeight = m.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = m.maxPolys = 1 << polyBits;
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(&params))) return fail();
    m.query.reset(dtAllocNavMeshQuery());
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), kMaxPathPolys))) return fail();
    m.built.assign(static_cast<size_t>(m.tilesX * m.tilesZ), false);
    m.unbuilt = m.tilesX * m.tilesZ;
    return true;
}

// Builds every tile at once, so that the answer tells whether there is any ground at all.
bool NavMesh::build(NavGeometry geometry) {
    if (!prepare(std::move(geometry))) return false;
    buildAll();
    return !empty();
}

// Const, yet it adds tiles and statistics, as the searches do; one mesh must not be queried from
// two threads at once.
void NavMesh::buildAll() const {
    Impl& m = *impl_;
    if (m.unbuilt > 0) m.buildRegion(kind_, stats_, {m.bmin[0], 0, m.bmin[2]}, {m.bmax[0], 0, m.bmax[2]});
}

void NavMesh::Impl::buildRegion(const NavAgentKind& kind, NavMeshStats& stats, Vec3 lo, Vec3 hi) {
    if (unbuilt == 0) return;
    auto started = std::chrono::steady_clock::now();
    // Positions off the ground are clamped to the nearest edge tile: with 128 m tiles, 300 m from
    // the origin is tile 2 and -20 m is tile 0.
    auto tileOf = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, count - 1);
    };
    const int x0 = tileOf(lo.x, bmin[0], tilesX), x1 = tileOf(hi.x, bmin[0], tilesX);
    const int z0 = tileOf(lo.z, bmin[2], tilesZ), z1 = tileOf(hi.z, bmin[2], tilesZ);
    for (int tz = z0; tz <= z1; ++tz) {
        for (int tx = x0; tx <= x1; ++tx) {
            auto slot = built.begin() + (tz * tilesX + tx);
            // The mark is set before the attempt, so a tile that has no ground or fails is not
            // tried again.
            if (*slot) continue;
            *slot = true;
            --unbuilt;
            float tileMin[3] = {bmin[0] + tx * tileWorld, bmin[1], bmin[2] + tz * tileWorld};
            float tileMax[3] = {bmin[0] + (tx + 1) * tileWorld, bmax[1], bmin[2] + (tz + 1) * tileWorld};
            int size = 0, polygons = 0;
            unsigned char* data = buildTile(kind, ground, areas, tileMin, tileMax, tx, tz, size, polygons);
            if (!data) continue;
            // A tile with more polygons than the reference bits can number is dropped. addTile
            // takes over the data only when it succeeds; otherwise it is freed here.
            if (polygons > maxPolys || dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++stats.tiles;
            stats.polygons += polygons;
        }
    }
    // Adds up over all calls, since tiles are built in several goes.
    stats.buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

namespace {
// A ref of 0 means that no polygon was found.
struct Nearest {
    dtPolyRef ref = 0;
    Vec3 point;
};
}  // namespace

// Searches a box, not a sphere, and 4 m further up and down than sideways: a reach of 2 looks 2 m
// to each side and 6 m up and down. Detour reports success even when nothing is there, hence the
// test of the ref.
static Nearest nearestPoly(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 p, float reach) {
    Nearest n;
    const float extents[3] = {reach, reach + 4, reach};
    float out[3];
    if (dtStatusFailed(q.findNearestPoly(&p.x, extents, &filter, &n.ref, out)) || !n.ref) return {};
    n.point = {out[0], out[1], out[2]};
    return n;
}

std::optional<Vec3> NavMesh::closestPoint(Vec3 p, float reach) const {
    if (!impl_->query) return std::nullopt;
    // The tiles under the search box must exist first, or ground there would be missed.
    impl_->buildRegion(kind_, stats_, p - Vec3{reach, 0, reach}, p + Vec3{reach, 0, reach});
    Nearest n = nearestPoly(*impl_->query, impl_->filter, p, reach);
    if (!n.ref) return std::nullopt;
    return n.point;
}

NavPath NavMesh::findPath(Vec3 start, Vec3 goal, float reach) const {
    if (!impl_->query) return {};
    // Most ways keep near the straight line: build the ground round it first, and the rest only
    // when no way is found there.
    Vec3 lo{std::min(start.x, goal.x), 0, std::min(start.z, goal.z)};
    // Both corners have y = 0, so the margin below depends on the level distance only. Ends 400 m
    // apart get 200 m plus the reach; up to 128 m apart they get 64 m plus the reach.
    Vec3 hi{std::max(start.x, goal.x), 0, std::max(start.z, goal.z)};
    float margin = std::max(64.f, 0.5f * distance(lo, hi)) + reach;
    impl_->buildRegion(kind_, stats_, lo - Vec3{margin, 0, margin}, hi + Vec3{margin, 0, margin});
    bool endsOnMesh = false;
    NavPath path = searchPath(start, goal, reach, endsOnMesh);
    // The ground round both ends is built: an end off the mesh stays off it, whatever else is built.
    if (!path.complete && endsOnMesh && impl_->unbuilt > 0) {
        buildAll();
        path = searchPath(start, goal, reach, endsOnMesh);
    }
    // May still be incomplete: then it leads as far towards the goal as the search got, or has no
    // corners.
    return path;
}

// Needs a query, which findPath() has checked, and sees only tiles already built. endsOnMesh tells
// a missing end from a missing way, so that findPath() knows whether building more can help.
NavPath NavMesh::searchPath(Vec3 start, Vec3 goal, float reach, bool& endsOnMesh) const {
    NavPath path;
    const dtNavMeshQuery& q = *impl_->query;
    Nearest from = nearestPoly(q, impl_->filter, start, reach);
    Nearest to = nearestPoly(q, impl_->filter, goal, reach);
    endsOnMesh = from.ref && to.ref;
    if (!endsOnMesh) return path;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    dtStatus status = q.findPath(from.ref, to.ref, &from.point.x, &to.point.x, &impl_->filter, polys.data(), &count,
                                 kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    Vec3 end = to.point;
    // A partial path ends at the nearest point of the last polygon it reached.
    if (polys[count - 1] != to.ref) q.closestPointOnPoly(polys[count - 1], &to.point.x, &end.x, nullptr);

    std::vector<float> points(kMaxPathPolys * 3);
    int cornerCount = 0;
    // Pulls the route tight through the polygons, so that corners remain only where it bends, plus
    // the start and the end.
    if (dtStatusFailed(q.findStraightPath(&from.point.x, &end.x, polys.data(), count, points.data(), nullptr, nullptr,
                                          &cornerCount, kMaxPathPolys)))
        return path;
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
    // Complete only if the last polygon is the goal's own and Detour did not flag the result as
    // partial.
    path.complete = polys[count - 1] == to.ref && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    return path;
}

// ---- the world's meshes ----

Navigation& Navigation::of(World& world) {
    // The world owns the service; addSystem() gets a plain pointer to it, and only on the first
    // request.
    if (auto* existing = world.service<Navigation>()) return *existing;
    Navigation& nav = world.provide(std::make_shared<Navigation>(world));
    world.addSystem(&nav);
    return nav;
}

Navigation::~Navigation() = default;

// Kinds are matched by name alone, so two kinds sharing a name share the first one's mesh. The
// ground is read at the first request for a kind. A mesh whose preparation failed is kept too, and
// its searches find nothing.
const NavMesh& Navigation::mesh(const NavAgentKind& kind) {
    for (const auto& m : meshes_)
        if (m->kind().name == kind.name) return *m;
    auto prepared = std::make_unique<NavMesh>(kind);
    prepared->prepare(NavGeometry::ofStaticColliders(world_));
    // Held by pointer, so references handed out earlier stay valid when the list grows.
    meshes_.push_back(std::move(prepared));
    return *meshes_.back();
}

}  // namespace rr
