#pragma once
// Shows the steering wheel or the left and right buttons of the driving canvas, whichever the
// steer-with-wheel setting says steers, never both: the one not in use is switched off.
#include "platform/core/behaviour.h"

namespace rr::game {

class SteeringChoice : public Behaviour {
public:
    Ref<Object> steeringWheel;
    Ref<Object> leftButton, rightButton;

    void start() override;
    void lateUpdate() override;

private:
    void apply(bool wheel);
    int shown_ = -1;  // the setting last applied: 1 wheel, 0 buttons
};

}  // namespace rr::game
