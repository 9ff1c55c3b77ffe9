#pragma once
// The fill gauge of a tanker: it fills while it runs; full, it finishes the mission (levels 1
// and 9) or starts the second part of level 4.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class fuel : public Behaviour {
public:
    float dist = 0;                     // not read
    Ref<Object> Truck;                  // the vehicle (with a rigid body)
    std::vector<Ref<Object>> controls;  // 0..7
    Ref<Object> filling;                // an interface image; its fill amount is the gauge
    float increse = 1;                  // not read
    float speed = 0.1f;                 // fill per second
    bool check = false;                 // the finish is done

    void start() override { check = false; }
    void update() override;
    void controlon();
    void wait();
};

}  // namespace rr::game
