#pragma once
// A navigation-mesh agent: moves its object along the mesh of its agent kind towards a
// destination, at its speed, turning to face where it goes, and stops within its stopping
// distance. It moves the object itself (no physics body drives it); the height follows the mesh.
//
// A destination off the mesh is taken to the nearest point of the mesh; one that cannot be
// reached is approached as far as the mesh allows. Setting the same destination again (a chaser
// does it every frame) only plans again when it moved.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace rr {

struct NavAgentKind;

class NavMeshAgent : public Behaviour {
public:
    std::string agentType = "Walker";  // "Walker" or "Truck" (NavAgentKind::named)
    float speed = 3.5f;                // metres per second
    float angularSpeed = 240;          // degrees per second of turning towards the way ahead
    float stoppingDistance = 0;        // metres from the destination where it stops
    float replanDistance = 0.5f;       // a destination that moved less than this keeps the path
    bool isStopped = false;            // holds still, keeping its path

    // False when there is no mesh under the agent or the destination; the agent then stays.
    bool setDestination(Vec3 destination);
    Vec3 destination() const { return destination_; }
    void resetPath();
    bool hasPath() const { return !corners_.empty(); }
    // Along the path from the agent to its end; 0 without a path.
    float remainingDistance() const;
    // The path's corners still ahead, the next one first.
    std::vector<Vec3> corners() const { return {corners_.begin() + next_, corners_.end()}; }
    bool pathComplete() const { return complete_; }
    Vec3 velocity() const { return velocity_; }

    void update() override;

private:
    const NavAgentKind& kind() const;
    bool plan();
    Vec3 destination_{};
    bool hasDestination_ = false;
    std::vector<Vec3> corners_;
    size_t next_ = 0;
    bool complete_ = false;
    Vec3 velocity_{};
    double failedAt_ = -1e9;  // when the last plan for the destination found no way
    static constexpr double kRetrySeconds = 1.0;
};

}  // namespace rr
