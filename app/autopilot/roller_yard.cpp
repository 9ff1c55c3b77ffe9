// Mission 6's roller yard, as a player plays it: with --side-content, drive east along the highway
// over its three time pickups (the yard takes most of the countdown), cross to its north side, turn
// onto the line of the bridge ramp and drive up the ramp and over the plank bridge briskly enough to
// be across before its planks have dropped; in the yard, drive into the balls one after another,
// forwards or backwards, until the twentieth is caught. The yard's sides stand 1.2 m over the plain:
// the truck turns back before its leading end would be over an edge. Everything goes through the
// driving keys.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/driving.h"
#include "app/autopilot/ground_plane.h"
#include "app/autopilot/strategy.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/collider.h"

namespace rr::app::autopilot {

namespace {

constexpr const char* kYard = "Roller Yard";
constexpr const char* kRamp = "Bridge Ramp";
constexpr const char* kBridge = "Plank Bridge";
constexpr int kBalls = 20;
constexpr float kCruiseSpeed = 19;      // m/s along the highway
constexpr float kRoundRadius = 11;      // metres, of the turn onto the ramp's line
constexpr float kRoundSpeed = 6;        // m/s round it
constexpr float kRunUp = 8;             // metres straight before the ramp's foot
constexpr float kLookAhead = 6;         // metres, at least, to the point aimed at
constexpr float kPlannedBraking = 2.5f;  // m/s²
constexpr float kRunUpSpeed = 12;       // m/s up the ramp and over the bridge
constexpr float kCatchSpeed = 4.5f;     // m/s in the yard
constexpr float kTurnSpeed = 3;         // m/s while the ball is beside or behind
constexpr float kEdgeMargin = 1.0f;     // metres between the truck's leading end and the yard's edge
constexpr float kNoseReach = 4.5f;      // metres from the truck's middle to either end, and a little
constexpr float kTurnRadius = 9;        // metres, about the truck's at full lock
constexpr float kBraking = 5;           // m/s², reckoned on for stopping short of the edge
constexpr double kBackOffSeconds = 1.8;  // s going the other way, turned back by an edge or a turn

struct Yard {
    Bounds deck;    // the yard's top, seen from above
    Bounds ramp;    // the ramp and the bridge beyond it
    bool found = false;
};

Yard yardOf(World& world) {
    Yard y;
    Object* yard = world.find(kYard);
    Object* ramp = world.find(kRamp);
    Object* bridge = world.find(kBridge);
    if (!yard || !ramp || !bridge || !yard->activeInHierarchy()) return y;
    auto* deck = yard->getComponent<Collider>();
    auto* slope = ramp->getComponent<Collider>();
    if (!deck || !slope) return y;
    y.deck = deck->bounds();
    y.ramp = slope->bounds();
    y.found = true;
    return y;
}

// The ball nearest to drive to: its distance, and as much again as the arc the truck would turn
// through to face it (a ball beside or behind costs a turn the yard is hardly wide enough for).
Object* nearestBall(World& world, Vec3 from, Vec3 forward = {}) {
    Object* best = nullptr;
    float bestCost = 0;
    for (int k = 1; k <= kBalls; ++k) {
        Object* ball = world.find("Roller " + std::to_string(k));
        if (!ball || !ball->activeInHierarchy()) continue;
        Vec3 to = flat(ball->transform().position() - from);
        float cost = to.length();
        if (forward.length() > 0) cost += kTurnRadius * std::fabs(wrapRadians(headingOf(to) - headingOf(forward)));
        if (!best || cost < bestCost) best = ball, bestCost = cost;
    }
    return best;
}

bool within(const Bounds& b, Vec3 at, float margin) {
    return at.x > b.min().x + margin && at.x < b.max().x - margin && at.z > b.min().z + margin &&
           at.z < b.max().z - margin;
}

struct Waypoint {
    Vec3 at;
    float speed;  // m/s at most on the way to it
};

// The way to the yard from the highway: east along it over its time pickups, across to its north
// side, round onto the ramp's line and straight up the ramp and over the bridge.
std::vector<Waypoint> wayIn(World& world, const Yard& yard, Vec3 from) {
    std::vector<Waypoint> way;
    const float rampX = yard.ramp.center.x;
    const float footZ = yard.ramp.max().z;
    float laneZ = from.z;
    std::vector<Vec3> pickups;
    for (const char* name : {"t1", "t2", "t3"})
        if (Object* p = world.find(name)) pickups.push_back(p->transform().position());
    std::sort(pickups.begin(), pickups.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
    if (!pickups.empty()) laneZ = pickups.back().z;
    for (Vec3 p : pickups)
        if (p.x > from.x + 5 && p.x < rampX - 80) way.push_back({{p.x, from.y, laneZ}, kCruiseSpeed});
    // Round a quarter circle from heading east to heading south, a straight run of its own length
    // before the ramp's foot.
    const float runZ = footZ + kRunUp + kRoundRadius;
    const Vec3 centre{rampX - kRoundRadius, from.y, runZ - kRoundRadius};
    way.push_back({{centre.x - 60, from.y, runZ}, kCruiseSpeed});
    way.push_back({{centre.x - 15, from.y, runZ}, kRoundSpeed});
    for (int k = 0; k <= 4; ++k) {
        float a = static_cast<float>(k) / 4 * kPi / 2;
        way.push_back({centre + Vec3{std::sin(a), 0, std::cos(a)} * kRoundRadius, kRoundSpeed});
    }
    way.push_back({{rampX, from.y, footZ}, kRunUpSpeed});
    way.push_back({{rampX, from.y, yard.deck.min().z}, kRunUpSpeed});
    return way;
}

}  // namespace

class RollerYardStrategy : public Strategy {
public:
    bool applies(const Perception& now) override {
        if (!now.sideContent || gaveUp_) return false;
        Driven d = drivenVehicle(now.world);
        if (!d.car) return false;
        return yardOf(now.world).found && nearestBall(now.world, d.car->transform().position());
    }

    void act(const Perception& now, Controls& controls) override {
        Driven d = drivenVehicle(now.world);
        VehicleController& car = *d.car;
        Yard yard = yardOf(now.world);
        const Vec3 pos = car.transform().position();
        const Vec3 forward = flat(car.transform().forward()).normalized();
        const float speed = car.forwardSpeed() / 3.6f;
        const bool onDeck = within(yard.deck, pos, 0) && pos.y > yard.deck.max().y - 0.5f;

        if (!inYard_) {
            if (way_.empty()) {
                way_ = wayIn(now.world, yard, pos);
                next_ = 0;
            }
            // Its middle over the yard: the brakes can go on, the last planks still hold.
            if (onDeck && pos.z < yard.deck.max().z - 1) {
                inYard_ = true;
            } else if (pos.y < yard.deck.max().y - 0.8f && pos.z < yard.ramp.min().z - 1) {
                // Into the bridge's gap: the mission's own goal from here.
                gaveUp_ = true;
                controls.letGoOfEverything();
                return;
            } else {
                follow(now, controls, d, pos, forward, speed);
                return;
            }
        }
        controls.holdKey("space", false);
        Object* ball = nearestBall(now.world, pos, forward);
        if (!ball) return;
        catchBall(now, controls, d, yard, pos, forward, speed, *ball);
    }

    void stop(Controls& controls) override {
        controls.letGoOfEverything();
    }

private:
    // Pure pursuit along the way in: the point a little ahead on it, at the speed that the
    // waypoints ahead allow with planned braking.
    void follow(const Perception& now, Controls& controls, Driven& d, Vec3 pos, Vec3 forward, float speed) {
        while (next_ + 1 < way_.size()) {
            Vec3 a = next_ == 0 ? pos : way_[next_ - 1].at;
            Vec3 seg = flat(way_[next_].at - a);
            float along = seg.length() > 0 ? dot(flat(pos - a), seg) / seg.length() : 0;
            if (along < seg.length() - 1 && flatDistance(pos, way_[next_].at) > 3) break;
            ++next_;
        }
        const float reach = std::max(kLookAhead, speed * 0.7f);
        Vec3 carrot = way_[next_].at;
        float left = reach;
        Vec3 from = pos;
        for (size_t k = next_; k < way_.size(); ++k) {
            float leg = flatDistance(from, way_[k].at);
            if (leg >= left) {
                carrot = from + flat(way_[k].at - from) * (left / leg);
                break;
            }
            left -= leg;
            from = way_[k].at;
            carrot = from;
        }
        Vec3 aim = flat(carrot - pos);
        aim.y = 0;
        float alpha = wrapRadians(headingOf(aim) - headingOf(forward));
        steerTo(controls, *d.canvas, pursuitSteer(alpha, aim.length(), wheelbaseOf(*d.car), d.car->maxSteerAngle));
        float wanted = way_[next_].speed;
        float ahead = flatDistance(pos, way_[next_].at);
        for (size_t k = next_; k < way_.size(); ++k) {
            if (k > next_) ahead += flatDistance(way_[k - 1].at, way_[k].at);
            wanted = std::min(wanted, std::sqrt(way_[k].speed * way_[k].speed + 2 * kPlannedBraking * ahead));
        }
        controls.holdKey("up", speed < wanted);
        controls.holdKey("down", speed > wanted + 1.5f);
    }

    // In the yard: forwards or backwards, whichever end the ball is nearer in heading, pursued by
    // that end; a ball inside the turning circle of that end, or the yard's edge ahead of it,
    // turns the truck the other way for a while with the wheels turned to swing the end that the
    // ball is nearer towards it (turning round in the yard as a player would, in a few points).
    void catchBall(const Perception& now, Controls& controls, Driven& d, const Yard& yard, Vec3 pos, Vec3 forward,
                   float speed, Object& ball) {
        const Vec3 aim = flat(ball.transform().position() - pos);
        const float distance = aim.length();
        const float alpha = wrapRadians(headingOf(aim) - headingOf(forward));  // from the nose
        const float beta = wrapRadians(alpha - kPi);                            // from the tail
        const float wheelbase = wheelbaseOf(*d.car);
        const float radius = wheelbase / std::tan(std::max(5.f, d.car->maxSteerAngle) * kDegToRad);
        const bool ahead = forward_;
        // The end leading now, and where it would stop if the brakes went on.
        const float moving = ahead ? std::max(0.f, speed) : std::max(0.f, -speed);
        const float stopping = moving * moving / (2 * kBraking);
        const Vec3 lead = pos + forward * ((ahead ? 1.f : -1.f) * (kNoseReach + stopping));
        const float off = ahead ? alpha : beta;
        const bool reachable = std::fabs(off) < kPi / 2 && distance >= 2 * radius * std::fabs(std::sin(off)) * 0.9f;
        if (!within(yard.deck, lead, kEdgeMargin)) {
            // The edge comes first, whatever the ball.
            forward_ = !forward_;
            committedUntil_ = now.time + kBackOffSeconds;
        } else if (now.time >= committedUntil_) {
            if (!reachable) {
                // The other end, if the ball is better there, else a turn the other way.
                const float other = ahead ? beta : alpha;
                bool better = std::fabs(other) < kPi / 2 && distance >= 2 * radius * std::fabs(std::sin(other)) * 0.9f;
                forward_ = !forward_;
                committedUntil_ = now.time + (better ? 0.5 : kBackOffSeconds);
            }
        }
        const float sign = forward_ ? 1.f : -1.f;
        const float myOff = forward_ ? alpha : beta;
        float steer;
        if (std::fabs(myOff) < kPi / 2) {
            steer = sign * pursuitSteer(myOff, distance, wheelbase, d.car->maxSteerAngle);
        } else {
            // The ball is at the other end: swing that end towards it.
            steer = forward_ ? (beta > 0 ? 1.f : -1.f) : (alpha > 0 ? -1.f : 1.f);
        }
        // Wheels straight while braking out of the other direction.
        const bool wrongWay = forward_ ? speed < -0.5f : speed > 0.5f;
        steerTo(controls, *d.canvas, wrongWay ? 0.f : steer);
        const float wanted = std::fabs(myOff) > kPi / 3 ? kTurnSpeed : kCatchSpeed;
        const float v = sign * speed;  // along the way it is going
        controls.holdKey(forward_ ? "up" : "down", v < wanted);
        controls.holdKey(forward_ ? "down" : "up", v > wanted + 1.5f || wrongWay);
    }

    bool forward_ = true;
    double committedUntil_ = 0;
    std::vector<Waypoint> way_;
    size_t next_ = 0;
    bool inYard_ = false, gaveUp_ = false;
};

// Before plain driving, so that the yard is played before the mission's own goal.
RR_AUTOPILOT_STRATEGY(RollerYardStrategy, "roller yard", 57)

}  // namespace rr::app::autopilot
