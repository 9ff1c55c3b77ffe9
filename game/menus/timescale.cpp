/*
 * Starts one looping tween on the object's own scale, toward 2.9 on each axis and back, with
 * elastic easing.
 */
#include "game/menus/timescale.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace rr::game {

void timescale::start() {
    TweenParams s;
    s.to({2.9f, 2.9f, 2.9f});
    s.time = 1;
    s.ease = Ease::OutElastic;
    s.loop = LoopType::PingPong;
    world().tweens().scaleTo(object(), s);
}

RR_REGISTER(timescale, [](auto&) {});

}  // namespace rr::game
