#pragma once
// A marker that makes an object a navigation destination whose position can be read (the
// meshes and their agents are nav_mesh.h and nav_mesh_agent.h).
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

class NavTarget : public Component {
public:
    Vec3 offset{};  // added to the object's world position

    // Where the destination is: the object's world position plus the offset.
    Vec3 position() const { return transform().position() + offset; }
};

}  // namespace rr
