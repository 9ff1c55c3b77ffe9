#pragma once
// The autopilot: plays the selected mission as a player would, through the player's inputs only
// (strategy.h). Run it once before each frame; it quits the run a little after the mission's
// outcome dialog arrived, with a quit input of its own, so that its record replays to the end.
#include <memory>
#include <string>

#include "app/autopilot/strategy.h"

namespace rr::app::autopilot {

class Autopilot {
public:
    Autopilot(World& world, double frameStep, bool sideContent = false);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Perceives and sends this frame's inputs (after the frame's script inputs, if any).
    void beforeFrame(unsigned long long frame);
    Controls& controls() { return controls_; }
    // The strategy acting now ("" when none applies).
    const std::string& acting() const { return actingName_; }

    // Seconds of loop time the run goes on after the outcome dialog arrived.
    static constexpr double kAfterOutcomeSeconds = 2.0;

private:
    World& world_;
    double frameStep_;
    bool sideContent_;
    Controls controls_;
    std::vector<std::unique_ptr<Strategy>> strategies_;
    std::vector<std::string> names_;
    Strategy* acting_ = nullptr;
    std::string actingName_;
    int sink_ = 0;
    bool outcome_ = false;
    unsigned long long quitFrame_ = 0;
    bool quitSent_ = false;
};

}  // namespace rr::app::autopilot
