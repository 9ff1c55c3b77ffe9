// The ramming arena, as a player plays it: with --side-content, drive into the arena first (the
// road strategy, with the arena's floor as its goal); inside, charge the nearest enemy car whose
// bar still shows health, back off once the bar has dropped (or when stuck against it), and charge
// again, until every enemy of the mission is wrecked and the gate opens. Everything goes through
// the driving keys.
#include <algorithm>
#include <cmath>
#include <map>

#include "app/autopilot/driving.h"
#include "app/autopilot/ground_plane.h"
#include "app/autopilot/strategy.h"
#include "game/shooting/arena.h"
#include "game/state/GameManager.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"

namespace rr::app::autopilot {

namespace {

constexpr const char* kFloor = "Arena Floor";
constexpr const char* kCreature = "Arena Bull";
constexpr float kInsideMargin = 4;        // metres inside the floor's edge: in the arena
constexpr float kChargeSpeed = 6.5f;      // m/s at the moment of the hit
constexpr float kTurnSpeed = 3;           // m/s while the enemy is beside or behind
constexpr double kBackOffSeconds = 1.6;   // reversing after a hit
constexpr double kStuckSeconds = 1.5;
constexpr double kUnstickSeconds = 2.5;   // reversing when pressed against a fence or a wreck
constexpr float kCreatureReach = 14;      // metres: an enemy this near the creature is left alone
constexpr float kMostLead = 1.5f;         // seconds ahead of a moving enemy
constexpr float kStraightEnough = 0.2f;   // radians off: backed straight

struct Enemy {
    Object* car = nullptr;
    float health = 0;
};

// The arena of the mission on show: the floor's volume, the enemies' bars on the player's car.
struct Arena {
    Collider* floor = nullptr;
    game::enemyhealth* health = nullptr;
    game::moveup* gate = nullptr;
};

Arena arenaOf(World& world, VehicleController& car) {
    Arena a;
    Object* floor = world.find(kFloor);
    if (!floor || !floor->activeInHierarchy()) return a;
    a.floor = floor->getComponent<Collider>();
    a.health = car.getComponent<game::enemyhealth>();
    if (a.health) a.gate = a.health->winpoint ? a.health->winpoint->getComponent<game::moveup>() : nullptr;
    if (!a.floor || !a.health || !a.gate) return {};
    return a;
}

// The mission's enemies whose bars still show health: the cars still to wreck.
std::vector<Enemy> standing(const Arena& arena) {
    std::vector<Enemy> out;
    int level = game::GameManager::Instance().i_CurrentLevel;
    const auto& enemies = game::arenaEnemies(level);
    for (const game::ArenaEnemy& e : enemies) {
        if (e.slot < 1 || static_cast<size_t>(e.slot) >= arena.health->barfilling.size()) continue;
        UiImage* bar = arena.health->barfilling[e.slot].get();
        Object* car = static_cast<size_t>(e.slot - 1) < arena.health->cars.size() ? arena.health->cars[e.slot - 1].get()
                                                                                  : nullptr;
        if (!bar || !car || !car->activeInHierarchy() || bar->fillAmount() <= 0) continue;
        out.push_back({car, bar->fillAmount()});
    }
    return out;
}

bool inside(const Collider& floor, Vec3 at) {
    Bounds b = floor.bounds();
    return at.x > b.min().x + kInsideMargin && at.x < b.max().x - kInsideMargin && at.z > b.min().z + kInsideMargin &&
           at.z < b.max().z - kInsideMargin;
}

}  // namespace

class RammingStrategy : public Strategy {
public:
    bool applies(const Perception& now) override {
        if (!now.sideContent) return false;
        Driven d = drivenVehicle(now.world);
        if (!d.car) return false;
        Arena arena = arenaOf(now.world, *d.car);
        if (!arena.floor || standing(arena).empty()) return false;
        if (!road_) road_ = makeRoad();
        return road_ != nullptr;
    }

    void act(const Perception& now, Controls& controls) override {
        Driven d = drivenVehicle(now.world);
        VehicleController& car = *d.car;
        Arena arena = arenaOf(now.world, car);
        const Vec3 pos = car.transform().position();
        if (!inside(*arena.floor, pos)) {
            // On the way in: the road strategy, to the middle of the floor.
            GuidanceGoal goal{kFloor, arena.floor->bounds().center, now.frame};
            Perception towards = now;
            towards.goal = &goal;
            if (road_->applies(towards)) road_->act(towards, controls);
            driving_ = true;
            return;
        }
        if (driving_) {
            road_->stop(controls);
            driving_ = false;
        }
        controls.holdKey("space", false);
        const float speed = car.forwardSpeed() / 3.6f;
        Enemy target = nearestReachable(now.world, arena, pos);

        // A bar that dropped since the last frame: that was a hit, back off for the next charge.
        for (const Enemy& e : standing(arena)) {
            auto was = health_.find(e.car);
            if (was != health_.end() && e.health < was->second) reverseUntil_ = now.time + kBackOffSeconds;
            health_[e.car] = e.health;
        }
        const Vec3 forward = flat(car.transform().forward()).normalized();
        Vec3 aim;
        if (target.car) {
            // Where the enemy will be when the truck gets there, as far as its own speed says.
            Vec3 at = target.car->transform().position();
            Vec3 moving;
            if (auto* body = target.car->getComponent<Rigidbody>()) moving = flat(body->velocity());
            float lead = std::min(flatDistance(at, pos) / kChargeSpeed, kMostLead);
            aim = flat(at + moving * lead - pos);
        }
        float alpha = target.car ? wrapRadians(headingOf(aim) - headingOf(forward)) : 0;
        if (now.time < reverseUntil_ || !target.car) {
            // Backing with the wheels turned away from the enemy swings the nose towards it.
            controls.holdKey("up", false);
            controls.holdKey("down", target.car != nullptr);
            steerTo(controls, *d.canvas, std::fabs(alpha) < kStraightEnough ? 0.f : alpha > 0 ? -1.f : 1.f);
            stuckSince_ = -1;
            return;
        }
        steerTo(controls, *d.canvas, pursuitSteer(alpha, aim.length(), wheelbaseOf(car), car.maxSteerAngle));
        float wanted = std::fabs(alpha) > kPi / 3 ? kTurnSpeed : kChargeSpeed;
        bool gas = speed < wanted;
        controls.holdKey("up", gas);
        controls.holdKey("down", speed > wanted + 2);

        // Pressed against something that does not give (a wreck, the fence): back off.
        if (gas && std::fabs(speed) < 0.3f) {
            if (stuckSince_ < 0) stuckSince_ = now.time;
            if (now.time - stuckSince_ > kStuckSeconds) {
                reverseUntil_ = now.time + kUnstickSeconds;
                stuckSince_ = -1;
            }
        } else {
            stuckSince_ = -1;
        }
    }

    void stop(Controls& controls) override {
        if (road_) road_->stop(controls);
        controls.letGoOfEverything();
        driving_ = false;
        reverseUntil_ = 0;
        stuckSince_ = -1;
    }

private:
    static std::unique_ptr<Strategy> makeRoad() {
        for (const StrategyEntry& e : strategies())
            if (e.name == "road") return e.make();
        return nullptr;
    }

    // The nearest standing enemy that is not by the creature's pen (driving in there ends the
    // mission).
    static Enemy nearestReachable(World& world, const Arena& arena, Vec3 from) {
        Object* creature = world.find(kCreature);
        Enemy best;
        float bestDistance = 0;
        for (const Enemy& e : standing(arena)) {
            Vec3 at = e.car->transform().position();
            if (creature && creature->activeInHierarchy() && flatDistance(at, creature->transform().position()) < kCreatureReach)
                continue;
            float d = flatDistance(at, from);
            if (!best.car || d < bestDistance) best = e, bestDistance = d;
        }
        return best;
    }

    std::unique_ptr<Strategy> road_;
    bool driving_ = false;
    std::map<Object*, float> health_;
    double reverseUntil_ = 0;
    double stuckSince_ = -1;
};

// Before plain driving, so that the arena is played before the mission's own goals; after the
// cannon and the sea battle's approach, which belong to another mission.
RR_AUTOPILOT_STRATEGY(RammingStrategy, "ramming", 58)

}  // namespace rr::app::autopilot
