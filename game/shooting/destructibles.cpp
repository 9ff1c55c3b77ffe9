/*
 * Runs three scene reactions from platform callbacks and timed routines. The player's car entering
 * a trigger starts a routine that frees bridge planks from the front of a list filled in `start`.
 * Collisions with tagged objects are counted up to a target, which hides the controls, marks the
 * win on the shared GameManager and calls the finishing step after a delay. A blink request starts
 * an endless routine that toggles a light.
 */
#include "game/shooting/destructibles.h"

#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rr::game {

// ---- Bridg ----

void Bridg::start() {
    // Children are appended in their order under the bridge, which becomes the order of the
    // collapse; planks already in the list go first.
    for (Object* plank : object().children()) BrigdePart.emplace_back(plank);
}

void Bridg::onTriggerEnter(Collider& other) {
    Rigidbody* body = other.attachedRigidbody();
    // The tag may sit on the collider's own object or on the body it belongs to, so an untagged
    // part of the car counts too.
    bool playerCar = other.object().compareTag("myCar") || (body && body->object().compareTag("myCar"));
    if (!playerCar) return;
    events::emit("bridge collapsing", object().name());
    startRoutine(DestroyBridge());
}

Routine Bridg::DestroyBridge() {
    timer = kPlankInterval;
    while (!BrigdePart.empty()) {
        Object* plank = BrigdePart.front().get();
        // A plank destroyed meanwhile leaves nothing to drop: the collapse is over.
        if (!plank) co_return;
        // No longer kinematic, the plank can fall while its collider is still solid; one interval
        // later the collider becomes a trigger and stops carrying anything. At 0.35 s per plank
        // the third one is freed after 0.7 s.
        if (auto* body = plank->getComponent<Rigidbody>()) body->setKinematic(false);
        co_await waitSeconds(timer);
        // Read again, because the list or the plank may have changed during the wait.
        plank = BrigdePart.empty() ? nullptr : BrigdePart.front().get();
        if (!plank) co_return;
        if (auto* deck = plank->getComponent<BoxCollider>()) deck->setTrigger(true);
        // The last plank stays first in the list, so the routine goes on dropping it.
        if (BrigdePart.size() > 1) BrigdePart.erase(BrigdePart.begin());
    }
}

void Bridg::wait() {
    if (Object* sign = waring.get()) sign->setActive(false);
}

// ---- roller ----

void roller::onCollisionEnter(const Collision& contact) {
    if (!contact.object || !contact.object->compareTag("roller")) return;
    world().destroy(contact.object);
    i += 1;
    events::emit("roller caught", std::to_string(i));
    // Tested for equality, so a twenty-first catch cannot add the bonus or ask for the finish
    // again.
    if (i != kTarget) return;
    hide();
    GameManager& gm = GameManager::Instance();
    gm.gamewin = true;
    gm.timer += kBonusSeconds;
    invoke("wait", kFinishDelay);
}

void roller::hide() {
    for (size_t k = 0; k < controls.size() && k < 7; ++k) {
        Object* set = controls[k].get();
        if (!set) continue;
        // The first five sets stay active at zero size; the last two are really switched off.
        if (k < 5) set->transform().setLocalScale({0, 0, 0});
        else set->setActive(false);
    }
    if (Object* m = map.get()) m->setActive(false);
    showTimerAndPauseButton(world(), false);
}

void roller::wait() {
    Object* gamePlay = find("GamePlay");
    if (auto* controller = gamePlay ? gamePlay->getComponent<GameController>() : nullptr)
        controller->finishConfirmation();
    else
        log::debug("roller: no GameController on \"GamePlay\"");
}

// ---- MineBomb ----

void MineBomb::Blink() {
    // One blinking at a time: a second start would only double the flicker.
    if (blinking_) return;
    blinking_ = true;
    startRoutine(blinking());
}

Routine MineBomb::blinking() {
    for (;;) {
        // Waiting comes first, so the light keeps its state for one second; a full on and off
        // cycle takes two.
        co_await waitSeconds(kBlinkPeriod);
        if (Light* light = _light.get()) light->setEnabled(!light->enabled());
    }
}

RR_REGISTER(Bridg, [](auto& c) {
    c.field("waring", &Bridg::waring);
    c.field("time", &Bridg::time);
    c.field("timer", &Bridg::timer);
    c.field("BrigdePart", &Bridg::BrigdePart);
    c.op("wait", &Bridg::wait);
});

RR_REGISTER(roller, [](auto& c) {
    c.field("i", &roller::i);
    c.field("gamewin", &roller::gamewin);
    c.field("controls", &roller::controls);
    c.field("map", &roller::map);
    c.field("carcamer", &roller::carcamer);
    c.op("hide", &roller::hide);
    c.op("wait", &roller::wait);
});

RR_REGISTER(MineBomb, [](auto& c) {
    c.field("ui", &MineBomb::ui);
    c.field("_light", &MineBomb::_light);
    c.field("Explosion", &MineBomb::Explosion);
    c.op("Blink", &MineBomb::Blink);
});

}  // namespace rr::game
