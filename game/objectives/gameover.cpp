/*
 * Ends the mission when the vehicle touches the wrong thing. A road volume goes through wait(),
 * which clears the screen controls before it shows the dialog, while a traffic car leads straight
 * to the dialog. Both consult the shared game state first, so an outcome already decided is kept.
 */
#include "game/objectives/gameover.h"

#include "game/mission/mission_interface.h"
#include "game/objectives/objective_support.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace rr::game {

void gameover::onTriggerEnter(Collider& other) {
    GameManager& gm = state();
    if (!other.compareTag("road") || gm.popcheck != 0) return;
    // Claims the failure before wait() runs; a second road volume then finds popcheck at 1 and is
    // ignored.
    gm.popcheck = 1;
    gm.gameover = true;
    events::emit("hazard", "road");
    wait();
}

void gameover::wait() {
    GameManager& gm = state();
    stopSound(timer.get());
    for (int k = 0; k < 3; ++k) setScale(entry(controls, k, "controls"), 0);
    setActive(entry(controls, 3, "controls"), false);
    showTimerAndPauseButton(world(), false);
    // Tested after the clean-up, so the warning sound and controls go even when the dialog is
    // withheld.
    if (gm.gamewin || gm.pause || gm.time) return;
    gm.popcheck = 1;
    gm.gameover = true;
    showGameOver(*this);
}

void gameover::fire() { showGameOver(*this); }

void gameoverTrigger::onCollisionEnter(const Collision& contact) {
    if (!tagged(contact, "TrafficCar")) return;
    // Once the mission has an outcome on its way (won, lost or paused) a crash adds no second one.
    const GameManager& gm = state();
    if (gm.gamewin || gm.gameover || gm.time || gm.pause) return;
    events::emit("hazard", "TrafficCar");
    showGameOver(*this);
}

RR_REGISTER(gameover, [](auto& c) {
    c.field("controls", &gameover::controls);
    c.field("timer", &gameover::timer);
    c.field("cambtn", &gameover::cambtn);
    c.field("refres", &gameover::refres);
    c.field("cam1", &gameover::cam1);
    c.field("lives", &gameover::lives);
    c.op("wait", &gameover::wait);
    c.op("fire", &gameover::fire);
});

RR_REGISTER(gameoverTrigger, [](auto&) {});
RR_REGISTER(terrainGameOver, [](auto&) {});

}  // namespace rr::game
