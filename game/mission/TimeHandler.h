#pragma once
// The mission countdown on the interface, with the low-time warning below 15 seconds: the badge
// pulses, the text flashes red and the warning sound plays every 4 seconds.
#include "platform/core/behaviour.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

class TimeHandler : public Behaviour {
public:
    Ref<TextMesh> timer;  // the countdown text; its object also holds the warning sound and a Blinktext
    Ref<Object> time;     // the badge scaled for the warning pulse
    bool check = false;   // the warning has been started

    void start() override;
    void update() override;
    // The warning: sound and red text, white after 2 s, again after 4 s while `blink` holds.
    Routine blinkEffect();
    void blinkEffectOp() { startRoutine(blinkEffect()); }

    static constexpr float kWarningBelow = 15.f;

private:
    // The text as last written, so that a frame where the shown minute and second stay the same
    // (most of them) formats nothing; a text changed meanwhile by anything else is written again.
    const TextMesh* shownOn_ = nullptr;
    unsigned long long shownChanges_ = 0;
    float shownMinutes_ = 0, shownSeconds_ = 0;
};

}  // namespace rr::game
