#pragma once
// The mission's screen fade that hides a switch (a stage change, a hand-over, a finish): to black
// with the fade image shown before each step, held, then back to clear. Both run on startFade.
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr::game {

struct FadeTiming {
    float step;      // opacity added or taken away at a time
    float wait;      // game seconds before each step
    float hold = 0;  // game seconds from the last step to what follows
};

// To black: before each step the image is shown and all game audio paused (resumed instead when
// `pauseAudio` is false); after the hold `behind` runs, the switch hidden by the dark.
void fadeToBlack(Behaviour& owner, const Ref<Object>& image, float& opacity, FadeTiming timing, bool pauseAudio,
                 std::function<void()> behind);
// Back to clear: at the end the mission's first completed fade resets both opacities (to 0 and
// 1), the image is hidden, and `cleared` runs.
void fadeToClear(Behaviour& owner, const Ref<Object>& image, float& outOpacity, float& inOpacity, FadeTiming timing,
                 std::function<void()> cleared);

}  // namespace rr::game
