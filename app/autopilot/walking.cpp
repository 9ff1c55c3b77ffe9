// Walking the character on foot to the guidance goal: a route over the walker's navigation mesh,
// turned towards its next corner with the steering keys and walked with the gas key, as the
// character takes the driving controls.
#include <cmath>
#include <vector>

#include "app/autopilot/ground_plane.h"
#include "app/autopilot/strategy.h"
#include "platform/core/world.h"
#include "platform/packages/character/character_controller.h"
#include "platform/packages/navigation/guidance.h"
#include "platform/packages/navigation/nav_mesh.h"

namespace rr::app::autopilot {

namespace {

constexpr float kArriveRadius = 0.6f;    // metres from the goal's middle
constexpr float kCornerRadius = 0.8f;    // a corner this near is passed
constexpr float kTurnDeadband = 0.12f;   // radians: straight enough
constexpr float kWalkWhileTurning = 1.0f;  // radians: more off than this, turn on the spot
constexpr double kReplanSeconds = 3.0;


CharacterController* walker(World& world) {
    auto* c = world.findObjectOfType<CharacterController>();
    return c && c->isActiveAndEnabled() && c->canControl ? c : nullptr;
}

}  // namespace

class WalkingStrategy : public Strategy {
public:
    bool applies(const Perception& now) override { return now.goal && walker(now.world); }

    void act(const Perception& now, Controls& controls) override {
        CharacterController& man = *walker(now.world);
        const Vec3 pos = man.transform().position();
        const Vec3 goal = now.goal->position;
        if (flatDistance(goal, pos) < kArriveRadius) {
            stop(controls);
            return;
        }
        if (route_.empty() || now.time - plannedAt_ > kReplanSeconds || flat(goal - routeGoal_).length() > 1) {
            NavPath path = Navigation::of(now.world).mesh(NavAgentKind::walker()).findPath(pos, goal, 3);
            route_ = path.corners;
            route_.push_back(goal);  // the last bit straight at it, on the mesh or not
            routeGoal_ = goal;
            plannedAt_ = now.time;
        }
        while (route_.size() > 1 && flat(route_.front() - pos).length() < kCornerRadius) route_.erase(route_.begin());
        const Vec3 aim = flat(route_.front() - pos);
        const Vec3 forward = flat(man.transform().forward());
        const float off = wrapRadians(headingOf(aim) - headingOf(forward));
        controls.holdKey("right", off > kTurnDeadband);
        controls.holdKey("left", off < -kTurnDeadband);
        controls.holdKey("up", std::fabs(off) < kWalkWhileTurning);
    }

    void stop(Controls& controls) override {
        controls.letGoOfEverything();
        route_.clear();
    }

private:
    std::vector<Vec3> route_;
    Vec3 routeGoal_{};
    double plannedAt_ = -1e9;
};

RR_AUTOPILOT_STRATEGY(WalkingStrategy, "walking", 55)

}  // namespace rr::app::autopilot
