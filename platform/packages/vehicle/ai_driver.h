#pragma once
// An AI driver: drives the VehicleController on its own object through a list of waypoints at a
// target speed, steering straight for the next one. Switching it off (disabling the component or
// its object) releases the vehicle's controls; switching it on again drives on from where it was.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr {

class VehicleController;

class AiDriver : public Behaviour {
public:
    std::vector<Ref<Object>> waypoints;
    float targetSpeed = 40;    // km/h
    float reachDistance = 4;   // metres, on the ground plane: a waypoint closer than this is passed
    bool loop = false;         // after the last waypoint, the first again; else stop there

    // The index of the waypoint driven to; equal to the number of waypoints once finished.
    int currentWaypoint() const { return index_; }
    bool finished() const { return !loop && index_ >= int(waypoints.size()); }
    // Starts again at the first waypoint.
    void restart() { index_ = 0; }

    VehicleController* vehicle() const;

    void awake() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    int index_ = 0;
};

}  // namespace rr
