#pragma once
// The autopilot's strategies: each knows how to play one kind of situation (driving a road
// vehicle, pressing the one button a stage waits for, the train, the tower crane ...) through the
// player's own inputs only. A strategy reads the world to see what a player would see, and acts
// through Controls, which put its inputs into the world's input queue exactly as a script does and
// write them down, so that the run can be replayed without the autopilot.
//
// To add a strategy: a .cpp file in app/autopilot/ with a class derived from Strategy and one
// RR_AUTOPILOT_STRATEGY(Class, "name", priority) line. Each frame the autopilot asks the
// strategies in order of priority (highest first) and lets the first that applies act; the one
// it leaves is stopped (it lets go of what it holds).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/script.h"

namespace rr {
class World;
struct GuidanceGoal;
}  // namespace rr

namespace rr::app::autopilot {

// What a strategy sees at the start of a frame.
struct Perception {
    World& world;
    const GuidanceGoal* goal = nullptr;  // where the game's guidance points now (null: nowhere)
    unsigned long long frame = 0;         // the frame about to run, from 0
    double time = 0;                      // its loop time: frame x frameStep
    double frameStep = 0;
    bool sideContent = false;             // --side-content: play the mission's side content first
};

// The player's hands. Keys and buttons stay held until let go; holding what is held already (or
// letting go of what is free) sends nothing.
class Controls {
public:
    Controls(World& world, double frameStep) : world_(world), frameStep_(frameStep) {}

    void holdKey(const std::string& key, bool down);
    bool keyHeld(const std::string& key) const { return keys_.count(key) > 0; }
    void holdButton(const std::string& button, bool down);
    bool buttonHeld(const std::string& button) const { return buttons_.count(button) > 0; }
    // Press and release within this frame.
    void tap(const std::string& button);
    // Drags the named slider to `value` (0..1); a value it has already sends nothing.
    void moveSlider(const std::string& slider, float value);
    void letGoOfEverything();
    void quit();

    // Every input sent so far, with the loop time of the frame that took it.
    const Script& record() const { return record_; }
    // The frame the next inputs go to (the autopilot sets it before each frame).
    void beginFrame(unsigned long long frame) { frame_ = frame; }

private:
    void send(InputEvent event);
    World& world_;
    double frameStep_;
    unsigned long long frame_ = 0;
    std::set<std::string> keys_, buttons_;
    std::map<std::string, float> sliders_;
    Script record_;
};

class Strategy {
public:
    virtual ~Strategy() = default;
    // Whether this strategy can play what is on the screen now (it may remember what it saw).
    virtual bool applies(const Perception& now) = 0;
    // This frame's inputs.
    virtual void act(const Perception& now, Controls& controls) = 0;
    // Another strategy takes over: let go of what this one holds.
    virtual void stop(Controls& controls) { controls.letGoOfEverything(); }
};

struct StrategyEntry {
    std::string name;
    int priority = 0;
    std::function<std::unique_ptr<Strategy>()> make;
};

// The strategies known to the autopilot, highest priority first.
const std::vector<StrategyEntry>& strategies();
bool addStrategy(StrategyEntry entry);

#define RR_AUTOPILOT_STRATEGY(Type, name, priority)                                              \
    namespace {                                                                                  \
    [[maybe_unused]] const bool rrStrategyRegistered_##Type = ::rr::app::autopilot::addStrategy( \
        {name, priority, [] { return std::unique_ptr<::rr::app::autopilot::Strategy>(new Type()); }}); \
    }

}  // namespace rr::app::autopilot
