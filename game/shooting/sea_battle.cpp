/*
 * Switches a mission from driving to a cannon stage and back. The vehicle's body entering the
 * trigger leads to `begin`, which saves the stage number, control scales and map state, freezes
 * the vehicle and swaps cameras and controls. `shipsSunk` puts the saved values back and releases
 * the vehicle. The stage number lives in the shared GameManager, so both methods write it after
 * the boat's control switch has run.
 */
#include "game/shooting/sea_battle.h"

#include <algorithm>

#include "game/machines/controlshift.h"
#include "game/mission/controlshide.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rr::game {

namespace {

void setActive(Object* o, bool on) {
    if (o) o->setActive(on);
}

void holdStill(Object* vehicle, bool held) {
    Rigidbody* body = vehicle ? vehicle->getComponent<Rigidbody>() : nullptr;
    if (!body) {
        log::debug("sea battle: the vehicle has no rigid body");
        return;
    }
    // The speeds are cleared before the body becomes kinematic, so none of the driving motion is
    // left on it; releasing it only lifts the kinematic state.
    if (held) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    body->setKinematic(held);
}

controlshift* switchOf(Object* o) {
    auto* c = o ? o->getComponent<controlshift>() : nullptr;
    // A reference left empty passes silently; only an object that lacks the component is logged.
    if (o && !c) log::debug("sea battle: ", o->path(), " has no control switch");
    return c;
}

controlshide* handOver(const Behaviour& from) {
    Object* gamePlay = from.find("GamePlay");
    auto* c = gamePlay ? gamePlay->getComponent<controlshide>() : nullptr;
    if (!c) log::debug("sea battle: no control hand-over on \"GamePlay\"");
    return c;
}

}  // namespace

void seabattle::onTriggerEnter(Collider& other) {
    if (started_) return;
    Rigidbody* body = other.attachedRigidbody();
    // Compared through the attached body, so whichever of the vehicle's colliders touches the
    // trigger first will do.
    if (!body || &body->object() != vehicle.get()) return;
    GameManager& gm = GameManager::Instance();
    if (std::find(levels.begin(), levels.end(), gm.i_CurrentLevel) == levels.end()) return;
    // A mission already decided or paused starts no battle.
    if (gm.gameover || gm.gamewin || gm.pause) return;
    begin();
}

void seabattle::begin() {
    controlshide* hand = handOver(*this);
    // Checked before anything is changed: without the hand-over the drive goes on untouched, and a
    // later entry can try again.
    if (!hand) return;
    started_ = true;
    GameManager& gm = GameManager::Instance();
    // Saved before the boat's switch and the cannon value below can replace it; `shipsSunk` needs
    // it to return to the same stage.
    driverMode_ = gm.i;
    if (controlshift* boat = switchOf(shift.get())) boat->toop1();
    gm.i = 2;  // the cannon: shells score on the ships
    gm.enemy = 0;
    // Scales and map state are recorded before `shipcontrols`, while they still describe the
    // driving layout. An empty slot is stored as 0 to keep the indexes matching.
    controlScales_.clear();
    for (const auto& set : hand->controls) controlScales_.push_back(set ? set->transform().localScale().x : 0.f);
    mapShown_ = hand->map && hand->map->activeSelf();
    holdStill(vehicle.get(), true);
    hand->shipcontrols();
    // The truck stands still on the station: its driving canvas goes with its control set.
    showVehicleCanvas(world(), false);
    setActive(vehicleCamera.get(), false);
    setActive(cannonCamera.get(), true);
    for (const auto& part : cannonParts) setActive(part.get(), true);
    events::emit("sea battle started");
}

void seabattle::shipsSunk() {
    if (!underway()) return;
    over_ = true;
    GameManager& gm = GameManager::Instance();
    // Ship mode sets the stage to 1: the stage the vehicle was handed over in follows it.
    if (controlshift* boat = switchOf(shift.get())) boat->ship1();
    gm.i = driverMode_;
    for (const auto& part : cannonParts) setActive(part.get(), false);
    setActive(cannonCamera.get(), false);
    setActive(vehicleCamera.get(), true);
    if (controlshide* hand = handOver(*this)) {
        // A stored 0 means the set was missing or hidden when the battle began, so it is left
        // alone: with 1, 0 and 0.8 only the first and third sets are scaled back.
        for (size_t k = 0; k < hand->controls.size() && k < controlScales_.size(); ++k)
            if (controlScales_[k] != 0) scaleControlSet(hand->controls[k].get(), controlScales_[k]);
        setActive(hand->map.get(), mapShown_);
    }
    showTimerAndPauseButton(world(), true);
    showVehicleCanvas(world(), true);
    // Released last, once the camera, controls and canvas are back for the driver.
    holdStill(vehicle.get(), false);
    events::emit("sea battle won");
}

// Only the scene's set-up is registered; the progress flags and the saved driving state stay
// internal.
RR_REGISTER(seabattle, [](auto& c) {
    c.field("levels", &seabattle::levels);
    c.field("vehicle", &seabattle::vehicle);
    c.field("vehicleCamera", &seabattle::vehicleCamera);
    c.field("cannonCamera", &seabattle::cannonCamera);
    c.field("cannonParts", &seabattle::cannonParts);
    c.field("shift", &seabattle::shift);
});

}  // namespace rr::game
