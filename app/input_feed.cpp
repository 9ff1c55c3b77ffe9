/*
 * Feeds a run's inputs to the world and gathers them in one record. In each frame the script's
 * inputs go first, then the autopilot's, then a closing quit where one is needed, so beforeFrame
 * has to come before the world runs that frame.
 */
#include "app/input_feed.h"

#include <fstream>

#include "app/autopilot/autopilot.h"
#include "platform/core/world.h"

namespace rr::app {

InputFeed::InputFeed(World& world, const Options& options, const Script& script)
    : world_(world), frameStep_(options.frameStep), recordFile_(options.record), player_(script, options.frameStep) {
    record_.source = options.record.string();
    if (options.autopilot) autopilot_ = std::make_unique<autopilot::Autopilot>(world, options.frameStep, options.sideContent);
}

InputFeed::~InputFeed() = default;

bool InputFeed::quitRecorded() const {
    return !record_.inputs.empty() && record_.inputs.back().event.kind == InputEvent::Kind::Quit;
}

void InputFeed::beforeFrame(unsigned long long frame, bool lastFrame) {
    player_.feed(world_.input(), frame, &record_.inputs);
    if (autopilot_) {
        autopilot_->beforeFrame(frame);
        const auto& sent = autopilot_->controls().record().inputs;
        // The autopilot's record keeps growing, so only its new tail is copied: with 5 taken and 8
        // sent, the last 3.
        record_.inputs.insert(record_.inputs.end(), sent.begin() + static_cast<long>(autopilotInputs_), sent.end());
        autopilotInputs_ = sent.size();
    }
    if (lastFrame && (autopilot_ || !recordFile_.empty()) && !quitRecorded()) {
        InputEvent quit{InputEvent::Kind::Quit};
        world_.input().push(quit);
        record_.inputs.push_back({static_cast<double>(frame) * frameStep_, 0, quit});
    }
}

void InputFeed::endOfRun(unsigned long long framesRun) {
    if (quitRecorded()) return;
    // Frames count from 0: after 10 frames at a step of 0.02, the quit is stamped 9 x 0.02 = 0.18.
    double last = framesRun > 0 ? static_cast<double>(framesRun - 1) * frameStep_ : 0;
    record_.inputs.push_back({last, 0, {InputEvent::Kind::Quit}});
}

bool InputFeed::writeRecord(std::ostream& err) const {
    if (recordFile_.empty()) return true;
    std::ofstream out(recordFile_, std::ios::binary | std::ios::trunc);
    out << "# refinery-run --record: every input of the run, for --script\n" << scriptText(record_);
    out.close();
    // Tested after close, which flushes, so a failed open and a failed late write both show here.
    if (!out) {
        err << "refinery-run: could not write the record " << recordFile_.string() << '\n';
        return false;
    }
    return true;
}

}  // namespace rr::app
