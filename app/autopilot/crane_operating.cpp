// Operating the tower crane with its own controls (set 1): swing the jib until the trolley stands
// over the load, let the hook settle, pay the rope out until the hook takes the load, reel in,
// swing over the drop place (shown once a load hangs), settle and pay out until it is set down.
// A lowering that meets nothing within its time is reeled in and aimed afresh.
#include <cmath>

#include "app/autopilot/obvious_button.h"
#include "app/autopilot/strategy.h"
#include "platform/core/world.h"

namespace rr::app::autopilot {

namespace {

constexpr const char* kCrane = "Tower Crane";
constexpr const char* kLeft = "CraneLeftBtn";    // the jib's bearing falls
constexpr const char* kRight = "CraneRightBtn";  // and rises
constexpr const char* kUp = "CraneUpBtn";        // reel in
constexpr const char* kDown = "CraneDownBtn";    // pay out
constexpr float kAimDegrees = 0.6f;
constexpr float kReach = 25;          // metres from the mast within which a load or drop place counts
constexpr double kSettleSeconds = 4;  // a swung hook comes to rest
constexpr double kRaiseSeconds = 2.5;
constexpr double kLowerSeconds = 14;

// Degrees turned from +z towards +x, seen from the mast.
float bearing(Vec3 mast, Vec3 at) {
    return std::atan2(at.x - mast.x, at.z - mast.z) * 180.0f / 3.14159265f;
}

float wrapped(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

// The first shown object with one of the tags within the crane's reach.
Object* withinReach(World& world, Vec3 mast, std::initializer_list<const char*> tags) {
    for (const char* tag : tags)
        for (Object* o : world.findAllWithTag(tag)) {
            const Vec3 at = o->transform().position();
            if (std::hypot(at.x - mast.x, at.z - mast.z) < kReach) return o;
        }
    return nullptr;
}

class CraneOperatingStrategy : public Strategy {
public:
    bool applies(const Perception& now) override { return machineAtHand(now.world, kCrane, kLeft); }

    void act(const Perception& now, Controls& controls) override {
        World& world = now.world;
        Object* crane = machineAtHand(world, kCrane, kLeft);
        Object* trolley = world.find("Trolley");
        if (!crane || !trolley) return;
        const Vec3 mast = crane->transform().position();
        const bool loaded = world.find("Hanging Tanker") != nullptr;
        Object* target = loaded ? withinReach(world, mast, {"Drop", "Drop1"})
                                : withinReach(world, mast, {"Enter", "Enter1"});
        if (loaded != loaded_) {  // taken or set down: up and on to the next place
            loaded_ = loaded;
            enter(Phase::Raise, now);
        }
        if (!target) {
            hold(controls, nullptr);
            return;
        }
        switch (phase_) {
            case Phase::Raise:
                hold(controls, kUp);
                if (now.time - since_ >= kRaiseSeconds) enter(Phase::Aim, now);
                break;
            case Phase::Aim: {
                const float error =
                    wrapped(bearing(mast, target->transform().position()) - bearing(mast, trolley->transform().position()));
                if (std::abs(error) > kAimDegrees) hold(controls, error < 0 ? kLeft : kRight);
                else enter(Phase::Settle, now);
                break;
            }
            case Phase::Settle:
                hold(controls, nullptr);
                if (now.time - since_ >= kSettleSeconds) enter(Phase::Lower, now);
                break;
            case Phase::Lower:
                hold(controls, kDown);
                if (now.time - since_ >= kLowerSeconds) enter(Phase::Raise, now);
                break;
        }
    }

    void stop(Controls& controls) override {
        held_ = nullptr;
        controls.letGoOfEverything();
    }

private:
    enum class Phase { Raise, Aim, Settle, Lower };
    void enter(Phase phase, const Perception& now) {
        phase_ = phase;
        since_ = now.time;
    }
    // One crane button at a time, the others free.
    void hold(Controls& controls, const char* button) {
        if (held_ == button) return;
        if (held_) controls.holdButton(held_, false);
        held_ = button;
        if (held_) controls.holdButton(held_, true);
    }
    Phase phase_ = Phase::Aim;
    double since_ = 0;
    bool loaded_ = false;
    const char* held_ = nullptr;
};

}  // namespace

RR_AUTOPILOT_STRATEGY(CraneOperatingStrategy, "crane", 60)

}  // namespace rr::app::autopilot
