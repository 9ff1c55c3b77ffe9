/*
 * Each frame the first strategy in list order that applies gets to act through the shared
 * controls, and the one it replaces is stopped first. The event sink only raises a flag; the next
 * beforeFrame sees it, stops the acting strategy and counts down to the quit. Once that is sent,
 * later calls only begin the controls' frame.
 */
#include "app/autopilot/autopilot.h"

#include <cmath>

#include "app/headless.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"

namespace rr::app::autopilot {

Autopilot::Autopilot(World& world, double frameStep, bool sideContent)
    : world_(world), frameStep_(frameStep), sideContent_(sideContent), controls_(world, frameStep) {
    for (const StrategyEntry& e : strategies()) {
        strategies_.push_back(e.make());
        names_.push_back(e.name);
    }
    // The outcome is what a player reads off the screen: the dialog that ends the mission.
    sink_ = events::addSink([this](std::string_view kind, std::string_view detail) {
        if (kind == "dialog arrived" && outcomeAfterDialog(Outcome::None, detail) != Outcome::None) outcome_ = true;
    });
}

// The sink's lambda holds this, so it must not outlive the object.
Autopilot::~Autopilot() { events::removeSink(sink_); }

void Autopilot::beforeFrame(unsigned long long frame) {
    controls_.beginFrame(frame);
    if (quitSent_) return;
    if (outcome_) {
        if (acting_) acting_->stop(controls_);
        acting_ = nullptr;
        actingName_.clear();
        // Zero means not yet set, so the deadline is fixed once; a 0.03 s step gives 66.7, rounded
        // up to 67 frames.
        if (quitFrame_ == 0) quitFrame_ = frame + static_cast<unsigned long long>(std::ceil(kAfterOutcomeSeconds / frameStep_));
        if (frame >= quitFrame_) {
            controls_.quit();
            quitSent_ = true;
        }
        return;
    }

    Perception now{world_, Guidance::of(world_).goal(), frame, static_cast<double>(frame) * frameStep_, frameStep_,
                   sideContent_};
    Strategy* chosen = nullptr;
    size_t index = 0;
    // The search ends at the first match, so strategies further down are not asked this frame.
    for (size_t i = 0; i < strategies_.size(); ++i) {
        if (strategies_[i]->applies(now)) {
            chosen = strategies_[i].get();
            index = i;
            break;
        }
    }
    if (chosen != acting_) {
        if (acting_) acting_->stop(controls_);
        acting_ = chosen;
        actingName_ = chosen ? names_[index] : std::string();
        log::debug("autopilot: ", chosen ? actingName_ : std::string("waiting"), " at ", now.time, " s");
    }
    if (acting_) acting_->act(now, controls_);
}

}  // namespace rr::app::autopilot
