/*
 * Drives a stepped fade in which each run makes one step and hands its FadeSteps on to the next by
 * move, so settings and callbacks stay with a single run.
 */
#include "platform/ui/fade.h"

#include "platform/core/log.h"
#include "platform/ui/ui_element.h"

namespace rr {

bool setOpacity(Object& image, float alpha) {
    auto* graphic = image.getComponent<UiGraphic>();
    if (!graphic) {
        log::debug("fade: ", image.path(), " has no image to fade");
        return false;
    }
    graphic->setAlpha(alpha);
    return true;
}

Routine fadeRun(Behaviour& owner, FadeSteps steps) {
    if (steps.beforeEach) steps.beforeEach();
    co_await waitSeconds(steps.wait);
    // Ends without atEnd, though beforeEach and the wait have already happened.
    if (!steps.opacity) {
        log::debug("fade on ", owner.object().path(), ": no opacity to drive");
        co_return;
    }
    // Refers to the owner's field, not into steps, so the sum carries over from run to run.
    float& opacity = *steps.opacity;
    bool toOpaque = steps.direction == FadeDirection::ToOpaque;
    opacity = toOpaque ? opacity + steps.step : opacity - steps.step;
    if (Object* image = steps.image.get()) setOpacity(*image, opacity);
    else log::debug("fade on ", owner.object().path(), ": the fade image is missing");
    // A missing image doesn't stop the count, so atEnd is still reached. From 0 with step 0.25,
    // the fourth run gets to 1 and falls through.
    if (toOpaque ? opacity < 1.f : opacity > 0.f) {
        // A run started from a run does not nest on the stack (the scheduler defers deep starts).
        owner.startRoutine(fadeRun(owner, std::move(steps)));
        co_return;
    }
    if (steps.hold > 0) co_await waitSeconds(steps.hold);
    if (steps.atEnd) steps.atEnd();
}

RoutineHandle startFade(Behaviour& owner, FadeSteps steps) { return owner.startRoutine(fadeRun(owner, std::move(steps))); }

}  // namespace rr
