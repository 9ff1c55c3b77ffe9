#pragma once
// A character on foot driven by the player: the driving controls steer it as they steer a vehicle
// (gas walks forwards, brake walks backwards, left and right or the steering wheel turn it, and
// the same keys), so a mission can hand the player from a vehicle to a walker without new
// controls. It keeps to the ground below it (the nearest solid surface under its feet) and falls
// when there is none. Put it on an object with a kinematic Rigidbody and a collider, so trigger
// volumes notice it; a VehicleCamera whose target is the character follows it.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr {

class VehicleCanvas;

class CharacterController : public Behaviour {
public:
    Ref<VehicleCanvas> canvas;  // the driving controls; empty: the one on "VehicleCanvas"
    float walkSpeed = 3;        // metres per second forwards
    float backSpeed = 1.5f;     // metres per second backwards
    float turnSpeed = 120;      // degrees per second at full steer
    float stepHeight = 0.6f;    // how high a kerb it steps onto
    float fallSpeed = 9.81f;    // metres per second of drop when there is no ground below
    bool canControl = true;

    // What moved it in the last physics step: -1..1 each.
    float walking() const { return walk_; }
    float turning() const { return turn_; }

    void fixedUpdate() override;

private:
    VehicleCanvas* controls();
    void readInput();
    float walk_ = 0, turn_ = 0;
};

}  // namespace rr
