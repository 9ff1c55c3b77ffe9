#pragma once
// The follow camera ("VehicleMainCamera"): on a Camera object, it keeps behind and above the
// player's vehicle (or `target` when set), swinging round after the vehicle's heading, and looks at
// it. It moves in the late per-frame step, in game time: with the clock stopped it stays put.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr {

class VehicleCamera : public Behaviour {
public:
    Ref<Object> target;            // empty: vehicle::playerVehicle
    float distance = 7;            // metres behind, on the ground plane
    float height = 3;              // metres above the target
    float damping = 5;             // how fast it closes on its place, 1/s; 0 keeps it there rigidly
    float rotationDamping = 3;     // how fast it swings round after the heading, 1/s; 0: at once
    Vec3 lookAtOffset{0, 1, 0};    // the point looked at, in the target's frame

    // The object followed now, or null.
    Object* followed() const;
    // Jumps to its place behind the followed object now (also done when the object changes).
    void snap();

    void lateUpdate() override;

private:
    void place(Object& t, float dt, bool jump);
    Ref<Object> last_;
    float yaw_ = 0;
    // The camera's object when its last place moved nothing (a copy on another object starts
    // afresh): with the same frame time and the vehicle and the camera where they were (their
    // change counts), the next would move nothing either.
    const Object* settledOn_ = nullptr;
    float settledDt_ = 0;
    unsigned long long settledTarget_ = 0, settledOwn_ = 0;
};

}  // namespace rr
