#pragma once
// A coupling trigger: while the body tagged "joint" stays inside, the vehicle being coupled is
// held (kinematic), the hitching stage's objects give way to the next stage's, and one second
// after the last step it stayed, the vehicle is let go and the minimap comes back.
#include "platform/core/behaviour.h"

namespace rr::game {

class jointed : public Behaviour {
public:
    Ref<Object> player;  // the vehicle being coupled (rigid body)
    Ref<Object> plane;
    Ref<Object> cam;     // not used
    Ref<Object> plan1;
    Ref<Object> coll;
    Ref<Object> map, mapioc;  // the minimap and its icon
    Ref<Object> cam1;
    Ref<Object> indicate;     // a guidance indicator
    Ref<Object> brake, brake1;  // two on-screen buttons

    void onTriggerStay(Collider& other) override;
    void wait();

    static constexpr float kRelease = 1, kBrake1Scale = 0.8f;

private:
    // Every stay schedules a `wait`; only the one a full second after the last stay lets the
    // vehicle go, so the older ones do not free it between the steps that hold it.
    double lastStay_ = -1;
};

}  // namespace rr::game
