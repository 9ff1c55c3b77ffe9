#pragma once
// An AI driver: drives the VehicleController on its own object through a list of waypoints at a
// target speed, steering straight for the next one. Switching it off (disabling the component or
// its object) releases the vehicle's controls; switching it on again drives on from where it was.
//
// A driver that loops (traffic) and has nothing near it that it could meet (no other rigid body
// within `kFollowRange`) rides its line instead of being simulated: its body turns kinematic and
// is carried along the waypoints at the target speed (at the height over them it had), its wheels
// on the road and turning. As soon
// as any body comes within `kSimulateRange` the car is simulated again, from where it is and at the
// speed it had, so whatever meets it meets a real car on its wheels. A car on its line costs a
// look-up in the broadphase per step instead of a step of vehicle physics.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rr {

class Rigidbody;
class VehicleController;

class AiDriver : public Behaviour {
public:
    std::vector<Ref<Object>> waypoints;
    float targetSpeed = 40;    // km/h
    float reachDistance = 4;   // metres, on the ground plane: a waypoint closer than this is passed
    bool loop = false;         // after the last waypoint, the first again; else stop there

    // Half the side of the box around the car that must hold no other body before it rides its
    // line, and the one that makes it simulated again (smaller, so that it does not flip at the edge).
    static constexpr float kFollowRange = 60;
    static constexpr float kSimulateRange = 45;

    // The index of the waypoint driven to; equal to the number of waypoints once finished.
    int currentWaypoint() const { return index_; }
    bool finished() const { return !loop && index_ >= int(waypoints.size()); }
    // Starts again at the first waypoint.
    void restart() { index_ = 0; }
    // Riding its line now, not simulated.
    bool followingLine() const { return following_; }

    VehicleController* vehicle() const;

    void awake() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    bool nothingNear(const VehicleController& car, const Rigidbody& body, float range);
    bool stepToNextWaypoint();
    bool startFollowing(VehicleController& car, Rigidbody& body);
    bool follow(VehicleController& car, Rigidbody& body, float step);
    void stopFollowing();

    int index_ = 0;
    bool following_ = false;
    float along_ = 0;        // metres along the leg from the previous waypoint to the current one
    float followSpeed_ = 0;  // m/s along the line
    Vec3 offset_{};          // where the car stood off its line when it began to ride it; fades out
    Quat turnOffset_{};      // and how it was turned against the line
    std::vector<Rigidbody*> near_;  // kept between steps so that the look-up allocates nothing
    mutable Ref<VehicleController> car_;  // the controller found last, while it lasts on this object
};

}  // namespace rr
