#pragma once
// What a game controller does in the game, as the same input calls that keys, touches and
// scripts make (nothing in game/ knows about pads):
//   left stick      steers: the on-screen steering wheel when it shows, else the left/right keys
//   right trigger   gas (the Up key);  left trigger  brake / reverse (the Down key)
//   A               handbrake (Space); with a button in focus, presses that button instead
//   Start, B        back (Escape): pauses and resumes a mission, backs out of screens and dialogs
//   D-pad           moves the focus between the shown on-screen buttons, towards that side (the
//                   first press takes it to the button nearest the middle of the screen)
//   LB / RB         the previous / next shown button (the machine buttons of a control set too)
// Driving (stick or triggers) drops the focus, so A is the handbrake again.
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_element.h"

namespace rr {

class World;
class UiControl;

// One controller's state, or the union of several: axes -1..1 (triggers 0..1).
struct PadState {
    float leftX = 0;
    float leftTrigger = 0, rightTrigger = 0;
    bool a = false, b = false, start = false;
    bool up = false, down = false, left = false, right = false;
    bool leftShoulder = false, rightShoulder = false;
};

class PadMapper {
public:
    static constexpr float kStickDeadZone = 0.25f, kTriggerPressed = 0.3f;
    static constexpr Color kFocusTint{1.f, 0.85f, 0.2f, 1.f};

    // Turns the change from the last state into input events on the world's queue (and marks the
    // focused button). Call once a frame before the frame runs.
    void apply(World& world, const PadState& now);
    // Lets go of everything held (a pad unplugged, the window closing).
    void release(World& world);

    // The button in focus, if any.
    const UiControl* focus() const { return focus_.get(); }

private:
    void key(World& world, const char* name, bool held, bool& was);
    void steer(World& world, float x);
    void moveFocus(World& world, int dx, int dy);
    void cycleFocus(World& world, int step);
    void setFocus(UiControl* control);

    PadState last_;
    bool gasHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false, handbrakeHeld_ = false;
    bool backHeld_ = false;
    std::optional<float> wheel_;  // the last steering-wheel value sent
    Ref<UiControl> focus_;
    Ref<UiControl> pressed_;      // pressed through the focus with A
    Ref<UiGraphic> tinted_;
    Color untinted_{};
};

}  // namespace rr
