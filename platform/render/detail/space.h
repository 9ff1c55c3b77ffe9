#pragma once
// The one place where our space meets OpenSceneGraph's. Ours is left-handed (x right, y up,
// z forward); OSG's is right-handed. Mirroring z maps one onto the other: a point (x, y, z) is
// (x, y, -z) there, a camera looking along our +z looks along OSG's -z (its eye direction), and
// local geometry is mirrored the same way (with its triangles' winding turned back).
// Render-internal: never included by app/ or game/.
#include <osg/Matrixd>
#include <osg/Vec3>

#include "platform/core/object.h"

namespace rr::render::detail {

inline osg::Vec3 toOsg(Vec3 v) { return {v.x, v.y, -v.z}; }
inline Vec3 fromOsg(const osg::Vec3& v) { return {v.x(), v.y(), -v.z()}; }

// The object's placement in the world (with its scale): local OSG geometry to OSG world.
inline osg::Matrixd worldMatrix(const Transform& t) {
    Vec3 o = t.position();
    Vec3 axes[3] = {t.transformPoint({1, 0, 0}) - o, t.transformPoint({0, 1, 0}) - o, t.transformPoint({0, 0, 1}) - o};
    // Rows are the images of the basis vectors (OSG multiplies row vectors): mirrored on both sides.
    osg::Vec3 r0 = toOsg(axes[0]), r1 = toOsg(axes[1]), r2 = -toOsg(axes[2]), p = toOsg(o);
    return osg::Matrixd(r0.x(), r0.y(), r0.z(), 0, r1.x(), r1.y(), r1.z(), 0, r2.x(), r2.y(), r2.z(), 0, p.x(), p.y(), p.z(), 1);
}

// A camera's view matrix: its position and rotation, no scale.
inline osg::Matrixd viewMatrix(const Transform& t) {
    Quat q = t.rotation();
    osg::Vec3 r0 = toOsg(q * Vec3{1, 0, 0}), r1 = toOsg(q * Vec3{0, 1, 0}), r2 = -toOsg(q * Vec3{0, 0, 1}), p = toOsg(t.position());
    osg::Matrixd world(r0.x(), r0.y(), r0.z(), 0, r1.x(), r1.y(), r1.z(), 0, r2.x(), r2.y(), r2.z(), 0, p.x(), p.y(), p.z(), 1);
    return osg::Matrixd::inverse(world);
}

}  // namespace rr::render::detail
