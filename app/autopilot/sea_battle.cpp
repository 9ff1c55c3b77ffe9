// The sea battle, as a player plays it: with --side-content, drive onto the port's station first
// (the road strategy, with the station as its goal); at the cannon, turn the barrel onto the
// nearest ship still afloat with the held arrow buttons, fire, and after a shell that left the
// ship's bar as it was raise the barrel a little before the next.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/autopilot/strategy.h"
#include "game/machines/ships.h"
#include "game/shooting/cannon.h"
#include "game/shooting/sea_battle.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"

namespace rr::app::autopilot {

namespace {

constexpr const char* kStation = "Sea Battle Station";
constexpr const char* kControls = "CannonControls";
constexpr const char* kBarrel = "Cannon Barrel";
constexpr const char* kShips[] = {"passangership1", "passangership2"};
constexpr float kAimTolerance = 0.5f;    // degrees either side: the hulls are several degrees wide
constexpr double kShellFlight = 1.5;     // seconds a shell takes to tell hit from miss
constexpr float kRaisePerMiss = 0.4f;    // degrees the barrel goes up after a miss

game::seabattle* station(World& world) {
    Object* o = world.find(kStation);
    return o && o->activeInHierarchy() ? o->getComponent<game::seabattle>() : nullptr;
}

float degrees(float radians) { return radians * 180.f / std::numbers::pi_v<float>; }

// The signed turn from `from` to `to`, in (-180, 180].
float turn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

struct Afloat {
    Object* ship = nullptr;
    float health = 0;
};

// The nearest ship whose bar still shows health.
Afloat nearestAfloat(World& world, Vec3 from) {
    Afloat best;
    float bestDistance = 0;
    for (const char* name : kShips) {
        Object* ship = world.find(name);
        auto* health = ship && ship->activeInHierarchy() ? ship->getComponent<game::shiphealth>() : nullptr;
        if (!health || health->healthShown() <= 0) continue;
        float d = (ship->transform().position() - from).length();
        if (!best.ship || d < bestDistance) {
            best = {ship, health->healthShown()};
            bestDistance = d;
        }
    }
    return best;
}

class SeaBattleApproach : public Strategy {
public:
    bool applies(const Perception& now) override {
        if (!now.sideContent) return false;
        game::seabattle* s = station(now.world);
        if (!s || s->underway() || s->over()) return false;
        if (!road_) road_ = makeRoad();
        return road_ != nullptr;
    }
    void act(const Perception& now, Controls& controls) override {
        Object* o = now.world.find(kStation);
        GuidanceGoal goal{kStation, o->transform().position(), now.frame};
        Perception towards = now;
        towards.goal = &goal;
        if (road_->applies(towards)) road_->act(towards, controls);
    }
    void stop(Controls& controls) override {
        if (road_) road_->stop(controls);
        else controls.letGoOfEverything();
    }

private:
    static std::unique_ptr<Strategy> makeRoad() {
        for (const StrategyEntry& e : strategies())
            if (e.name == "road") return e.make();
        return nullptr;
    }
    std::unique_ptr<Strategy> road_;
};

class CannonStrategy : public Strategy {
public:
    bool applies(const Perception& now) override {
        Object* set = now.world.find(kControls);
        Object* barrel = now.world.find(kBarrel);
        if (!set || !set->activeInHierarchy() || !barrel) return false;
        return nearestAfloat(now.world, barrel->transform().position()).ship != nullptr;
    }

    void act(const Perception& now, Controls& controls) override {
        Object* barrel = now.world.find(kBarrel);
        Vec3 at = barrel->transform().position();
        Afloat target = nearestAfloat(now.world, at);
        // The last shell's verdict: the bar it was fired at unchanged is a miss.
        if (shotAt_ && now.time - firedAt_ >= kShellFlight) {
            if (target.ship == shotAt_ && target.health >= healthAtShot_) raise_ += kRaisePerMiss;
            shotAt_ = nullptr;
        }
        if (target.ship != lastTarget_) {
            lastTarget_ = target.ship;
            raise_ = 0;
        }
        Vec3 aim = target.ship->transform().position() + Vec3{0, kHullMiddle, 0} - at;
        Vec3 f = barrel->transform().forward();
        float yawTurn = turn(degrees(std::atan2(f.x, f.z)), degrees(std::atan2(aim.x, aim.z)));
        float pitch = degrees(std::asin(std::clamp(f.y, -1.f, 1.f)));
        // The barrel goes from level up to its raised stop only.
        float wanted = std::clamp(degrees(std::atan2(aim.y, std::hypot(aim.x, aim.z))) + raise_, 0.f, kHighest);
        float pitchTurn = wanted - pitch;

        bool yawDone = std::fabs(yawTurn) <= kAimTolerance;
        bool pitchDone = std::fabs(pitchTurn) <= kAimTolerance / 2;
        // One held button at a time: each release stops the barrel.
        const char* want = nullptr;
        if (!yawDone) want = yawTurn > 0 ? "CannonRightBtn" : "CannonLeftBtn";
        else if (!pitchDone) want = pitchTurn > 0 ? "CannonUpBtn" : "CannonDownBtn";
        for (const char* b : {"CannonRightBtn", "CannonLeftBtn", "CannonUpBtn", "CannonDownBtn"})
            if (!want || std::string(b) != want) controls.holdButton(b, false);
        if (want) {
            controls.holdButton(want, true);
            return;
        }
        if (shotAt_) return;  // the last shell is still on its way
        controls.tap("CannonFireBtn");
        shotAt_ = target.ship;
        healthAtShot_ = target.health;
        firedAt_ = now.time;
    }

private:
    static constexpr float kHullMiddle = 4.5f;  // metres above a ship's waterline origin
    static constexpr float kHighest = -game::ShootFromMouse::kRaised - 0.5f;
    Object* lastTarget_ = nullptr;
    Object* shotAt_ = nullptr;
    float healthAtShot_ = 0, raise_ = 0;
    double firedAt_ = 0;
};

}  // namespace

// At the cannon before anything else: its FIRE button would look like the one button to press.
// The approach comes before plain driving.
RR_AUTOPILOT_STRATEGY(CannonStrategy, "cannon", 110)
RR_AUTOPILOT_STRATEGY(SeaBattleApproach, "sea battle approach", 60)

}  // namespace rr::app::autopilot
