#pragma once
// The small steps the missions' behaviours take on the objects their fields and arrays name. A
// missing object makes that one step do nothing; a missing array entry or body is noted in the
// debug log.
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace rr {
class Rigidbody;
}

namespace rr::game {

// Entry `index` of an array field; null (noted with `what`) when it is missing or empty.
Object* entry(const std::vector<Ref<Object>>& list, int index, std::string_view what);

void setActive(Object* o, bool active);
// The local scale, the same on all three axes or as given.
void setScale(Object* o, float scale);
void setScale(Object* o, Vec3 scale);
// The rigid body of the object; null (noted when the object has none).
Rigidbody* bodyOf(Object* o);
// Switches its rigid body between kinematic and dynamic; nothing when it has none.
void setKinematic(Object* o, bool kinematic);

}  // namespace rr::game
