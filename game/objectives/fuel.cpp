/*
 * Fills a gauge over time and acts on the level once it is full. update() keeps the progress in
 * the image's own fill amount. On levels 1 and 9 it records the win at once and leaves the dialog
 * to wait(), a moment later; on level 4 controlon() releases the truck and swaps the controls for
 * the next part.
 */
#include "game/objectives/fuel.h"

#include "game/mission/mission_interface.h"
#include "game/objectives/objective_support.h"
#include "platform/audio/audio_system.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace rr::game {

void fuel::update() {
    auto* gauge = filling ? filling->getComponent<UiImage>() : nullptr;
    if (!gauge) {
        log::debug("fuel: no gauge image");
        return;
    }
    // With the default speed of 0.1 an empty gauge is full after about ten seconds, whatever the
    // frame rate.
    gauge->setFillAmount(gauge->fillAmount() + speed * deltaTime());
    if (gauge->fillAmount() < 1 || check) return;
    GameManager& gm = state();
    const int level = gm.i_CurrentLevel;
    if (level == 1 || level == 9) {
        setAudioPaused(world(), true);
        // The gauge stays full, so without this flag the next frame would schedule another finish.
        check = true;
        gm.gamewin = true;
        events::emit("tank full", object().name());
        invoke("wait", 0.1f);
        setActive(entry(controls, 0, "controls"), false);
    } else if (level == 4) {
        setAudioPaused(world(), true);
        controlon();
    }
}

void fuel::controlon() {
    GameManager& gm = state();
    gm.count = 2;
    showTimerAndPauseButton(world(), true);
    gm.b_IsTimeEnable = true;
    setActive(entry(controls, 1, "controls"), false);
    if (gm.i == 2) setScale(entry(controls, 7, "controls"), 1.5f);
    setActive(entry(controls, 5, "controls"), false);
    setActive(entry(controls, 2, "controls"), true);
    setActive(entry(controls, 3, "controls"), true);
    setScale(entry(controls, 4, "controls"), 1);
    setKinematic(Truck.get(), false);
    setKinematic(entry(controls, 6, "controls"), false);
    setActive(entry(controls, 0, "controls"), false);
    // Lifts the audio pause that update() set just before calling this.
    setAudioPaused(world(), false);
    events::emit("tank full", object().name());
}

void fuel::wait() {
    const GameManager& gm = state();
    // The state is read again because 0.1 s has passed since the tank filled; a game over, a pause
    // or a time-out in between suppresses the dialog.
    if (gm.gameover || gm.pause || gm.time) return;
    // The countdown ran out while the finish was pending: its time-over dialog is the outcome.
    if (gm.check1 == 1) return;
    showLevelComplete(*this);
}

RR_REGISTER(fuel, [](auto& c) {
    c.field("dist", &fuel::dist);
    c.field("Truck", &fuel::Truck);
    c.field("controls", &fuel::controls);
    c.field("filling", &fuel::filling);
    c.field("increse", &fuel::increse);
    c.field("speed", &fuel::speed);
    c.field("check", &fuel::check);
    c.op("controlon", &fuel::controlon);
    c.op("wait", &fuel::wait);
});

}  // namespace rr::game
