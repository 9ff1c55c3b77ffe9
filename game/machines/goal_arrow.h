#pragma once
// The arrow of a mission whose goals come up one after another (the forklift's stops, the cargo
// and its drop zone): it points at the first of its goals that is on now and publishes it as the
// guidance while the countdown runs, so the order of `goals` is the order the player meets them.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class GoalArrow : public Behaviour {
public:
    std::vector<Ref<Object>> goals;

    void update() override;
    // The first goal active in the scene, or null.
    Object* current() const;
};

}  // namespace rr::game
