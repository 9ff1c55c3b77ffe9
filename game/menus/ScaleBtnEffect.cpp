/*
 * Starts a single tween on its own object and leaves the motion to it: each leg eases elastically
 * over one second, so no update is needed.
 */
#include "game/menus/ScaleBtnEffect.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace rr::game {

void ScaleBtnEffect::start() {
    TweenParams s;
    s.to({1.05f, 1.05f, 1.05f});
    s.time = 1;
    s.ease = Ease::OutElastic;
    s.loop = LoopType::PingPong;
    world().tweens().scaleTo(object(), s);
}

RR_REGISTER(ScaleBtnEffect, [](auto&) {});

}  // namespace rr::game
