/*
 * Compares the window's shape with the layout's every frame and rewrites the plane and canvas
 * settings only when the resulting factor changes. start() records the plane's own unit size
 * first, then forces one pass.
 */
#include "game/presentation/screen_fit.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace rr::game {

float FitToScreenWidth::factorFor(Vec2 windowPixels) {
    if (windowPixels.x <= 0 || windowPixels.y <= 0) return 1;
    // A 1024 by 768 window gives 1.333 / 1.778, a factor of 0.75.
    const float aspect = windowPixels.x / windowPixels.y;
    return aspect < kLayoutAspect ? aspect / kLayoutAspect : 1.f;
}

void FitToScreenWidth::start() {
    if (const SpritePlane* plane = getComponent<SpritePlane>()) baseUnitPixels_ = plane->unitPixels;
    started_ = false;
    lateUpdate();
}

// Late, so a window resized this frame (F5) is fitted before it is drawn.
void FitToScreenWidth::lateUpdate() {
    if (!ui_) ui_ = world().service<UiSystem>();
    if (!ui_) return;
    const float f = factorFor(ui_->screenSize());
    if (f == applied_ && started_) return;
    applied_ = f;
    started_ = true;
    // Scaled from the recorded size, so repeated resizes do not multiply up.
    if (SpritePlane* plane = getComponent<SpritePlane>()) plane->unitPixels = baseUnitPixels_ * f;
    if (Canvas* canvas = getComponent<Canvas>()) canvas->matchWidthOrHeight = f < 1 ? 0.f : 1.f;
}

RR_REGISTER(FitToScreenWidth, [](auto&) {});

}  // namespace rr::game
