/*
 * Sums frame time per object and requests destruction once the limit is reached.
 */
#include "platform/time/lifetime.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr {

void Lifetime::update() {
    lived_ += deltaTime();
    if (lived_ >= seconds) world().destroy(&object());
}

void destroyAfter(Object& object, float seconds) {
    auto* life = object.getComponent<Lifetime>();
    if (!life) life = object.addComponent<Lifetime>();
    // Time already lived counts: after 3 s, a limit of 5 leaves 2 s.
    life->seconds = seconds;
}

RR_REGISTER(Lifetime, [](auto& c) { c.field("seconds", &Lifetime::seconds); });

}  // namespace rr
