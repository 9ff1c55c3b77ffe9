#include "platform/packages/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"

namespace rr {

namespace {
constexpr float kToKmh = 3.6f;
constexpr float kFollowAcceleration = 2;  // m/s²: a car on its line gathers speed as a driven one would
constexpr float kSettleSeconds = 1;       // where it stood off its line fades out over about this long
}  // namespace

VehicleController* AiDriver::vehicle() const {
    // Asked several times a step: no search through the components while the one found lasts.
    if (VehicleController* c = car_.get(); c && &c->object() == &object()) return c;
    car_ = getComponent<VehicleController>();
    return car_.get();
}

void AiDriver::awake() {
    if (VehicleController* car = vehicle()) car->noteAiDriver(*this);
}

bool AiDriver::nothingNear(const VehicleController& car, const Rigidbody& body, float range) {
    PhysicsSystem* ps = PhysicsSystem::of(world());
    if (!ps) return false;
    ps->bodiesNear(car.transform().position(), Vec3(range, range, range), near_, &body.object());
    for (Rigidbody* other : near_) {
        // Another car on its line keeps to its line as this one does.
        if (other->isKinematic())
            if (auto* driver = other->getComponent<AiDriver>(); driver && driver->following_) continue;
        return false;
    }
    return true;
}

// Passes over waypoints that are gone; false when there is none left to drive to.
bool AiDriver::stepToNextWaypoint() {
    int count = int(waypoints.size());
    for (int tries = 0; tries < count && index_ < count && !waypoints[index_]; ++tries) {
        ++index_;
        if (index_ >= count && loop) index_ = 0;
    }
    if (loop && index_ >= count) index_ = 0;
    return index_ < count && waypoints[index_];
}

bool AiDriver::startFollowing(VehicleController& car, Rigidbody& body) {
    int count = int(waypoints.size());
    Object* from = waypoints[(index_ + count - 1) % count].get();
    Object* to = waypoints[index_].get();
    if (count < 2 || !from || !to) return false;
    Vec3 a = from->transform().position();
    Vec3 leg = to->transform().position() - a;
    float length = leg.length();
    if (length < 1e-3f) return false;
    const Transform& t = car.transform();
    along_ = std::clamp(dot(t.position() - a, leg) / length, 0.f, length);
    offset_ = t.position() - (a + leg * (along_ / length));
    turnOffset_ = Quat::lookRotation(leg).inverse() * t.rotation();
    followSpeed_ = std::max(car.forwardSpeed() / kToKmh, 0.f);
    body.setKinematic(true);
    car.setFollowing(true);
    following_ = true;
    return true;
}

bool AiDriver::follow(VehicleController& car, Rigidbody& body, float step) {
    int count = int(waypoints.size());
    float want = std::max(targetSpeed, 0.f) / kToKmh;
    followSpeed_ = std::min(want, followSpeed_ + kFollowAcceleration * step);
    along_ += followSpeed_ * step;
    Vec3 a, leg;
    float length = 0;
    for (int legs = 0;; ++legs) {
        Object* from = waypoints[(index_ + count - 1) % count].get();
        Object* to = waypoints[index_].get();
        if (!from || !to || legs > count) return false;  // a waypoint went: drive on as a simulated car
        a = from->transform().position();
        leg = to->transform().position() - a;
        length = leg.length();
        if (along_ < length) break;
        along_ -= length;
        index_ = (index_ + 1) % count;
    }
    // Across the line it settles onto it; its height over the line (where its origin sits on its
    // springs) it keeps.
    float fade = std::exp(-step / kSettleSeconds);
    offset_ = {offset_.x * fade, offset_.y, offset_.z * fade};
    turnOffset_ = slerp(Quat::identity(), turnOffset_, fade);
    body.movePosition(a + leg * (along_ / length) + offset_);
    body.moveRotation(Quat::lookRotation(leg) * turnOffset_);
    car.rollWheels(step, followSpeed_);
    return true;
}

void AiDriver::stopFollowing() {
    if (!following_) return;
    following_ = false;
    VehicleController* car = vehicle();
    if (car) car->setFollowing(false);
    Rigidbody* body = car ? car->body() : getComponent<Rigidbody>();
    if (!body) return;
    // Simulated from here on at the speed it rode its line with (a released body would start at rest).
    Vec3 velocity = body->velocity();
    body->setKinematic(false);
    if (!body->isActiveAndEnabled()) return;
    if (PhysicsSystem* ps = PhysicsSystem::of(world())) ps->syncTransforms();
    body->setVelocity(velocity);
    body->setAngularVelocity({});
}

void AiDriver::fixedUpdate() {
    VehicleController* car = vehicle();
    if (!car) {
        stopFollowing();
        return;
    }
    if (!stepToNextWaypoint()) {
        stopFollowing();
        car->setInputs(0, 0, 1);  // the route is done: stop there
        return;
    }

    const float step = clock().fixedDeltaTime();
    if (Rigidbody* body = car->body(); body && loop && car->canControl) {
        if (following_ && nothingNear(*car, *body, kSimulateRange) && follow(*car, *body, step)) return;
        if (!following_ && car->isDriving() && nothingNear(*car, *body, kFollowRange) && startFollowing(*car, *body) &&
            follow(*car, *body, step))
            return;
    }
    stopFollowing();

    int count = int(waypoints.size());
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
    stopFollowing();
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
