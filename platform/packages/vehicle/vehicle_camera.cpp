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
    float dt = deltaTime();
    // The last place changed nothing, and neither the vehicle nor the camera has moved since, at
    // the same frame time: this one would change nothing either (a parked vehicle, a paused game).
    if (!jump && settledOn_ == &object() && dt == settledDt_ && t->transform().changeCount() == settledTarget_ &&
        transform().changeCount() == settledOwn_)
        return;
    place(*t, dt, jump);
}

void VehicleCamera::place(Object& t, float dt, bool jump) {
    const Transform& tt = t.transform();
    float heading = headingOf(tt, yaw_);
    const float yawBefore = yaw_;
    yaw_ = jump ? heading : approachAngle(yaw_, heading, closing(rotationDamping, dt));
    last_ = &t;

    float rad = yaw_ * kDegToRad;
    Vec3 back{-std::sin(rad), 0, -std::cos(rad)};
    Vec3 wanted = tt.position() + back * distance + Vec3(0, height, 0);
    Transform& own = transform();
    Vec3 pos = jump ? wanted : lerp(own.position(), wanted, closing(damping, dt));
    // A camera at the top of the hierarchy holds its world pose as its own: a pose it already has
    // is not set again (a set would count as a move for everything that mirrors it).
    const bool ownPose = !own.object().parent();
    bool moved = false;
    if (!ownPose || pos != own.position()) {
        own.setPosition(pos);
        moved = true;
    }
    // As Transform::lookAt turns it.
    Vec3 dir = tt.position() + tt.rotation() * lookAtOffset - own.position();
    if (dir.sqrLength() >= 1e-10f) {
        Quat look = Quat::lookRotation(dir, Vec3::up());
        if (!ownPose || look.normalized() != own.rotation()) {
            own.setRotation(look);
            moved = true;
        }
    }
    settledOn_ = !moved && yaw_ == yawBefore && !jump ? &own.object() : nullptr;
    settledDt_ = dt;
    settledTarget_ = tt.changeCount();
    settledOwn_ = own.changeCount();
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
