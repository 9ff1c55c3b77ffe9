#pragma once
// The stepped screen fade of the mission behaviours. One run waits, moves the behaviour's opacity
// accumulator by one step (summed in float), makes it the alpha of the image and, while the image
// is not yet opaque (fading out) or clear (fading in), starts a new run and ends; at the end it
// waits `hold` and does the behaviour's own finish.
//
//   startFade(*this, {.image = fadeImg, .opacity = &tranparancy, .step = 0.1f, .wait = 0.15f,
//                     .hold = 1, .direction = FadeDirection::ToOpaque,
//                     .beforeEach = [this] { ... }, .atEnd = [this] { ... }});
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr {

enum class FadeDirection {
    ToOpaque,  // adds the step; goes on while the opacity is below 1
    ToClear,   // subtracts the step; goes on while the opacity is above 0
};

struct FadeSteps {
    Ref<Object> image;                 // its interface graphic (canvas image or sprite) gets the alpha
    float* opacity = nullptr;          // the accumulator, a field of the running behaviour
    float step = 0.1f;
    float wait = 0.1f;                 // game seconds before each step
    float hold = 0;                    // game seconds between the last step and atEnd
    FadeDirection direction = FadeDirection::ToOpaque;
    std::function<void()> beforeEach;  // first thing of every run
    std::function<void()> atEnd;       // after the last step and the hold
};

// One run; it belongs to `owner` and so ends when the owner is switched off or destroyed.
Routine fadeRun(Behaviour& owner, FadeSteps steps);
// Starts the first run on the owner.
RoutineHandle startFade(Behaviour& owner, FadeSteps steps);

// Sets the alpha of the object's interface graphic, keeping its colour; false when it has none.
bool setOpacity(Object& image, float alpha);

}  // namespace rr
