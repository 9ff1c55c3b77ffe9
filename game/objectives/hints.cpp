/*
 * Gives the player small aids during a mission. The hint runs as a chain: update() waits until the
 * game state asks for it, grows the tag and names hidetags() as the step to run when the growth
 * ends. The camera change and the hiding of objects are independent single steps.
 */
#include "game/objectives/hints.h"

#include <string>

#include "game/objectives/objective_support.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace rr::game {

namespace {
const std::string kFirstTag = "tag" + std::to_string(1);
}

void tagScrript::update() {
    GameManager& gm = state();
    if (!gm.firsttimetag || !gm.showtag || gm.i_CurrentLevel != 1) return;
    Object* hint = find(kFirstTag);
    if (!hint) return;
    world().tweens().scaleTo(*hint, TweenParams{.time = 1, .ease = Ease::Linear, .onComplete = "hidetags",
                                              .onCompleteTarget = &object()}
                                        .to({1, 1, 1}));
    // Cleared only once the tag has been found, so the search repeats each frame until then and
    // the hint is shown once.
    gm.firsttimetag = false;
}

void tagScrript::hidetags() {
    Object* hint = find(kFirstTag);
    if (!hint) return;
    // The delay keeps the tag readable for seven seconds before it shrinks.
    world().tweens().scaleTo(*hint, TweenParams{.time = 1, .delay = 7, .ease = Ease::Linear}.to({0, 0, 0}));
}

void change::onTriggerEnter(Collider& other) {
    if (!tagged(other, "change")) return;
    if (Object* camera = cam1.get()) camera->transform().setLocalPosition({0, 2.25f, -5.25f});
}

void ok::end() {
    for (int k = 0; k < 5; ++k) setActive(entry(trye, k, "trye"), false);
}

RR_REGISTER(tagScrript, [](auto& c) { c.op("hidetags", &tagScrript::hidetags); });

RR_REGISTER(change, [](auto& c) {
    c.field("cam", &change::cam);
    c.field("cam1", &change::cam1);
});

RR_REGISTER(ok, [](auto& c) {
    c.field("trye", &ok::trye);
    c.op("end", &ok::end);
});

}  // namespace rr::game
