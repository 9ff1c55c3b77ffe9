#pragma once
// Pulses a level button: scales it to 1.05 and back, without end, from its first frame.
#include "platform/core/behaviour.h"

namespace rr::game {

class ScaleBtnEffect : public Behaviour {
public:
    void start() override;
};

}  // namespace rr::game
