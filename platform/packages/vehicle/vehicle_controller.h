#pragma once
// Road vehicles on ray-cast wheels. VehicleController is the car controller: it sits on the
// vehicle's object beside its Rigidbody (the body's colliders are the car's shape), drives the
// body from its inputs and reports its current speed. Each wheel is a ray along the car's down
// axis with a spring on it; the wheel objects only show where the simulated wheels are.
//
// Input reaches a vehicle through its fields (throttle, brake, steer, handbrake): the on-screen
// VehicleCanvas and the keyboard feed the player's vehicle, an AiDriver feeds its own. Inputs stay
// as set until changed. With canControl false the vehicle ignores them and brakes to rest.
//
// A kinematic body is not driven (that is how vehicles are frozen); switching the vehicle's
// object off takes it off the road until it is switched on again.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class btRaycastVehicle;

namespace rr {

class AiDriver;
class Rigidbody;
class World;

namespace vehicle_detail {
struct Runtime;
}
class VehicleController;
namespace bullet {
const btRaycastVehicle* raycastVehicle(const VehicleController& controller);
}

// One wheel. Scene data writes it as
//   {"wheel": {"ref": "Truck/WheelFL"}, "radius": 0.45, "front": true}
// with any of the other settings; a bare reference takes the defaults.
struct VehicleWheel {
    // The wheel's object, below the vehicle: placed where the wheel's centre sits with the
    // suspension at its rest length. It carries no collider (the ray is the wheel).
    Ref<Object> wheel;
    float radius = 0.4f;
    float suspensionRestLength = 0.3f;
    float stiffness = 20;   // spring rate per unit of the vehicle's mass, 1/s²
    float damping = 2.5f;   // per unit of the vehicle's mass, 1/s
    float friction = 1.2f;  // tyre grip: the largest tyre force over the wheel's load
    bool front = false;     // front wheels steer
    bool drive = true;      // drive wheels get the engine force
};

class VehicleController : public Behaviour {
public:
    VehicleController();
    VehicleController(const VehicleController& other);  // settings and inputs, not the simulation
    ~VehicleController() override;

    std::vector<VehicleWheel> wheels;
    float maxEngineForce = 6000;    // newtons, shared by the drive wheels
    float maxBrakeForce = 9000;     // newtons, shared by all wheels
    float maxSteerAngle = 30;       // degrees, of the front wheels at full steer
    float topSpeed = 120;           // km/h forwards
    float topReverseSpeed = 25;     // km/h backwards
    float rollInfluence = 0.1f;     // how much the tyres' side forces roll the body, 0..1
    float rollingResistance = 0.015f;  // slows a coasting vehicle: force over its weight

    // Inputs.
    float throttle = 0;      // -1..1; negative drives backwards
    float brake = 0;         // 0..1
    float steer = 0;         // -1..1; positive turns right (the heading angle grows)
    bool handbrake = false;  // locks the wheels that do not steer
    bool canControl = true;

    void setInputs(float throttle, float steer, float brake = 0, bool handbrake = false);
    void clearInputs() { setInputs(0, 0, 0, false); }

    // Speed of the body in km/h: never negative. forwardSpeed is along the heading, negative
    // while going backwards.
    float currentSpeed() const;
    float forwardSpeed() const;

    // On the road: enabled, active, its body in the world and not kinematic.
    bool isDriving() const;
    // Wheels that touched the ground in the last physics step (all of them while an AiDriver
    // carries the vehicle along its line).
    int wheelsOnGround() const;
    bool wheelOnGround(int index) const;
    // Current steering of the front wheels in degrees (positive: right).
    float steerAngle() const;

    // Puts the vehicle back on its wheels where it is: upright, keeping only its heading, resting
    // on the ground below (or a little higher up when there is none), with no velocity.
    void resetBody();

    Rigidbody* body() const;
    // An AiDriver drives this vehicle (one is on its object): it is never the player's. Known
    // without a search through the components, as it is asked on every call for the player's.
    bool hasAiDriver() const;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

private:
    friend class AiDriver;
    friend const btRaycastVehicle* bullet::raycastVehicle(const VehicleController&);
    // An AiDriver on this object tells its vehicle when it wakes.
    void noteAiDriver(AiDriver& driver);
    // While its AiDriver carries it along its line (its body kinematic), the vehicle stands on all
    // its wheels as its springs last held it, and they turn with the speed it is carried at.
    void setFollowing(bool on);
    void rollWheels(float step, float speed);
    std::unique_ptr<vehicle_detail::Runtime> rt_;
};

namespace vehicle {

// The vehicle under player control: the one given to setPlayerVehicle while it is active and
// enabled; otherwise the first active, enabled VehicleController without an AiDriver, taking one
// with canControl set before one without. Null when there is none.
VehicleController* playerVehicle(World& world);
// Null goes back to the choice above.
void setPlayerVehicle(World& world, VehicleController* vehicle);

}  // namespace vehicle

}  // namespace rr
