#pragma once
// Marks its object's box (a BoxCollider, trigger or not) as ground nobody should drive or walk
// on: a hazard a player can see and keeps clear of (a verge that ends the mission, a fire). The
// navigation meshes leave such boxes out, so whatever plans a route goes round them.
#include "platform/core/object.h"

namespace rr {

class NavObstacle : public Component {};

}  // namespace rr
