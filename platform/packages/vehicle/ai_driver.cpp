#include "platform/packages/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/packages/vehicle/vehicle_controller.h"

namespace rr {

VehicleController* AiDriver::vehicle() const { return getComponent<VehicleController>(); }

void AiDriver::awake() {
    if (VehicleController* car = vehicle()) car->noteAiDriver(*this);
}

void AiDriver::fixedUpdate() {
    VehicleController* car = vehicle();
    if (!car) return;
    int count = int(waypoints.size());
    // Waypoints that are gone are passed over.
    for (int tries = 0; tries < count && index_ < count && !waypoints[index_]; ++tries) {
        ++index_;
        if (index_ >= count && loop) index_ = 0;
    }
    if (loop && index_ >= count) index_ = 0;
    if (index_ >= count || !waypoints[index_]) {
        car->setInputs(0, 0, 1);  // the route is done: stop there
        return;
    }

    const Transform& t = car->transform();
    Vec3 to = waypoints[index_]->transform().position() - t.position();
    Vec3 local = t.rotation().inverse() * to;
    float distance = std::sqrt(to.x * to.x + to.z * to.z);
    if (distance < reachDistance) {
        ++index_;
        if (index_ >= count && loop) index_ = 0;
        return;  // the next step heads for the next one
    }

    float angle = std::atan2(local.x, local.z) * kRadToDeg;
    float lock = std::max(car->maxSteerAngle, 1.f);
    float steer = std::clamp(angle / lock, -1.f, 1.f);

    float want = std::max(targetSpeed, 0.f);
    if (std::fabs(angle) > 45) want *= 0.5f;  // slow for a sharp turn
    if (!loop && index_ == count - 1) {
        // Arrive at the last one slowly enough to stop there.
        float ahead = std::max(distance - reachDistance * 0.5f, 0.f);
        want = std::min(want, std::sqrt(2 * 3.f * ahead) * 3.6f);
    }
    float speed = car->forwardSpeed();
    float throttle = 0, brake = 0;
    if (speed < want) throttle = std::clamp((want - speed) / 10.f, 0.f, 1.f);
    else if (speed > want + 3) brake = std::clamp((speed - want) / 15.f, 0.f, 1.f);
    car->setInputs(throttle, steer, brake);
}

void AiDriver::onDisable() {
    if (VehicleController* car = vehicle()) car->clearInputs();
}

RR_REGISTER(AiDriver, [](auto& c) {
    c.field("waypoints", &AiDriver::waypoints);
    c.field("targetSpeed", &AiDriver::targetSpeed);
    c.field("reachDistance", &AiDriver::reachDistance);
    c.field("loop", &AiDriver::loop);
    c.op("restart", &AiDriver::restart);
});

}  // namespace rr
