#include "game/presentation/steering_choice.h"

#include "platform/core/registry.h"
#include "platform/packages/vehicle/vehicle_settings.h"

namespace rr::game {

void SteeringChoice::start() {
    shown_ = -1;
    lateUpdate();
}

// The setting can change at any moment (a mission's steering switch); the choice follows it
// before the frame is drawn.
void SteeringChoice::lateUpdate() {
    const bool wheel = vehicle::useSteeringWheel();
    if (shown_ == static_cast<int>(wheel)) return;
    apply(wheel);
}

void SteeringChoice::apply(bool wheel) {
    shown_ = static_cast<int>(wheel);
    if (Object* w = steeringWheel.get()) w->setActive(wheel);
    for (const Ref<Object>* b : {&leftButton, &rightButton})
        if (Object* o = b->get()) o->setActive(!wheel);
}

RR_REGISTER(SteeringChoice, [](auto& c) {
    c.field("steeringWheel", &SteeringChoice::steeringWheel);
    c.field("leftButton", &SteeringChoice::leftButton);
    c.field("rightButton", &SteeringChoice::rightButton);
});

}  // namespace rr::game
