#include "platform/time/clock.h"

#include <algorithm>

namespace rr {

int Clock::beginFrame(float realDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = std::clamp(realDelta, 0.f, kMaxFrameStep);
    unscaledTime_ += unscaledDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    fixedAccumulator_ += deltaTime_;
    // A tiny allowance so that 0.02 s of frames summed in float still count as a whole step.
    int steps = static_cast<int>((fixedAccumulator_ + 1e-7) / fixedDeltaTime_);
    if (steps > maxSteps_) {
        steps = maxSteps_;
        fixedAccumulator_ = 0;  // drop the backlog rather than spiral
    } else {
        fixedAccumulator_ -= steps * static_cast<double>(fixedDeltaTime_);
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    }
    return steps;
}

}  // namespace rr
