/*
 * Small steps that tolerate null: entry and bodyOf turn a missing target into null, and the
 * setters accept that null, so calls such as setKinematic(entry(controls, 4, "controls"), true)
 * nest without checks between them.
 */
#include "game/mission/object_steps.h"

#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"

namespace rr::game {

Object* entry(const std::vector<Ref<Object>>& list, int index, std::string_view what) {
    // A negative index, one past the end and an empty slot all give null.
    Object* o = index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
    if (!o) log::debug(what, "[", index, "] is not set");
    return o;
}

void setActive(Object* o, bool active) {
    if (o) o->setActive(active);
}

void setScale(Object* o, float scale) { setScale(o, Vec3{scale, scale, scale}); }

void setScale(Object* o, Vec3 scale) {
    if (o) o->transform().setLocalScale(scale);
}

Rigidbody* bodyOf(Object* o) {
    Rigidbody* body = o ? o->getComponent<Rigidbody>() : nullptr;
    if (o && !body) log::debug(o->path(), " has no rigid body");
    return body;
}

void setKinematic(Object* o, bool kinematic) {
    if (Rigidbody* body = bodyOf(o)) body->setKinematic(kinematic);
}

}  // namespace rr::game
