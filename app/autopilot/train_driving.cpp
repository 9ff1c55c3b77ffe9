// Driving the locomotive along its line with the train's own controls (set 0): back onto the
// wagons at full throttle in reverse, couple, then run at band 3 of the throttle, brake once the
// station is near, crawl in at band 1 (under every station's speed limit) and leave the station
// button to the obvious-button strategy. The throttle steps the speed by one each time the slider
// moves, so the strategy moves it a little now and then, as a player does.
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/autopilot/obvious_button.h"
#include "app/autopilot/strategy.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace rr::app::autopilot {

namespace {

constexpr const char* kTrain = "Locomotive";
constexpr const char* kThrottle = "TrainThrottle";
constexpr const char* kBrake = "TrainBrakeBtn";
constexpr const char* kRelease = "TrainGoBtn";
constexpr const char* kReverse = "TrainReverseBtn";

// Two slider positions inside each band: moving between them is one step of the speed.
constexpr float kCruiseBand[2] = {0.60f, 0.62f};  // band 3: towards 20 (shown 40)
constexpr float kCrawlBand[2] = {0.20f, 0.22f};   // band 1: towards 5 (shown 10)
constexpr int kCruiseShown = 40;
constexpr int kCrawlShown = 12;                   // under the lowest station limit (15)
constexpr double kStepSeconds = 0.25;             // between slider moves
constexpr double kBrakeSeconds = 0.5;             // the pedal held once; it bites 2 s later
constexpr float kSlowDistance = 120;              // metres before the station marker
constexpr float kOnLine = 3;                      // metres across the track a marker may stand

// The station marker ahead on the train's line: the nearest shown "Complete" by the track.
Object* stationAhead(World& world, Vec3 train) {
    Object* best = nullptr;
    float bestDistance = 0;
    for (Object* marker : world.findAllWithTag("Complete")) {
        const Vec3 at = marker->transform().position();
        if (std::abs(at.z - train.z) > kOnLine) continue;
        const float d = std::abs(at.x - train.x);
        if (!best || d < bestDistance) best = marker, bestDistance = d;
    }
    return best;
}

class TrainDrivingStrategy : public Strategy {
public:
    bool applies(const Perception& now) override { return machineAtHand(now.world, kTrain, kThrottle); }

    void act(const Perception& now, Controls& controls) override {
        World& world = now.world;
        Object* train = machineAtHand(world, kTrain, kThrottle);
        Object* display = world.find("TrainSpeedText");
        const UiText* shown = display ? display->getComponent<UiText>() : nullptr;
        if (!train || !shown) return;
        // The standing wagons are there until the train has them.
        if (world.find("Tanker Wagons")) {
            // Reverse is wanted while backing on: the pedal makes sure of it.
            if (shown->text() != "R") controls.holdButton(kReverse, true);
            controls.moveSlider(kThrottle, 1.0f);
            return;
        }
        controls.holdButton(kReverse, false);
        const int speed = std::atoi(shown->text().c_str());
        Object* station = stationAhead(world, train->transform().position());
        const float distance =
            station ? std::abs(station->transform().position().x - train->transform().position().x) : 1e9f;
        if (distance > kSlowDistance) {
            braked_ = false;  // a station still to come (the next mission's, in a longer session)
            if (speed < kCruiseShown) step(now, controls, kCruiseBand);
            return;
        }
        if (!braked_ && speed > kCrawlShown) {
            braked_ = true;
            brakeUntil_ = now.time + kBrakeSeconds;
        }
        if (now.time < brakeUntil_) {
            controls.holdButton(kBrake, true);
            return;
        }
        if (controls.buttonHeld(kBrake)) {
            controls.holdButton(kBrake, false);
            controls.tap(kRelease);
            waitUntil_ = now.time + 2.5;  // the brake's steps come in over the next 2 s
        }
        if (now.time < waitUntil_) return;
        if (speed > kCrawlShown || speed < kCrawlShown - 3) step(now, controls, kCrawlBand);
    }

private:
    void step(const Perception& now, Controls& controls, const float (&band)[2]) {
        if (now.time < nextStep_) return;
        nextStep_ = now.time + kStepSeconds;
        flip_ = !flip_;
        controls.moveSlider(kThrottle, band[flip_ ? 1 : 0]);
    }
    bool braked_ = false;
    bool flip_ = false;
    double brakeUntil_ = -1, waitUntil_ = -1, nextStep_ = 0;
};

}  // namespace

RR_AUTOPILOT_STRATEGY(TrainDrivingStrategy, "train", 60)

}  // namespace rr::app::autopilot
