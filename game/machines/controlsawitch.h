#pragma once
// Switches the road vehicle between steering by the on-screen wheel and by the left and right
// buttons. The choice is left in the stage counter `i` (1 buttons, 2 wheel), which later stages
// read to choose which buttons they show.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class controlsawitch : public Behaviour {
public:
    // 0 the left and right buttons, 1 the wheel, 4 shown with the wheel, 5 re-anchored; 2, 3 unused.
    std::vector<Ref<Object>> controls;

    void start() override;
    void street();
    void leftr();
    void wait();

    static constexpr float kSettle = 0.001f;
    static constexpr Vec2 kAnchor{-170, 60};
};

}  // namespace rr::game
