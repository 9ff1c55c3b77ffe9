#pragma once
// Destroys its object once it has lived `seconds` of game time: spawned shells, effects and
// impact marks that the game throws away after a while. The count stands still with the game
// clock and while the object is switched off.
#include "platform/core/behaviour.h"

namespace rr {

class Lifetime : public Behaviour {
public:
    float seconds = 1;

    void update() override;

private:
    float lived_ = 0;
};

// Gives the object a Lifetime of that many seconds (or shortens the one it has); zero or less
// destroys it on its next frame.
void destroyAfter(Object& object, float seconds);

}  // namespace rr
