#pragma once
// The inputs of a run, fed into the world before each frame: the script's, then the autopilot's
// (--autopilot), all written down as one script for --record.
#include <memory>
#include <ostream>

#include "app/options.h"
#include "app/script.h"

namespace rr {
class World;
}

namespace rr::app {

namespace autopilot {
class Autopilot;
}

class InputFeed {
public:
    InputFeed(World& world, const Options& options, const Script& script);
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // `lastFrame`: the run ends after this frame. A run that records or plays by the autopilot
    // then quits with an input of its own, so that its replay ends the same way in the same frame.
    void beforeFrame(unsigned long long frame, bool lastFrame = false);
    // The run ended after `framesRun` frames without a last frame known in advance (the window
    // was closed): the record gets a quit in that frame.
    void endOfRun(unsigned long long framesRun);
    const Script& record() const { return record_; }
    // Writes the record to --record, when asked for; false (with a message on `err`) when the
    // file cannot be written.
    bool writeRecord(std::ostream& err) const;

private:
    bool quitRecorded() const;
    World& world_;
    double frameStep_;
    std::filesystem::path recordFile_;
    ScriptPlayer player_;
    std::unique_ptr<autopilot::Autopilot> autopilot_;
    size_t autopilotInputs_ = 0;  // of the autopilot's record, how many are in ours already
    Script record_;
};

}  // namespace rr::app
