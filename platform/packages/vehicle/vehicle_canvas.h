#pragma once
// The on-screen driving controls ("VehicleCanvas"): a steering wheel, gas and brake pedals, left and
// right buttons and a handbrake button on a Canvas, feeding the player's vehicle
// (vehicle::playerVehicle) before every physics step.
//
// Steering: with the shared setting vehicle::useSteeringWheel() on, the steering wheel steers;
// with it off, the left and right buttons do (they turn the wheels at `steerSpeed` and let them
// come back to straight when released). The pedals work as on a phone: gas drives forwards, or
// brakes while the vehicle still rolls backwards; brake brakes while it rolls forwards and then
// reverses.
//
// Keyboard (the window), held keys acting as the same controls:
//   Up or W      gas pedal
//   Down or S    brake pedal (brake, then reverse)
//   Left or A    left button; with the steering wheel on, they turn the wheel instead
//   Right or D   right button; likewise
//   Space        handbrake
//
// Disabling the Canvas (or a Canvas above it) stops the feeding: the vehicle is left with no
// input. So does switching this object off.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas.h"

namespace rr {

class VehicleController;

// A steering wheel image that the player drags sideways: a slider whose middle (0.5) is straight
// ahead, and which springs back there when let go.
class SteeringWheel : public Slider {
public:
    SteeringWheel() { setValueWithoutNotify(0.5f); }
    ~SteeringWheel() override;

    bool returnToCentre = true;

    // -1 (full left) .. 1 (full right).
    float steer() const { return value() * 2 - 1; }

protected:
    void onReleased(bool over) override;
};

// What the controls read in the last physics step.
struct DrivingControls {
    bool gas = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool handbrake = false;
    float steer = 0;  // -1..1, as handed to the vehicle
};

class VehicleCanvas : public Behaviour {
public:
    Ref<ValueControl> steeringWheel;  // SteeringWheel or Slider: 0 full left, 0.5 straight, 1 full right
    Ref<UiControl> gasPedal;          // buttons (UiButton or Button): held = pressed
    Ref<UiControl> brakePedal;
    Ref<UiControl> leftButton;
    Ref<UiControl> rightButton;
    Ref<UiControl> handbrakeButton;
    float steerSpeed = 3;      // full lock per second, for the buttons and keys
    float wheelTurn = 120;     // degrees the steering wheel's image turns at full lock; 0 leaves it
    float reverseBelow = 2;    // km/h: the brake pedal reverses once the vehicle is slower than this

    // The canvas is enabled and this object active: the controls reach the vehicle.
    bool feeding() const;
    const DrivingControls& controls() const { return controls_; }
    // The vehicle fed in the last physics step (null when none).
    VehicleController* fedVehicle() const { return fed_.get(); }

    void fixedUpdate() override;
    void update() override;
    void onDisable() override;

private:
    void release();
    DrivingControls controls_;
    float buttonSteer_ = 0;
    float shownTurn_ = 0;
    bool wasFeeding_ = false;
    bool keysTurning_ = false;  // keys turn the on-screen wheel, or bring it back
    Ref<VehicleController> fed_;
};

}  // namespace rr
