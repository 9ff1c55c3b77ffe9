// Driving a road vehicle to the guidance goal: a route over the drivable ground (the truck's
// navigation mesh), followed by aiming at a point a little way along it, with the pedals set for
// the speed that the next corners and the goal allow, and the handbrake once inside the goal.
// Everything goes through the driving keys (gas, brake / reverse, left, right, handbrake).
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/autopilot/driving.h"
#include "app/autopilot/ground_plane.h"
#include "app/autopilot/strategy.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"
#include "platform/packages/navigation/nav_obstacle.h"
#include "platform/packages/navigation/nav_mesh.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/collider.h"

namespace rr::app::autopilot {

namespace {

constexpr float kBrakeDecel = 2.5f;       // m/s², planned braking, well inside what the brakes give
constexpr float kCornerSpeed = 4.0f;      // m/s round a right-angled corner
constexpr float kCreepSpeed = 1.5f;       // m/s, the least while not yet there
constexpr float kCruiseLimit = 55 / 3.6f;  // m/s
constexpr float kOpenRoadLimit = 75 / 3.6f;  // m/s, further than kOpenRoadReach from a corner or the goal
constexpr float kOpenRoadReach = 150;        // metres
constexpr float kOpenRoadTurn = 10;          // degrees: a bend gentler than this is no corner
constexpr float kArriveRadius = 2.0f;     // metres from the goal's middle
constexpr float kOffRoute = 8.0f;         // metres from the route that make a new one
constexpr float kGoalMoved = 3.0f;        // metres the goal moves before the route is made again
constexpr double kReplanSeconds = 6.0;
constexpr double kStuckSeconds = 2.0;
constexpr double kReverseSeconds = 2.5;
constexpr float kSidestep = 8;  // metres beside where it got stuck
constexpr float kApproachDistance = 12;  // metres out from a long bay's end, to come in straight
constexpr double kSettleSeconds = 4;     // in the goal this long: near enough its middle

// The goal as a player sees it on the ground: its trigger volume (the first one on the goal's
// object), seen from above.
struct GoalShape {
    bool volume = false;
    bool inside = false;  // the vehicle's centre is in it, clear of its edges
    Vec3 centre;
    Vec3 along;           // its long axis (unit, flat)
    float length = 0, width = 0;
    bool elongated() const { return volume && length >= 6 && length > 1.5f * width; }
};

constexpr float kGoalVolumeReach = 40;  // metres from the published point

GoalShape goalShape(World& world, const GuidanceGoal& goal, Vec3 at) {
    GoalShape shape;
    shape.centre = goal.position;
    Object* o = world.find(goal.name);
    if (!o) return shape;
    // The volume the arrow points at: of the goal's trigger volumes the one nearest the point it
    // published, and only one about there (a group pivot holds hazards and pickups too), never a
    // hazard a player keeps off.
    Collider* nearest = nullptr;
    float nearestDistance = kGoalVolumeReach * kGoalVolumeReach;
    for (Collider* c : o->getComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled() || !c->isTrigger() || c->getComponent<NavObstacle>()) continue;
        Vec3 d = c->bounds().center - goal.position;
        float distance = d.x * d.x + d.z * d.z;
        if (distance < nearestDistance) nearestDistance = distance, nearest = c;
    }
    if (Collider* c = nearest) {
        shape.volume = true;
        const Transform& t = c->transform();
        Vec3 half, local;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            half = scale(box->size(), t.lossyScale()) * 0.5f;
            local = scale(t.inverseTransformPoint(at) - box->center(), t.lossyScale());
            shape.centre = t.transformPoint(box->center());
        } else {
            Bounds b = c->bounds();
            half = b.extents();
            local = at - b.center;
            shape.centre = b.center;
        }
        // Clear of the edges by up to half a metre, so that the body is in as well.
        float margin = std::min(0.5f, std::min(half.x, half.z) / 2);
        shape.inside = std::fabs(local.x) < half.x - margin && std::fabs(local.z) < half.z - margin;
        bool alongZ = half.z >= half.x;
        Vec3 axis = dynamic_cast<BoxCollider*>(c) ? t.transformDirection(alongZ ? Vec3::forward() : Vec3::right())
                                                  : (alongZ ? Vec3::forward() : Vec3::right());
        shape.along = flat(axis).normalized();
        shape.length = 2 * std::max(half.x, half.z);
        shape.width = 2 * std::min(half.x, half.z);
    }
    return shape;
}

}  // namespace

class RoadDrivingStrategy : public Strategy {
public:
    bool applies(const Perception& now) override { return now.goal && drivenVehicle(now.world).car; }

    void act(const Perception& now, Controls& controls) override {
        Driven d = drivenVehicle(now.world);
        VehicleController& car = *d.car;
        const Vec3 pos = car.transform().position();
        const Vec3 forward = flat(car.transform().forward()).normalized();
        const float speed = car.forwardSpeed() / 3.6f;
        const Vec3 goal = now.goal->position;

        // In the goal: on to its middle, and there (or once it has been in it a while) stand.
        const GoalShape shape = goalShape(now.world, *now.goal, pos);
        if (!shape.inside) insideSince_ = -1;
        else if (insideSince_ < 0) insideSince_ = now.time;
        bool arrived = shape.volume ? shape.inside && (flatDistance(pos, shape.centre) < kArriveRadius ||
                                                       now.time - insideSince_ > kSettleSeconds)
                                    : flatDistance(pos, goal) < kArriveRadius;
        if (arrived) {
            park(controls, speed);
            return;
        }
        controls.holdKey("space", false);

        float offRoute = route_.size() < 2 ? 1e9f : nearestOnRoute(pos);
        bool onDetour = detouring_ && segment_ == 0;  // not yet round what stopped it
        if (route_.size() < 2 || flatDistance(goal, routeGoal_) > kGoalMoved || offRoute > kOffRoute ||
            (!onDetour && now.time - plannedAt_ > kReplanSeconds) || (detour_ && now.time >= reverseUntil_))
            plan(now, pos, goal, shape);
        nearestOnRoute(pos);

        // Backing out of where it is stuck: reverse with the wheels turned the other way.
        if (now.time < reverseUntil_) {
            controls.holdKey("up", false);
            controls.holdKey("down", speed > -3);
            steerTo(controls, *d.canvas, -aimSteer(car, pos, forward, speed));
            return;
        }

        float target = targetSpeed(car, pos, forward);
        float steer = aimSteer(car, pos, forward, speed);
        steerTo(controls, *d.canvas, steer);
        bool gas = speed < target - 0.3f;
        bool brake = !gas && speed > target + 1.0f && speed > 1.0f;
        controls.holdKey("up", gas);
        controls.holdKey("down", brake);

        if (gas && std::fabs(speed) < 0.3f) {
            if (stuckSince_ < 0) stuckSince_ = now.time;
            if (now.time - stuckSince_ > kStuckSeconds) {
                log::debug("autopilot: stuck at ", pos.x, ", ", pos.z, "; backing out");
                reverseUntil_ = now.time + kReverseSeconds;
                stuckSince_ = -1;
                // Something not on the map is in the way (a car, a crate): go round it by a point
                // beside where it stopped, one side and then the other.
                side_ = -side_;
                Vec3 right = flat(car.transform().right()).normalized();
                detour_ = pos + right * (kSidestep * side_) + forward * kSidestep * 0.5f;
                route_.clear();
            }
        } else {
            stuckSince_ = -1;
        }
    }

    void stop(Controls& controls) override {
        controls.letGoOfEverything();
        route_.clear();
        stuckSince_ = -1;
        reverseUntil_ = 0;
        detour_.reset();
        detouring_ = false;
        insideSince_ = -1;
    }

private:
    void park(Controls& controls, float speed) {
        controls.holdKey("up", false);
        controls.holdKey("left", false);
        controls.holdKey("right", false);
        // The brake pedal reverses once the vehicle stands: only while it still rolls.
        controls.holdKey("down", speed > 1.0f);
        controls.holdKey("space", true);
    }

    void plan(const Perception& now, Vec3 pos, Vec3 goal, const GoalShape& shape) {
        const NavMesh& mesh = Navigation::of(now.world).mesh(NavAgentKind::truck());
        detouring_ = detour_.has_value() && now.time >= reverseUntil_;
        Vec3 from = detouring_ ? *detour_ : pos;
        if (detouring_) detour_.reset();
        Vec3 to = shape.volume ? shape.centre : goal;
        // A long bay is driven into straight, along its length, from a point out beyond the end
        // nearer the vehicle (or the other end when that one is not on the drivable ground).
        std::optional<Vec3> approach;
        if (shape.elongated()) {
            Vec3 rel = flat(pos - to);
            float ahead = dot(rel, shape.along), aside = std::fabs(dot(rel, {shape.along.z, 0, -shape.along.x}));
            float reach = shape.length / 2 + kApproachDistance;
            bool lined = std::fabs(ahead) < reach && aside < shape.width / 2;
            float end = ahead >= 0 ? 1.f : -1.f;
            for (float side : {end, -end}) {
                if (lined) break;
                Vec3 point = to + shape.along * (side * reach);
                if (auto onMesh = mesh.closestPoint(point, 2)) {
                    approach = *onMesh;
                    break;
                }
            }
        }
        NavPath path = mesh.findPath(from, approach.value_or(to), 6);
        if (path.corners.empty()) path = mesh.findPath(from, approach.value_or(to), 25);
        route_ = path.corners;
        if (detouring_) route_.insert(route_.begin(), {pos, from});
        if (route_.empty()) route_.push_back(pos);
        // The goal itself may stand off the drivable ground (a volume by a wall): the last bit is
        // straight at it.
        if (route_.size() < 2 || flatDistance(route_.back(), to) > 1) route_.push_back(to);
        routeGoal_ = goal;
        plannedAt_ = now.time;
        segment_ = 0;
        log::debug("autopilot: route of ", route_.size(), " corners from ", pos.x, ", ", pos.z, " to ", now.goal->name,
                   path.complete ? "" : " (partly off the mesh)");
    }

    // Moves the route position on to the segment nearest to `pos` (never back); returns the
    // distance to it.
    float nearestOnRoute(Vec3 pos) {
        float best = 1e9f;
        size_t bestSeg = segment_;
        for (size_t i = segment_; i + 1 < route_.size(); ++i) {
            Vec3 a = flat(route_[i]), b = flat(route_[i + 1]);
            Vec3 ab = b - a;
            float len2 = dot(ab, ab);
            float t = len2 > 0 ? std::clamp(dot(flat(pos) - a, ab) / len2, 0.f, 1.f) : 0.f;
            float dist = (a + ab * t - flat(pos)).length();
            if (dist < best - 0.01f) {
                best = dist;
                bestSeg = i;
                along_ = t;
            }
        }
        segment_ = bestSeg;
        return best;
    }

    // The point `ahead` metres along the route from where the vehicle is on it.
    Vec3 alongRoute(float ahead) const {
        Vec3 a = flat(route_[segment_]), b = flat(route_[segment_ + 1]);
        Vec3 at = a + (b - a) * along_;
        size_t i = segment_ + 1;
        while (i < route_.size()) {
            Vec3 next = flat(route_[i]);
            float leg = (next - at).length();
            if (leg >= ahead) return at + (next - at) * (leg > 0 ? ahead / leg : 0);
            ahead -= leg;
            at = next;
            ++i;
        }
        return at;
    }

    // Pursuit of a point ahead on the route: the wheel angle whose arc passes through it.
    float aimSteer(const VehicleController& car, Vec3 pos, Vec3 forward, float speed) const {
        if (route_.size() < 2) return 0;
        float look = std::clamp(6 + 0.8f * std::fabs(speed), 6.f, 25.f);
        Vec3 aim = alongRoute(look) - flat(pos);
        if (aim.length() < 0.5f) return 0;
        return pursuitSteer(headingOf(aim) - headingOf(forward), aim.length(), wheelbaseOf(car), car.maxSteerAngle);
    }

    float targetSpeed(const VehicleController& car, Vec3 pos, Vec3 forward) const {
        float cruise = std::min(kCruiseLimit, car.topSpeed * 0.7f / 3.6f);
        // A long way from any corner (a highway's straight) a fast vehicle goes faster still.
        float open = std::max(cruise, std::min(kOpenRoadLimit, car.topSpeed * 0.8f / 3.6f));
        // Distance left along the route, and the corners on it.
        Vec3 at = flat(route_[segment_]) + (flat(route_[segment_ + 1]) - flat(route_[segment_])) * along_;
        float toCorner = 0, limit = open;
        Vec3 from = at;
        for (size_t i = segment_ + 1; i < route_.size(); ++i) {
            Vec3 corner = flat(route_[i]);
            toCorner += (corner - from).length();
            if (i + 1 < route_.size()) {
                Vec3 in = (corner - from).normalized(), out = (flat(route_[i + 1]) - corner).normalized();
                float turn = std::acos(std::clamp(dot(in, out), -1.f, 1.f)) * kRadToDeg;
                float round = std::clamp(cruise - (cruise - kCornerSpeed) * turn / 90, kCornerSpeed, cruise);
                limit = std::min(limit, std::sqrt(round * round + 2 * kBrakeDecel * toCorner));
                if (turn > kOpenRoadTurn && toCorner < kOpenRoadReach) limit = std::min(limit, cruise);
            }
            from = corner;
        }
        float left = toCorner;
        if (left < kOpenRoadReach) limit = std::min(limit, cruise);
        limit = std::min(limit, std::sqrt(2 * kBrakeDecel * std::max(0.f, left - 1)));
        // Facing away from the way ahead: turn round slowly first.
        Vec3 aim = alongRoute(8) - flat(pos);
        if (aim.length() > 0.5f && std::fabs(wrapRadians(headingOf(aim) - headingOf(forward))) > kPi / 4)
            limit = std::min(limit, 3.f);
        return std::max(limit, kCreepSpeed);
    }

    std::vector<Vec3> route_;
    Vec3 routeGoal_{};
    double plannedAt_ = -1e9;
    size_t segment_ = 0;
    float along_ = 0;
    double stuckSince_ = -1;
    double reverseUntil_ = 0;
    std::optional<Vec3> detour_;  // where to go round what it got stuck on, once backed out
    bool detouring_ = false;      // the route starts with that point
    float side_ = 1;
    double insideSince_ = -1;
};

RR_AUTOPILOT_STRATEGY(RoadDrivingStrategy, "road", 50)

}  // namespace rr::app::autopilot
