#pragma once
// Switches the player between driving and the three-joint machine's control set: the vehicle is
// held still, the driving buttons hidden, the machine's buttons and camera shown; and back.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class controlshift : public Behaviour {
public:
    Ref<Object> truck;        // the driven vehicle (rigid body)
    Ref<Object> cam;          // driving camera
    Ref<Object> cam1;         // the machine's camera
    Ref<Object> boat;         // carries a BarrelEffect rocking behaviour
    Ref<Object> boatsaver;
    Ref<Object> top1;
    Ref<Object> too2;         // moved between its two places
    Ref<Object> canopoint;    // where too2 goes for the machine
    Ref<Object> camer;
    Ref<Object> toopcontrol;  // the machine's button set (the object)
    Ref<Object> shipbtn;      // back to driving
    Ref<Object> toopbtn;      // to the machine
    std::vector<Ref<Object>> truckcontrol;  // the driving buttons 0..3; 3 carries a slider

    void toop1();
    void ship1();

    static constexpr float kSliderAtMachine = 0.35f;
    static constexpr Vec3 kDrivingPlace{-1881, 6.37f, 474};
};

}  // namespace rr::game
