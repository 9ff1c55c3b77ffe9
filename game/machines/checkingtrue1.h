#pragma once
// The train's brake release: the brake is off whether pressed or released. It only sets `brake` in the game-state record: when created, when its
// button is pressed and when it is released.
#include "platform/core/behaviour.h"

namespace rr::game {

class checkingtrue1 : public Behaviour {
public:
    void awake() override;
    void onPress(bool pressed) override;
};

}  // namespace rr::game
