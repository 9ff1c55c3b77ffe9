#include "game/objectives/objective_support.h"

#include "game/mission/GameController.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

namespace rr::game {

void showGameOver(const Behaviour& from) {
    if (GameController* c = gamePlayController(from)) c->ShowGameOverDialog();
}

void showLevelComplete(const Behaviour& from) {
    if (GameController* c = gamePlayController(from)) c->ShowLevelCompleteDialog();
}

Object* entry(const std::vector<Ref<Object>>& list, int index, std::string_view what) {
    Object* o = index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
    if (!o) log::debug("objectives: ", what, "[", index, "] is not set");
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
    if (o && !body) log::debug("objectives: ", o->path(), " has no rigid body");
    return body;
}

void setKinematic(Object* o, bool kinematic) {
    if (Rigidbody* body = bodyOf(o)) body->setKinematic(kinematic);
}

void playSound(Object* o) {
    if (auto* source = o ? o->getComponent<AudioSource>() : nullptr) source->play();
    else if (o) log::debug("objectives: ", o->path(), " has no sound");
}

void stopSound(Object* o) {
    if (auto* source = o ? o->getComponent<AudioSource>() : nullptr) source->stop();
}

bool tagged(const Collision& contact, std::string_view tag) {
    if (contact.object && contact.object->compareTag(tag)) return true;
    return contact.rigidbody && contact.rigidbody->object().compareTag(tag);
}

bool tagged(const Collider& other, std::string_view tag) {
    if (other.compareTag(tag)) return true;
    Rigidbody* body = other.attachedRigidbody();
    return body && body->object().compareTag(tag);
}

bool missionLost() {
    const GameManager& gm = state();
    return (gm.gameover || gm.time) && !gm.gamewin;
}

}  // namespace rr::game
