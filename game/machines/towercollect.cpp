/*
 * Reacts to the crane hook entering tagged volumes by switching list entries on and off, so that
 * the load seems to move from ground to hook to drop place. Tag and mission together select a
 * step, and the conditions exclude each other, so one contact runs at most one. Mission 3 has one
 * lift and ends in a win through Controls() and a delayed Gamewin(). Mission 7 has two lifts and
 * ends by bringing in the truck.
 */
#include "game/machines/towercollect.h"

#include "game/machines/crane_train_parts.h"
#include "game/machines/towercontrols.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/physics/collider.h"

namespace rr::game {

void towercollect::start() { myScript = ropeCoilOnLogic(*this); }

Object* towercollect::p(size_t k) const { return entry(pbj, k, "towercollect pbj"); }
Object* towercollect::p1(size_t k) const { return entry(pbj1, k, "towercollect pbj1"); }

// A rope button leaves its flag set until it is released, so without this a button held at the
// moment of the drop would keep the coil running.
void towercollect::stopRope() const {
    if (RopeCoil* c = myScript.get()) {
        c->payOut = false;
        c->reelIn = false;
    }
}

void towercollect::onTriggerEnter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    const std::string tag = other.tag();  // a step may switch the other side off
    int level = gm.i_CurrentLevel;
    if (tag == "Enter" && level == 3) {
        setActive(p(0), false);
        setActive(p(1), true);
        setActive(p(2), true);
        events::emit("crane", "hooked level=3");
    }
    if (tag == "Enter" && level == 7) {
        setActive(p1(0), false);
        setActive(p1(1), true);
        setActive(p1(2), true);
        events::emit("crane", "hooked level=7 load=1");
    }
    // The second lift reuses entry 1 for the load on the hook, which is why the first drop hides
    // it and this step shows it again.
    if (tag == "Enter1" && level == 7) {
        setActive(p1(5), false);
        setActive(p1(1), true);
        setActive(p1(6), true);
        events::emit("crane", "hooked level=7 load=2");
    }
    if (tag == "Drop" && level == 7) {
        setActive(p1(2), false);
        setActive(p1(1), false);
        setActive(p1(3), true);
        setActive(p1(4), true);
        events::emit("crane", "dropped level=7 load=1");
    }
    if (tag == "Drop1" && level == 7) {
        // Controls() is not used here because it also hides the timer and scales an entry of
        // mission 3's list.
        stopRope();
        setActive(p1(6), false);
        setActive(p1(1), false);
        setActive(p1(7), true);
        setActive(p1(8), false);
        setActive(p1(9), true);
        setActive(p1(10), true);
        setActive(p1(11), true);
        setScale(p1(12), 0);
        setScale(p1(13), 1);
        // The truck is the player's now: the driving controls come with its set.
        showVehicleCanvas(world(), true);
        if (Object* truck = p1(14)) {
            // Placed and straightened before it is switched on, so the truck first appears in its
            // final position.
            truck->transform().setLocalPosition(kTruckPlace);
            truck->transform().setLocalRotation(Quat::identity());
            truck->setActive(true);
        }
        gm.count = 2;
        vehicle::setUseSteeringWheel(false);
        setActive(p1(15), false);
        events::emit("crane", "dropped level=7 load=2");
    }
    if (tag == "Drop" && level == 3) {
        setActive(p(2), false);
        setActive(p(1), false);
        setActive(p(3), true);
        gm.b_IsTimeEnable = false;
        // Recorded at once rather than in Gamewin(), so the mission already counts as won during
        // the 0.2 second delay before the dialog.
        gm.gamewin = true;
        Controls();
        invoke("Gamewin", kFinishDelay);
        events::emit("crane", "dropped level=3");
    }
}

void towercollect::Controls() {
    stopRope();
    showTimerAndPauseButton(world(), false);
    setScale(p(4), 0);
}

void towercollect::Gamewin() { showLevelCompleteUnlessSettled(*this); }

RR_REGISTER(towercollect, [](auto& c) {
    c.field("pbj", &towercollect::pbj);
    c.field("pbj1", &towercollect::pbj1);
    c.field("myScript", &towercollect::myScript);
    c.op("Controls", &towercollect::Controls);
    c.op("Gamewin", &towercollect::Gamewin);
});

}  // namespace rr::game
