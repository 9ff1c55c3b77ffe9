/*
 * Switches the scene from one coupling stage to the next on contact and releases the vehicle by a
 * timer. Each stay repeats the whole switch, stamps the time and schedules one more `wait`. Each
 * `wait` compares the clock with the latest stamp to learn whether a newer stay has taken over.
 */
#include "game/machines/jointed.h"

#include "game/machines/crane_train_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/time/clock.h"

namespace rr::game {

namespace {
constexpr const char* kWho = "jointed";
}

void jointed::onTriggerStay(Collider& other) {
    if (!other.compareTag("joint")) return;
    setActive(indicate.get(), false);
    GameManager::Instance().i = 3;
    setKinematic(player.get(), true);
    setActive(cam1.get(), false);
    setActive(plane.get(), false);
    setActive(coll.get(), false);
    setActive(plan1.get(), true);
    setScale(brake.get(), 0);
    setScale(brake1.get(), kBrake1Scale);
    lastStay_ = clock().preciseTime();
    invoke("wait", kRelease);
}

void jointed::wait() {
    // Ahead of the check below, so the first call already shows them, even while stays go on.
    setActive(map.get(), true);
    setActive(mapioc.get(), true);
    // With stays at 10.00 and 10.02, the call at 11.00 finds 0.98 and returns; the one at 11.02
    // finds 1.00 and releases. The 1e-4 absorbs rounding in the times.
    if (clock().preciseTime() - lastStay_ < kRelease - 1e-4) return;  // a later stay holds it on
    setKinematic(player.get(), false);
}

RR_REGISTER(jointed, [](auto& c) {
    c.field("player", &jointed::player);
    c.field("plane", &jointed::plane);
    c.field("cam", &jointed::cam);
    c.field("plan1", &jointed::plan1);
    c.field("coll", &jointed::coll);
    c.field("map", &jointed::map);
    c.field("mapioc", &jointed::mapioc);
    c.field("cam1", &jointed::cam1);
    c.field("indicate", &jointed::indicate);
    c.field("brake", &jointed::brake);
    c.field("brake1", &jointed::brake1);
    c.op("wait", &jointed::wait);
});

}  // namespace rr::game
