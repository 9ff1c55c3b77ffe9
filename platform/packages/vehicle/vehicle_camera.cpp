#include "platform/packages/vehicle/vehicle_camera.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_controller.h"

namespace rr {

namespace {

float headingOf(const Transform& t, float fallback) {
    Vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-6f) return fallback;  // pointing straight up or down
    return std::atan2(f.x, f.z) * kRadToDeg;
}

// Part of the way from a to b, the short way round.
float approachAngle(float a, float b, float part) {
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return a + d * part;
}

float closing(float rate, float dt) { return rate > 0 ? 1 - std::exp(-rate * dt) : 1.f; }

}  // namespace

Object* VehicleCamera::followed() const {
    if (Object* t = target.get()) return t;
    VehicleController* car = vehicle::playerVehicle(world());
    return car ? &car->object() : nullptr;
}

void VehicleCamera::snap() {
    if (Object* t = followed()) place(*t, 0, true);
}

void VehicleCamera::lateUpdate() {
    Object* t = followed();
    if (!t) return;
    bool jump = t != last_.get();
    place(*t, deltaTime(), jump);
}

void VehicleCamera::place(Object& t, float dt, bool jump) {
    const Transform& tt = t.transform();
    float heading = headingOf(tt, yaw_);
    yaw_ = jump ? heading : approachAngle(yaw_, heading, closing(rotationDamping, dt));
    last_ = &t;

    float rad = yaw_ * kDegToRad;
    Vec3 back{-std::sin(rad), 0, -std::cos(rad)};
    Vec3 wanted = tt.position() + back * distance + Vec3(0, height, 0);
    Transform& own = transform();
    Vec3 pos = jump ? wanted : lerp(own.position(), wanted, closing(damping, dt));
    own.setPosition(pos);
    own.lookAt(tt.position() + tt.rotation() * lookAtOffset);
}

RR_REGISTER(VehicleCamera, [](auto& c) {
    c.field("target", &VehicleCamera::target);
    c.field("distance", &VehicleCamera::distance);
    c.field("height", &VehicleCamera::height);
    c.field("damping", &VehicleCamera::damping);
    c.field("rotationDamping", &VehicleCamera::rotationDamping);
    c.field("lookAtOffset", &VehicleCamera::lookAtOffset);
    c.op("snap", &VehicleCamera::snap);
});

}  // namespace rr
