/*
 * Looks up the driven vehicle afresh on each call and turns a wanted steering into left and right
 * key holds, keeping no state between calls.
 */
#include "app/autopilot/driving.h"

#include <algorithm>

#include "app/autopilot/strategy.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"

namespace rr::app::autopilot {

namespace {
constexpr float kSteerDeadband = 0.05f;
}

Driven drivenVehicle(World& world) {
    auto* canvas = world.findObjectOfType<VehicleCanvas>();
    if (!canvas || !canvas->feeding()) return {};
    VehicleController* car = canvas->fedVehicle();
    if (!car) car = vehicle::playerVehicle(world);
    if (!car || !car->isDriving() || !car->canControl) return {};
    return {canvas, car};
}

float wheelbaseOf(const VehicleController& car) {
    float front = 0, rear = 0;
    int nf = 0, nr = 0;
    for (const VehicleWheel& w : car.wheels) {
        Object* o = w.wheel.get();
        if (!o) continue;
        float z = car.transform().inverseTransformPoint(o->transform().position()).z;
        (w.front ? front : rear) += z;
        ++(w.front ? nf : nr);
    }
    if (!nf || !nr) return 3;
    // Averages along the car's own z axis: front wheels at 1.5 and rear at -1.3 give 2.8, and
    // never less than 1.
    return std::max(1.f, front / nf - rear / nr);
}

void steerTo(Controls& controls, const VehicleCanvas& canvas, float want) {
    float now = canvas.controls().steer;
    // Wanting 0.5 from 0.2 holds right; from 0.46 the gap is within the deadband and both keys are
    // let go.
    controls.holdKey("right", want - now > kSteerDeadband);
    controls.holdKey("left", want - now < -kSteerDeadband);
}

}  // namespace rr::app::autopilot
