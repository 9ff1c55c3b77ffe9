#include "game/menus/loadingrota.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace rr::game {

void loadingrota::start() {
    TweenParams s;
    s.z = -1080;    // three turns clockwise a cycle
    s.speed = 100;  // degrees per second: 10.8 s a cycle
    s.ease = Ease::Linear;
    s.loop = LoopType::Loop;
    world().tweens().rotateTo(object(), s);
}

RR_REGISTER(loadingrota, [](auto&) {});

}  // namespace rr::game
