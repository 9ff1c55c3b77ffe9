// Collision shapes from the colliders' settings and their objects' world scale.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/internal.h"

namespace rr::physics_detail {

namespace {

// Keeps flat or zero-scaled colliders from giving Bullet a shape without thickness. It bounds half
// extents and radii, not full sizes.
constexpr float kMinExtent = 1e-4f;

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float maxOf(Vec3 v) { return std::max({v.x, v.y, v.z}); }

// Boxes keep their margin inside; a small box gets a margin to match.
std::unique_ptr<btCollisionShape> boxShape(Vec3 half) {
    half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
    auto box = std::make_unique<btBoxShape>(toBt(half));
    float smallest = std::min({half.x, half.y, half.z});
    // Half extents (1, 1, 0.1) give a margin of 0.02; from a smallest half extent of 0.2 upwards
    // it stays at 0.04.
    box->setMargin(std::min(0.04f, 0.2f * smallest));
    return box;
}

}  // namespace

// Returns false when the collider yields no shape, and the old one is gone by then too. No Bullet
// object may still use the old shape when this is called. With hull set, a mesh becomes a convex
// hull even if it is not marked convex.
bool Impl::buildShape(ColliderRec& r, Collider& c, bool hull) {
    Vec3 scale = c.transform().lossyScale();
    Vec3 s = absVec(scale);
    // The shape goes before the mesh, because a triangle mesh shape points into it.
    r.shape.reset();
    r.mesh.reset();
    r.builtScale = scale;
    r.hull = hull;
    r.local = btTransform::getIdentity();

    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        r.local.setOrigin(toBt(rr::scale(box->center(), scale)));
        r.shape = boxShape(absVec(rr::scale(box->size(), s)) * 0.5f);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        r.local.setOrigin(toBt(rr::scale(sphere->center(), scale)));
        r.shape = std::make_unique<btSphereShape>(std::max(std::fabs(sphere->radius()) * maxOf(s), kMinExtent));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        r.local.setOrigin(toBt(rr::scale(cap->center(), scale)));
        int axis = std::clamp(cap->direction(), 0, 2);
        float along = s[axis];
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float radius = std::max(std::fabs(cap->radius()) * across, kMinExtent);
        // Bullet wants the length between the cap centres, while height covers the caps. Height 2
        // and radius 0.5 at scale 1 leave 1; a height below the diameter leaves 0, a sphere.
        float cylinder = std::max(std::fabs(cap->height()) * along - 2 * radius, 0.f);
        if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        const auto& verts = mesh->vertices();
        const auto& tris = mesh->triangles();
        if (verts.empty()) {
            log::debug("mesh collider on ", c.object().path(), " has no vertices; it takes no part");
            return false;
        }
        if (hull || mesh->convex()) {
            auto shape = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounding box, which recalcLocalAabb then works out once
            // for all points.
            for (const Vec3& v : verts) shape->addPoint(toBt(rr::scale(v, scale)), false);
            shape->setMargin(0.01f);
            shape->recalcLocalAabb();
            r.shape = std::move(shape);
        } else {
            auto tm = std::make_unique<btTriangleMesh>();
            int bad = 0;
            // Indices left over after the last full triple are ignored: seven indices make two
            // triangles.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                int a = tris[i], b = tris[i + 1], d = tris[i + 2];
                int n = int(verts.size());
                // A triangle with an index out of range is skipped and counted, so one warning
                // covers the whole mesh and the other triangles still collide.
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
                    ++bad;
                    continue;
                }
                tm->addTriangle(toBt(rr::scale(verts[a], scale)), toBt(rr::scale(verts[b], scale)),
                                toBt(rr::scale(verts[d], scale)));
            }
            if (bad) log::warning("mesh collider on ", c.object().path(), ": ", bad, " triangles name missing vertices");
            if (tm->getNumTriangles() == 0) {
                log::debug("mesh collider on ", c.object().path(), " has no triangles; it takes no part");
                return false;
            }
            // Bullet keeps only a pointer to the triangles, so r.mesh has to hold them for as long
            // as the shape lives.
            r.shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            r.mesh = std::move(tm);
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace rr::physics_detail
