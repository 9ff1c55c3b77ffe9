/*
 * Bobs a load with one looping tween set up in start and sways it by angles that update recomputes
 * from the clock.
 */
#include "game/machines/container.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"
#include "platform/tween/tween.h"

namespace rr::game {

void container::start() {
    TweenParams s;
    s.y = kBobHeight;
    s.speed = kBobSpeed;
    s.ease = Ease::Linear;
    s.loop = LoopType::PingPong;
    s.local = true;
    world().tweens().moveTo(object(), s);
}

void container::update() {
    // The sine keeps both angles between -1 and 1.
    float a = std::sin(kSwayRate * clock().time());
    transform().setLocalEulerAngles({a, 0, a});
}

RR_REGISTER(container, [](auto&) {});

}  // namespace rr::game
