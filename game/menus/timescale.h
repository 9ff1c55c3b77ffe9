#pragma once
// A pulsing icon: grows and shrinks forever. It leaves the game clock alone.
#include "platform/core/behaviour.h"

namespace rr::game {

class timescale : public Behaviour {
public:
    void start() override;
};

}  // namespace rr::game
