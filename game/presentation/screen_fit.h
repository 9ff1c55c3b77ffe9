#pragma once
// Keeps the 2D interface inside windows narrower than the 16:9 screen it was laid out for. The 2D
// toolkit scales with the window's height, so on a 4:3 window its sides would run off; on the
// interface camera this shrinks the plane's units by the window's aspect over 16:9 (drawing and
// hit testing both read them), about the screen's centre. On 16:9 and wider windows it keeps the
// units it was given. Full-screen backdrops are made tall enough to cover a 4:3 window still.
// On a canvas it does the same by the canvas's scaling: with the window's width when the window is
// narrower than 16:9, with its height otherwise (so corner-anchored controls keep their size).
#include "platform/core/behaviour.h"

namespace rr {
class UiSystem;
}

namespace rr::game {

class FitToScreenWidth : public Behaviour {
public:
    static constexpr float kLayoutAspect = 1280.f / 720.f;

    void start() override;
    void lateUpdate() override;
    // The shrink for a window of that size: 1 at 16:9 and wider.
    static float factorFor(Vec2 windowPixels);

private:
    const UiSystem* ui_ = nullptr;  // looked up until found: the interface outlives its scenes
    float baseUnitPixels_ = 1;
    float applied_ = 1;
    bool started_ = false;
};

}  // namespace rr::game
