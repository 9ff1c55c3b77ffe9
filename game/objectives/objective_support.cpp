/*
 * Carries out the small shared steps of the objectives, passing over whatever is absent: dialogs
 * go through the mission controller, sounds through the object's audio source.
 */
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

void playSound(Object* o) {
    if (auto* source = o ? o->getComponent<AudioSource>() : nullptr) source->play();
    else if (o) log::debug("objectives: ", o->path(), " has no sound");
}

void stopSound(Object* o) {
    if (auto* source = o ? o->getComponent<AudioSource>() : nullptr) source->stop();
}

bool tagged(const Collision& contact, std::string_view tag) {
    // The collider's own object comes first, then the body's, so a tag on a vehicle's root also
    // matches contacts with its child colliders.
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
    // A win outranks a loss: with gamewin set this is false even if the time has run out.
    return (gm.gameover || gm.time) && !gm.gamewin;
}

}  // namespace rr::game
