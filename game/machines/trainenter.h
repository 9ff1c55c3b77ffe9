#pragma once
#include "platform/core/behaviour.h"

namespace rr::game {

// A contact listener on the train that does nothing with what it hears.
class trainenter : public Behaviour {
public:
    void onCollisionEnter(const Collision&) override {}
};

}  // namespace rr::game
