#pragma once
// A hanging load's slow bob and small sway.
#include "platform/core/behaviour.h"

namespace rr::game {

class container : public Behaviour {
public:
    void start() override;
    void update() override;

    static constexpr float kBobHeight = 3.7f, kBobSpeed = 0.25f, kSwayRate = 7;
};

}  // namespace rr::game
