#pragma once
// Navigation meshes: the ground an agent of a given size can walk or drive on, built from the
// world's static, solid colliders (no body, no trigger), and path queries over it. One mesh per
// agent kind: a walker fits where a truck does not, and a truck climbs less.
//
// Navigation::of(world) keeps the meshes of a world. A mesh is made over the ground the first time
// it is asked for after a scene load (so a scene pays only for the kinds it uses) and again after
// rebuild(); its tiles are built as queries reach them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace rr {

// Who moves on a mesh: the space it needs and the ground it can take.
struct NavAgentKind {
    std::string name;
    float radius = 0.4f;     // metres kept from walls and edges
    float height = 1.8f;     // clearance it needs overhead
    float maxSlope = 45;     // degrees
    float maxClimb = 0.4f;   // a step it takes (kerbs, ramp joints)
    float cellSize = 0.3f;   // the mesh's resolution across the ground

    static const NavAgentKind& walker();
    static const NavAgentKind& truck();
    // "Walker" or "Truck"; null for any other name.
    static const NavAgentKind* named(std::string_view name);
};

// Triangles in world space, three vertex indices each.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    // The six faces of a box given by its eight corners in the order of the bits (x, y, z) of the
    // index: corner i has +x when i & 1, +y when i & 2, +z when i & 4.
    void addBox(const Vec3 (&corners)[8]);

    // Boxes left out of the mesh: the four corners of the box's floor (in order round it) and its
    // height range.
    struct Avoided {
        Vec3 floor[4];
        float minY = 0, maxY = 0;
    };
    std::vector<Avoided> avoided;
    void avoidBox(const Vec3 (&corners)[8]);

    // The ground of a world: every active, enabled, non-trigger collider without a rigid body.
    // Boxes and meshes as they are; spheres and capsules as their bounding boxes. Boxes on objects
    // with a NavObstacle are left out of it.
    static NavGeometry ofStaticColliders(const World& world);
};

// A path from a start to a goal, both taken to the nearest point of the mesh.
struct NavPath {
    std::vector<Vec3> corners;  // the start, each turn, the end
    bool complete = false;      // the end is the goal's point; else the nearest reachable one
    float length() const;
};

struct NavMeshStats {
    int tiles = 0;
    int polygons = 0;
    double buildSeconds = 0;
};

// The mesh is made of square tiles, each built the first time a query needs the ground under
// it: a route across the neighbourhood does not pay for the whole map.
class NavMesh {
public:
    explicit NavMesh(NavAgentKind kind);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh by one over `geometry`, its tiles to be built when queries need them.
    // False (and an empty mesh) when there is no geometry or the area is too large for one mesh.
    bool prepare(NavGeometry geometry);
    // The same, with every tile built now; false when the agent fits nowhere.
    bool build(NavGeometry geometry);
    void buildAll() const;
    // No ground at all, or every tile built and none with ground the agent fits on.
    bool empty() const;
    const NavAgentKind& kind() const { return kind_; }
    // The tiles built so far with ground in them, their polygons and the time their build took.
    const NavMeshStats& stats() const { return stats_; }

    // The point of the mesh nearest to `p`, looking up to `reach` metres sideways and a little
    // more up and down; empty when there is none.
    std::optional<Vec3> closestPoint(Vec3 p, float reach = 5) const;
    // Corners from start to goal; no corners when either end is off the mesh or nothing connects.
    NavPath findPath(Vec3 start, Vec3 goal, float reach = 5) const;

private:
    struct Impl;
    NavPath searchPath(Vec3 start, Vec3 goal, float reach, bool& endsOnMesh) const;
    NavAgentKind kind_;
    mutable NavMeshStats stats_;
    std::unique_ptr<Impl> impl_;
};

// The navigation meshes of a world, one per agent kind.
class Navigation : public EngineSystem {
public:
    // The world's navigation, made and added to its frame on first use.
    static Navigation& of(World& world);
    explicit Navigation(World& world) : world_(world) {}
    ~Navigation() override;

    // The mesh for that kind over the world's ground, made now when it is not made yet.
    const NavMesh& mesh(const NavAgentKind& kind);
    // The ground changed (objects switched on or moved): every mesh is built again when next
    // asked for.
    void rebuild() { meshes_.clear(); }

    void sceneUnloading(World&) override { rebuild(); }

private:
    World& world_;
    std::vector<std::unique_ptr<NavMesh>> meshes_;
};

}  // namespace rr
