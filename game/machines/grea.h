#pragma once
// The gear lever of the driven vehicle, an on-screen scroll bar: forward, neutral (the vehicle
// ignores the pedals) or reverse, with the button of the gear in use shown.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class grea : public Behaviour {
public:
    std::vector<Ref<Object>> cars;      // by the selected vehicle number `carsno`, 0..3
    std::vector<Ref<Object>> controls;  // 0 and 1 the gear buttons, 2 the lever (a scroll bar)

    void start() override;  // the lever to neutral
    void down();            // reads the lever
    void btn() {}
    void enginoff() {}
};

}  // namespace rr::game
