/*
 * Swaps which entries of `loads` are visible, driven by trigger contacts and the lift flags in
 * GameManager. Three changes are tried in a fixed order, and each ends in `Unhide`, which sends
 * `up1` to 0.1 and clears both flags. One call therefore makes at most one change, and the next
 * needs a flag set again.
 */
#include "game/machines/load.h"

#include "game/machines/machine_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace rr::game {

void load::start() {
    check = false;
    check1 = false;
    check2 = false;
}

void load::onTriggerStay(Collider& other) {
    GameManager& gm = GameManager::Instance();
    auto stage = [this](size_t k) { return machines::entry(loads, k, "load", "loads"); };
    // The tag side does not look at the stage's flag: lowering onto a position again repeats it.
    auto fires = [&](const char* tag, bool done) { return (other.compareTag(tag) && gm.down) || (gm.up && !done); };
    // While `up` is set, the tag does not matter: the first change not yet done happens.
    if (fires("up", check)) {
        machines::hide(stage(0));
        machines::show(stage(1));
        check = true;
        Unhide();
    }
    // `gm` is a reference, so after a change above both flags already read false here.
    if (fires("down", check1)) {
        machines::hide(stage(1));
        machines::show(stage(2));
        check1 = true;
        Unhide();
    }
    if (fires("up1", check2)) {
        machines::hide(stage(3));
        machines::show(stage(1));
        check2 = true;
        Unhide();
    }
}

void load::Unhide() {
    machines::startMotion(up1.get(), {.kind = TweenKind::Move, .y = 0.1f, .speed = 0.05f});
    GameManager& gm = GameManager::Instance();
    gm.up = false;
    gm.down = false;
}

RR_REGISTER(load, [](auto& c) {
    c.field("loads", &load::loads);
    c.field("up1", &load::up1);
    c.field("check", &load::check);
    c.field("check1", &load::check1);
    c.field("check2", &load::check2);
    c.op("Unhide", &load::Unhide);
});

}  // namespace rr::game
