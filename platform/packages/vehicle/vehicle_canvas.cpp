/*
 * Turns pedals, buttons, keys and the on-screen wheel into throttle, steering, brake and handbrake
 * for the player's vehicle in fixedUpdate. When the vehicle changes or the feeding stops, release
 * clears what was handed over before anything else happens. Gradual steering by buttons and keys
 * is carried between steps in buttonSteer_, while update only turns the wheel's image to match its
 * value.
 */
#include "platform/packages/vehicle/vehicle_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_settings.h"

namespace rr {

SteeringWheel::~SteeringWheel() = default;

void SteeringWheel::onReleased(bool) {
    if (returnToCentre) setValue(0.5f);
}

bool VehicleCanvas::feeding() const {
    if (!isActiveAndEnabled()) return false;
    // Asked every step: only a switched-off component can stop it, so only those are looked at
    // closely (no list of canvases, no type test for the rest).
    for (const Object* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (!c->enabled() && !c->destroyed() && c->as<Canvas>()) return false;
    // Also reached when there is no Canvas on the way up: only a disabled one blocks the controls.
    return true;
}

// Clears the inputs of the vehicle in fed_, so it has to run before fed_ is pointed at another
// one; otherwise the old vehicle would keep its last throttle.
void VehicleCanvas::release() {
    if (VehicleController* car = fed_.get()) car->clearInputs();
    controls_ = {};
    buttonSteer_ = 0;
    keysTurning_ = false;
}

void VehicleCanvas::fixedUpdate() {
    VehicleController* car = vehicle::playerVehicle(world());
    if (fed_.get() != car) {
        release();
        fed_ = car;
    }
    if (!feeding()) {
        // Released only on the step where feeding stops, so inputs that other code sets afterwards
        // are not wiped every step.
        if (wasFeeding_) release();
        wasFeeding_ = false;
        return;
    }
    wasFeeding_ = true;

    const Input& in = world().input();
    auto held = [](const Ref<UiControl>& c) { return c && c->isPressed(); };
    bool keyLeft = in.key("left") || in.key("a");
    bool keyRight = in.key("right") || in.key("d");
    bool wheelMode = vehicle::useSteeringWheel() && steeringWheel;

    DrivingControls k;
    k.gas = held(gasPedal) || in.key("up") || in.key("w");
    k.brake = held(brakePedal) || in.key("down") || in.key("s");
    k.left = keyLeft || (!wheelMode && held(leftButton));
    k.right = keyRight || (!wheelMode && held(rightButton));
    k.handbrake = held(handbrakeButton) || in.key("space");

    // Buttons and keys turn the wheels gradually, and let them come back the same way.
    float target = float(k.right) - float(k.left);
    // At 3 per second and a step of 0.02 s this is 0.06, about 17 steps to full lock; 2 spans -1
    // to 1, so the turn is immediate.
    float reach = steerSpeed > 0 ? steerSpeed * deltaTime() : 2.f;
    buttonSteer_ += std::clamp(target - buttonSteer_, -reach, reach);
    if (wheelMode) {
        ValueControl* wheel = steeringWheel.get();
        // Uses keysTurning_ from the step before, so the step that brings buttonSteer_ to 0 still
        // writes 0.5 to the wheel.
        bool byKeys = keyLeft || keyRight || keysTurning_;
        keysTurning_ = keyLeft || keyRight || buttonSteer_ != 0;
        // A hand on the wheel wins over the keys.
        if (wheel->isPressed() || !byKeys) {
            buttonSteer_ = 0;
            keysTurning_ = false;
            k.steer = std::clamp(wheel->value() * 2 - 1, -1.f, 1.f);
        } else {
            // The keys turn the on-screen wheel too, and bring it back.
            k.steer = buttonSteer_;
            wheel->setValueWithoutNotify(0.5f + buttonSteer_ * 0.5f);
        }
    } else {
        keysTurning_ = false;
        k.steer = buttonSteer_;
    }

    float throttle = 0, brake = 0;
    if (car) {
        float forward = car->forwardSpeed();
        if (k.gas && k.brake) brake = 1;
        else if (k.gas) (forward < -reverseBelow ? brake : throttle) = 1;
        else if (k.brake) {
            if (forward > reverseBelow) brake = 1;
            else throttle = -1;
        }
        car->setInputs(throttle, k.steer, brake, k.handbrake);
    }
    controls_ = k;
}

void VehicleCanvas::update() {
    ValueControl* control = steeringWheel.get();
    auto* wheel = control ? control->as<SteeringWheel>() : nullptr;
    if (!wheel || wheelTurn == 0) return;
    float angle = -wheel->steer() * wheelTurn;  // clockwise on the screen for a right turn
    // Half right at 120 degrees gives -60; an unchanged angle leaves the transform untouched.
    if (angle == shownTurn_) return;
    shownTurn_ = angle;
    wheel->transform().setLocalRotation(Quat::euler(0, 0, angle));
}

void VehicleCanvas::onDisable() {
    release();
    wasFeeding_ = false;
}

RR_REGISTER(SteeringWheel, [](auto& c) {
    c.template inherits<Slider>();
    c.field("returnToCentre", &SteeringWheel::returnToCentre);
});

RR_REGISTER(VehicleCanvas, [](auto& c) {
    c.field("steeringWheel", &VehicleCanvas::steeringWheel);
    c.field("gasPedal", &VehicleCanvas::gasPedal);
    c.field("brakePedal", &VehicleCanvas::brakePedal);
    c.field("leftButton", &VehicleCanvas::leftButton);
    c.field("rightButton", &VehicleCanvas::rightButton);
    c.field("handbrakeButton", &VehicleCanvas::handbrakeButton);
    c.field("steerSpeed", &VehicleCanvas::steerSpeed);
    c.field("wheelTurn", &VehicleCanvas::wheelTurn);
    c.field("reverseBelow", &VehicleCanvas::reverseBelow);
});

}  // namespace rr
