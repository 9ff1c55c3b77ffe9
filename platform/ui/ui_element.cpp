/*
 * Keeps the pressed state of controls, and converts the names and positions of text anchors.
 * press() and release() let only real changes of state through to the virtual hooks.
 */
#include "platform/ui/ui_element.h"

#include <array>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/guard.h"

namespace rr {

UiElement::~UiElement() = default;
UiGraphic::~UiGraphic() = default;
UiControl::~UiControl() = default;

void UiControl::press(const PointerContact& at) {
    if (pressed_) return;
    // Set before the hook runs, so a nested press() is ignored and isPressed() is already true
    // there.
    pressed_ = true;
    onPressed(at);
}

void UiControl::release(bool over) {
    if (!pressed_) return;
    pressed_ = false;
    onReleased(over);
}

void UiControl::notifyOwnBehaviours(bool pressed) {
    // A behaviour may add or remove components while it is told; tell the ones there now.
    for (Behaviour* b : object().getComponents<Behaviour>()) {
        // Checked at each turn, because a behaviour told earlier may have destroyed or disabled
        // this one.
        if (b->destroyed() || !b->isActiveAndEnabled()) continue;
        guardedCall("onPress", *b, [&] { b->onPress(pressed); });
    }
}

namespace {
// The order must match TextAnchor: the index found is cast straight to the enum.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
constexpr std::array<std::string_view, 3> kAlignmentNames = {"Left", "Center", "Right"};
}  // namespace

bool parseTextAnchor(std::string_view name, TextAnchor& out) {
    for (size_t i = 0; i < kAnchorNames.size(); ++i)
        if (kAnchorNames[i] == name) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    return false;
}

bool parseTextAlignment(std::string_view name, TextAlignment& out) {
    for (size_t i = 0; i < kAlignmentNames.size(); ++i)
        if (kAlignmentNames[i] == name) {
            out = static_cast<TextAlignment>(i);
            return true;
        }
    return false;
}

Vec2 anchorFraction(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    // Three anchors to a row, top row first: LowerRight is 8, so x = 0.5 * 2 = 1 and y = 1 - 0.5 *
    // 2 = 0.
    return {0.5f * static_cast<float>(i % 3), 1.f - 0.5f * static_cast<float>(i / 3)};
}

float clampUnit(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

}  // namespace rr
