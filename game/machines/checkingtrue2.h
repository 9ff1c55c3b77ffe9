#pragma once
// The train's reverse pedal: held, reverse is wanted. It only sets `reverse` in the game-state record: when created, when its
// button is pressed and when it is released.
#include "platform/core/behaviour.h"

namespace rr::game {

class checkingtrue2 : public Behaviour {
public:
    void awake() override;
    void onPress(bool pressed) override;
};

}  // namespace rr::game
