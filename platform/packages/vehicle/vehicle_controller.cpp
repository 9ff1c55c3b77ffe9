#include "platform/packages/vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/ai_driver.h"
#include "platform/packages/vehicle/vehicle_bullet_access.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/physics.h"

namespace rr {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kToKmh = 3.6f;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.f; }
float signedUnit(float v) { return std::clamp(finiteOr0(v), -1.f, 1.f); }
float nonNegative(float v) { return std::max(finiteOr0(v), 0.f); }

// Bullet's own wheel ray stops at the nearest thing it meets, so a trigger volume on the road (a
// checkpoint) would hold the wheels up; this one only sees solid shapes, never the car itself.
class WheelRaycaster : public btVehicleRaycaster {
public:
    btCollisionWorld* world = nullptr;
    const btCollisionObject* self = nullptr;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            SolidOnly(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), self(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != self && o->hasContactResponse() && !bullet::isTrigger(o);
            }
        } hit(from, to, self);
        if (!world) return nullptr;
        world->rayTest(from, to, hit);
        return bullet::takeWheelHit(hit, result);
    }
};

// The vehicles of a world, in the order they came on, and the one chosen for the player.
struct Roster {
    std::vector<VehicleController*> live;
    Ref<VehicleController> chosen;
};

Roster& rosterOf(World& w) {
    if (Roster* r = w.service<Roster>()) return *r;
    return w.provide(std::make_shared<Roster>());
}

}  // namespace

namespace vehicle_detail {

// A wheel object's pose with the suspension at rest, in the vehicle object's frame (unscaled).
struct WheelRest {
    Vec3 position;
    Quat rotation;
    bool captured = false;
    const Object* source = nullptr;  // null in a copy: taken over by whatever the wheel is then
};

// A wheel's pose held back until its transform is read (see PoseSource): the wheels of a car
// turn every frame, and in a run where nobody looks at them that costs nothing. A wheel another
// source holds is written at once, as before.
struct HeldWheel {
    Ref<Object> wheel;
    bool held = false;
    Vec3 local;      // its position in the vehicle's frame
    float spin = 0;  // degrees about its axle
    float steering = 0;  // radians, of a steered wheel
    Quat restRotation;
};

struct Runtime;
struct HeldWheels final : PoseSource {
    explicit HeldWheels(Runtime& rt) : PoseSource(&rt), rt(rt) {}
    Runtime& rt;
    void pull(Transform& t) override;
};

// The pose placeWheels gives a wheel right below an unscaled vehicle, written through the
// setters only where it differs from what the wheel shows.
void writeWheel(Transform& wt, const HeldWheel& h) {
    Quat turn = Quat::axisAngle(Vec3::right(), h.spin) * h.restRotation;
    if (h.steering != 0) turn = Quat::axisAngle(Vec3::up(), h.steering * kRadToDeg) * turn;
    if (!approx(h.local, wt.localPosition(), 1e-5f)) wt.setLocalPosition(h.local);
    if (!approx(turn, wt.localRotation(), 1e-6f)) wt.setLocalRotation(turn);
}

struct Runtime {
    explicit Runtime(VehicleController& o) : owner(o) {}
    // Lets go of the wheels without writing: the world may be going, objects around them too
    // (a controller switched off or destroyed in play wrote them already, in onDisable).
    ~Runtime() {
        for (HeldWheel& h : held)
            if (Object* w = h.wheel.get(); w && w->transform().poseSource() == &heldWheels)
                w->transform().setPoseSource(nullptr);
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    VehicleController& owner;
    World* world = nullptr;
    PhysicsSystem* physics = nullptr;
    Ref<Rigidbody> rb;
    btRigidBody* chassis = nullptr;
    btTransform frame = btTransform::getIdentity();  // the body's frame in the object's, as built
    WheelRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool missingLogged = false;

    std::vector<WheelRest> rest;       // per configured wheel
    std::vector<int> slot;             // per configured wheel: its index in `vehicle`, or -1
    std::vector<const Object*> builtFor;
    std::vector<float> spin, spinRate;  // degrees and degrees per second, per configured wheel
    std::vector<Vec3> placedPos;
    std::vector<Quat> placedRot;
    int onGround = 0;
    // The car's transform change count when its wheels were last placed while it slept: until it
    // wakes or is moved, the wheels stay where they are.
    std::optional<unsigned long long> placedAsleepAt;
    // The same when its last step found it asleep and undriven.
    std::optional<unsigned long long> sleptAt;
    HeldWheels heldWheels{*this};
    std::vector<HeldWheel> held;  // per configured wheel
    Ref<AiDriver> driver;     // the AiDriver on the vehicle's object, while it lasts
    bool following = false;   // carried along its line by its AiDriver
    bool driverSeen = false;  // one was there: when it goes, look again (there may be another)

    void captureRest() {
        const Transform& car = owner.transform();
        Vec3 cp = car.position();
        Quat inv = car.rotation().inverse();
        rest.resize(owner.wheels.size());
        for (size_t i = 0; i < owner.wheels.size(); ++i) {
            Object* w = owner.wheels[i].wheel.get();
            WheelRest& r = rest[i];
            if (!w) continue;
            if (r.captured && (r.source == w || r.source == nullptr)) {
                r.source = w;
                continue;
            }
            r.position = inv * (w->transform().position() - cp);
            r.rotation = inv * w->transform().rotation();
            r.captured = true;
            r.source = w;
        }
    }

    bool wheelsChanged() const {
        if (builtFor.size() != owner.wheels.size()) return true;
        for (size_t i = 0; i < builtFor.size(); ++i)
            if (builtFor[i] != owner.wheels[i].wheel.get()) return true;
        return false;
    }

    // Brings the simulated vehicle in line with the body and the wheel list; false when there is
    // nothing to drive.
    bool ensure() {
        world = &owner.world();
        PhysicsSystem* ps = PhysicsSystem::of(*world);
        // The body found last time while it lasts: no search through the components every step.
        Rigidbody* body = rb.get();
        if (!body || body->destroyed() || &body->object() != &owner.object()) body = owner.getComponent<Rigidbody>();
        btRigidBody* bb = ps && body ? bullet::body(*body) : nullptr;
        if (!bb) {
            onGround = 0;
            if (!missingLogged)
                log::debug("VehicleController on ", owner.object().path(), ": no body in a physics world; not driving");
            missingLogged = true;
            return false;
        }
        missingLogged = false;
        btTransform f = bullet::bodyFrame(*body);
        bool sameFrame = f.getOrigin() == frame.getOrigin() && f.getBasis() == frame.getBasis();
        if (!vehicle || bb != chassis || ps != physics || !sameFrame || wheelsChanged()) build(*ps, *body, bb, f);
        if (bb->isStaticOrKinematicObject() || !(bb->getInvMass() > 0)) {
            onGround = 0;
            return false;
        }
        // Code may have moved the vehicle since the last step (a reset): the wheels must start
        // from there, not from where the body was.
        const Transform& t = owner.transform();
        btTransform wanted = btTransform(btQuaternion(t.rotation().x, t.rotation().y, t.rotation().z, t.rotation().w),
                                         toBt(t.position())) * frame;
        const btTransform& now = bb->getCenterOfMassTransform();
        if ((wanted.getOrigin() - now.getOrigin()).length2() > 1e-8f ||
            std::fabs(wanted.getRotation().dot(now.getRotation())) < 1 - 1e-6f)
            ps->syncTransforms();
        return true;
    }

    void build(PhysicsSystem& ps, Rigidbody& body, btRigidBody* bb, const btTransform& f) {
        physics = &ps;
        rb = &body;
        chassis = bb;
        frame = f;
        raycaster.world = &bullet::dynamicsWorld(ps);
        raycaster.self = bb;
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, bb, &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        captureRest();
        size_t n = owner.wheels.size();
        slot.assign(n, -1);
        builtFor.assign(n, nullptr);
        spin.assign(n, 0);
        spinRate.assign(n, 0);
        placedPos.assign(n, Vec3{});
        placedRot.assign(n, Quat{});
        placedAsleepAt.reset();
        sleptAt.reset();
        releaseHeld();
        held.assign(n, HeldWheel{});
        // Bullet's forward is up x axle; in our frame (z forward, y up) that makes the axle -x.
        btMatrix3x3 toBody = f.getBasis().transpose();
        btVector3 down = toBody * btVector3(0, -1, 0);
        btVector3 axle = toBody * btVector3(-1, 0, 0);
        for (size_t i = 0; i < n; ++i) {
            const VehicleWheel& w = owner.wheels[i];
            builtFor[i] = w.wheel.get();
            if (!w.wheel) {
                log::debug("VehicleController on ", owner.object().path(), ": wheel ", i, " has no object; left out");
                continue;
            }
            btWheelInfo& wi = vehicle->addWheel(connection(i), down, axle, nonNegative(w.suspensionRestLength),
                                                std::max(finiteOr0(w.radius), 0.01f), tuning, w.front);
            wi.m_raycastInfo.m_suspensionLength = wi.m_suspensionRestLength1;
            wi.m_raycastInfo.m_isInContact = false;
            slot[i] = vehicle->getNumWheels() - 1;
        }
    }

    // Top of the wheel's suspension, in the body's frame.
    btVector3 connection(size_t i) const {
        Vec3 top = rest[i].position + Vec3(0, nonNegative(owner.wheels[i].suspensionRestLength), 0);
        return frame.inverse() * toBt(top);
    }

    // The vehicle object's forward axis in the world.
    btVector3 heading() const {
        return chassis->getCenterOfMassTransform().getBasis() * frame.getBasis().transpose() * btVector3(0, 0, 1);
    }

    // One physics step of the vehicle, before the world's: the tyres' and springs' impulses then
    // go into this step's motion together with gravity.
    void drive(float step) {
        if (!vehicle || owner.wheels.size() != slot.size()) return;
        const VehicleController& c = owner;
        bool control = c.canControl;
        float throttle = control ? signedUnit(c.throttle) : 0.f;
        float steer = control ? signedUnit(c.steer) : 0.f;
        float brake = control ? std::clamp(finiteOr0(c.brake), 0.f, 1.f) : 1.f;
        bool handbrake = control && c.handbrake;

        float mass = float(1 / chassis->getInvMass());
        float forwardKmh = float(chassis->getLinearVelocity().dot(heading())) * kToKmh;
        float engine = throttle * nonNegative(c.maxEngineForce);
        if (throttle > 0 && forwardKmh >= c.topSpeed) engine = 0;
        if (throttle < 0 && -forwardKmh >= c.topReverseSpeed) engine = 0;

        if (!chassis->isActive()) {
            // A vehicle resting asleep stays asleep until it is driven.
            if (engine == 0) {
                sleptAt = owner.transform().changeCount();
                return;
            }
            chassis->activate(true);
        }
        sleptAt.reset();

        int wheelCount = vehicle->getNumWheels();
        if (wheelCount == 0) return;
        int driven = 0;
        for (size_t i = 0; i < slot.size(); ++i)
            if (slot[i] >= 0 && c.wheels[i].drive && !(handbrake && !c.wheels[i].front)) ++driven;
        float perDriven = driven ? engine / float(driven) : 0.f;
        float brakeEach = brake * nonNegative(c.maxBrakeForce) / float(wheelCount);
        float coastEach = throttle == 0 && brake == 0 ? nonNegative(c.rollingResistance) * mass * kGravity / float(wheelCount) : 0.f;
        float lockEach = nonNegative(c.maxBrakeForce);
        float steerRad = steer * finiteOr0(c.maxSteerAngle) * kDegToRad;

        for (size_t i = 0; i < slot.size(); ++i) {
            if (slot[i] < 0) continue;
            const VehicleWheel& w = c.wheels[i];
            btWheelInfo& wi = vehicle->getWheelInfo(slot[i]);
            float restLength = nonNegative(w.suspensionRestLength);
            wi.m_chassisConnectionPointCS = connection(i);
            wi.m_suspensionRestLength1 = restLength;
            wi.m_maxSuspensionTravelCm = restLength * 100;
            wi.m_wheelsRadius = std::max(finiteOr0(w.radius), 0.01f);
            wi.m_suspensionStiffness = nonNegative(w.stiffness);
            wi.m_wheelsDampingCompression = wi.m_wheelsDampingRelaxation = nonNegative(w.damping);
            wi.m_frictionSlip = nonNegative(w.friction);
            wi.m_rollInfluence = std::clamp(finiteOr0(c.rollInfluence), 0.f, 1.f);
            wi.m_maxSuspensionForce = mass * kGravity * 6;
            wi.m_bIsFrontWheel = w.front;
            bool locked = handbrake && !w.front;
            wi.m_engineForce = w.drive && !locked ? perDriven : 0.f;
            wi.m_steering = w.front ? steerRad : 0.f;
            // Bullet takes the brake as the largest impulse per step.
            wi.m_brake = (locked ? lockEach : brakeEach + coastEach) * step;
        }

        vehicle->updateVehicle(step);
        onGround = 0;

        for (size_t i = 0; i < slot.size(); ++i) {
            if (slot[i] < 0) continue;
            btWheelInfo& wi = vehicle->getWheelInfo(slot[i]);
            if (wi.m_raycastInfo.m_isInContact) {
                ++onGround;
                btVector3 up = -wi.m_raycastInfo.m_wheelDirectionWS;
                btVector3 rolling = up.cross(wi.m_raycastInfo.m_wheelAxleWS);
                if (wi.m_steering != 0) rolling = rolling.rotate(up, wi.m_steering);
                btVector3 at = wi.m_raycastInfo.m_contactPointWS - chassis->getCenterOfMassPosition();
                float along = float(chassis->getVelocityInLocalPoint(at).dot(rolling));
                bool locked = handbrake && !c.wheels[i].front;
                spinRate[i] = locked ? 0.f : along / wi.m_wheelsRadius * kRadToDeg;
            } else {
                spinRate[i] *= 0.99f;
            }
            spin[i] = wrapAngle360(spin[i] + spinRate[i] * float(step));
        }
    }

    // Parked asleep since the last step, with no throttle to wake it and not moved by code: its
    // step has nothing to do.
    bool restingAsleep() const {
        if (!sleptAt || !vehicle || !chassis || chassis->isActive() || wheelsChanged()) return false;
        if (owner.canControl && finiteOr0(owner.throttle) != 0) return false;
        Rigidbody* body = rb.get();
        return body && !body->destroyed() && bullet::body(*body) == chassis && *sleptAt == owner.transform().changeCount();
    }

    // Writes every wheel pose still held and lets go of the wheels' transforms.
    void releaseHeld() {
        for (HeldWheel& h : held) {
            Object* w = h.wheel.get();
            if (w && w->transform().poseSource() == &heldWheels) heldWheels.pull(w->transform());
            h.held = false;
        }
    }

    // Moves the wheel objects to the simulated wheels.
    void placeWheels() {
        if (!vehicle || owner.wheels.size() != slot.size()) return;
        const Transform& car = owner.transform();
        // The body may have gone since the last step (its object switched off): only a body that
        // is still the chassis can be asked whether it sleeps.
        Rigidbody* body = rb.get();
        bool chassisLive = chassis && body && !body->destroyed() && bullet::body(*body) == chassis;
        bool asleep = chassisLive && !chassis->isActive();
        if (asleep && placedAsleepAt == car.changeCount()) return;
        placedAsleepAt.reset();
        Vec3 cp = car.position();
        Quat cr = car.rotation();
        // Wheels right below an unscaled vehicle take their pose in its frame as their own: no
        // trip through the world's frame, and a wheel that only turns moves nothing else.
        const bool ownFrame = approx(car.lossyScale(), Vec3::one(), 1e-6f);
        for (size_t i = 0; i < slot.size(); ++i) {
            Object* w = owner.wheels[i].wheel.get();
            if (slot[i] < 0 || !w || w != builtFor[i]) continue;
            const btWheelInfo& wi = vehicle->getWheelInfo(slot[i]);
            float length = float(wi.m_raycastInfo.m_suspensionLength);
            if (!std::isfinite(length)) length = float(wi.m_suspensionRestLength1);
            Vec3 local = rest[i].position + Vec3(0, float(wi.m_suspensionRestLength1) - length, 0);
            if (ownFrame && w->parent() == &owner.object() && i < held.size()) {
                Transform& wt = w->transform();
                HeldWheel& h = held[i];
                h.wheel = w;
                h.local = local;
                h.spin = spin[i];
                h.steering = float(wi.m_steering);
                h.restRotation = rest[i].rotation;
                PoseSource* source = wt.poseSource();
                if (source && source != &heldWheels) {
                    writeWheel(wt, h);
                    continue;
                }
                h.held = true;
                if (!source) wt.setPoseSource(&heldWheels);
                wt.heldValuesMoved();
                continue;
            }
            Quat turn = Quat::axisAngle(Vec3::right(), spin[i]) * rest[i].rotation;
            if (wi.m_steering != 0) turn = Quat::axisAngle(Vec3::up(), float(wi.m_steering) * kRadToDeg) * turn;
            Vec3 pos = cp + cr * local;
            Quat rot = cr * turn;
            if (approx(pos, placedPos[i], 1e-5f) && approx(rot, placedRot[i], 1e-6f)) continue;
            w->transform().setPosition(pos);
            w->transform().setRotation(rot);
            placedPos[i] = pos;
            placedRot[i] = rot;
        }
        if (asleep) placedAsleepAt = car.changeCount();
    }
};

void HeldWheels::pull(Transform& t) {
    t.setPoseSource(nullptr);  // what follows writes through the setters, which pull again
    for (HeldWheel& h : rt.held)
        if (h.held && h.wheel.get() == &t.object()) {
            h.held = false;
            writeWheel(t, h);
        }
}

}  // namespace vehicle_detail

using vehicle_detail::Runtime;

VehicleController::VehicleController() : rt_(std::make_unique<Runtime>(*this)) {}

VehicleController::VehicleController(const VehicleController& o)
    : Behaviour(o),
      wheels(o.wheels),
      maxEngineForce(o.maxEngineForce),
      maxBrakeForce(o.maxBrakeForce),
      maxSteerAngle(o.maxSteerAngle),
      topSpeed(o.topSpeed),
      topReverseSpeed(o.topReverseSpeed),
      rollInfluence(o.rollInfluence),
      rollingResistance(o.rollingResistance),
      throttle(o.throttle),
      brake(o.brake),
      steer(o.steer),
      handbrake(o.handbrake),
      canControl(o.canControl),
      rt_(std::make_unique<Runtime>(*this)) {
    // The copy's wheels may stand where the original's suspension had them: keep the rest poses.
    rt_->rest = o.rt_->rest;
    for (auto& r : rt_->rest) r.source = nullptr;
}

void* bullet::takeWheelHit(const btCollisionWorld::ClosestRayResultCallback& hit,
                           btVehicleRaycaster::btVehicleRaycasterResult& result) {
    if (!hit.hasHit()) return nullptr;
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    btVector3 n = hit.m_hitNormalWorld;
    result.m_hitNormalInWorld = n.length2() > 0 ? n.normalized() : btVector3(0, 1, 0);
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btCollisionObject*>(hit.m_collisionObject);
}

const btRaycastVehicle* bullet::raycastVehicle(const VehicleController& controller) {
    return controller.rt_->vehicle.get();
}

VehicleController::~VehicleController() {
    if (rt_->world)
        if (Roster* r = rt_->world->service<Roster>()) std::erase(r->live, this);
}

void VehicleController::setInputs(float t, float s, float b, bool hb) {
    throttle = t;
    steer = s;
    brake = b;
    handbrake = hb;
}

Rigidbody* VehicleController::body() const {
    // Asked every step by the driver and the speed read-outs: the body the vehicle was built on
    // while it lasts on this object, else a search.
    if (Rigidbody* b = rt_->rb.get(); b && &b->object() == &object()) return b;
    return getComponent<Rigidbody>();
}

float VehicleController::currentSpeed() const {
    const Rigidbody* rb = body();
    return rb ? rb->velocity().length() * kToKmh : 0.f;
}

float VehicleController::forwardSpeed() const {
    const Rigidbody* rb = body();
    return rb ? dot(rb->velocity(), transform().forward()) * kToKmh : 0.f;
}

bool VehicleController::isDriving() const {
    if (!isActiveAndEnabled() || !rt_->vehicle) return false;
    Rigidbody* rb = rt_->rb.get();
    return rb && rb->isActiveAndEnabled() && !rb->isKinematic() && rt_->chassis->isInWorld();
}

int VehicleController::wheelsOnGround() const {
    if (rt_->following && rt_->vehicle && isActiveAndEnabled()) return rt_->vehicle->getNumWheels();
    return isDriving() ? rt_->onGround : 0;
}

bool VehicleController::wheelOnGround(int index) const {
    if (!rt_->vehicle || index < 0 || size_t(index) >= rt_->slot.size() || rt_->slot[index] < 0) return false;
    if (rt_->following) return isActiveAndEnabled();
    return isDriving() && rt_->vehicle->getWheelInfo(rt_->slot[index]).m_raycastInfo.m_isInContact;
}

void VehicleController::setFollowing(bool on) {
    rt_->following = on;
    if (!on || !rt_->vehicle) return;
    // The springs stay as the last step left them; the line steers.
    for (int i = 0; i < rt_->vehicle->getNumWheels(); ++i) rt_->vehicle->getWheelInfo(i).m_steering = 0;
}

void VehicleController::rollWheels(float step, float speed) {
    if (!rt_->vehicle || rt_->slot.size() != wheels.size()) return;
    for (size_t i = 0; i < rt_->slot.size(); ++i) {
        if (rt_->slot[i] < 0) continue;
        rt_->spinRate[i] = speed / std::max(finiteOr0(wheels[i].radius), 0.01f) * kRadToDeg;
        rt_->spin[i] = wrapAngle360(rt_->spin[i] + rt_->spinRate[i] * step);
    }
}

float VehicleController::steerAngle() const {
    return canControl ? signedUnit(steer) * finiteOr0(maxSteerAngle) : 0.f;
}

void VehicleController::resetBody() {
    Transform& t = transform();
    rt_->captureRest();
    Vec3 flat = t.forward();
    flat.y = 0;
    if (flat.sqrLength() < 1e-6f) {
        // Standing on its nose or tail: its roof or floor shows the heading.
        flat = t.up() * (t.forward().y > 0 ? -1.f : 1.f);
        flat.y = 0;
    }
    float yaw = flat.sqrLength() < 1e-6f ? t.eulerAngles().y : std::atan2(flat.x, flat.z) * kRadToDeg;
    Vec3 pos = t.position();

    float lowest = 0;  // the wheels' lowest point below the object's origin
    bool anyWheel = false;
    for (size_t i = 0; i < wheels.size() && i < rt_->rest.size(); ++i) {
        if (!rt_->rest[i].captured) continue;
        float bottom = rt_->rest[i].position.y - std::max(finiteOr0(wheels[i].radius), 0.f);
        lowest = anyWheel ? std::min(lowest, bottom) : bottom;
        anyWheel = true;
    }
    float y = pos.y + 1;
    if (PhysicsSystem* ps = PhysicsSystem::of(world()); ps && anyWheel) {
        for (const RaycastHit& hit : ps->raycastAll(pos + Vec3(0, 1, 0), Vec3(0, -1, 0), 50, kAllLayers, &object())) {
            if (hit.collider && hit.collider->isTrigger()) continue;
            y = hit.point.y - lowest + 0.02f;
            break;
        }
    }
    t.setPosition({pos.x, y, pos.z});
    t.setRotation(Quat::euler(0, yaw, 0));
    if (Rigidbody* rb = body()) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    if (rt_->vehicle) {
        rt_->vehicle->resetSuspension();
        for (int i = 0; i < rt_->vehicle->getNumWheels(); ++i)
            rt_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact = false;
    }
    std::fill(rt_->spinRate.begin(), rt_->spinRate.end(), 0.f);
    rt_->placeWheels();
}

void VehicleController::start() { rt_->captureRest(); }

void VehicleController::noteAiDriver(AiDriver& driver) {
    rt_->driver = &driver;
    rt_->driverSeen = true;
}

bool VehicleController::hasAiDriver() const {
    if (AiDriver* d = rt_->driver.get(); d && !d->destroyed()) return true;
    if (!rt_->driverSeen) return false;
    AiDriver* other = getComponent<AiDriver>();
    rt_->driver = other;
    rt_->driverSeen = other != nullptr;
    return rt_->driverSeen;
}

void VehicleController::onEnable() {
    rt_->world = &world();
    // An AiDriver that woke before this controller was added told nobody.
    if (!hasAiDriver())
        if (AiDriver* d = getComponent<AiDriver>()) noteAiDriver(*d);
    Roster& r = rosterOf(world());
    if (std::find(r.live.begin(), r.live.end(), this) == r.live.end()) r.live.push_back(this);
}

void VehicleController::onDisable() {
    rt_->releaseHeld();
    rt_->onGround = 0;
    if (Roster* r = world().service<Roster>()) std::erase(r->live, this);
}

void VehicleController::fixedUpdate() {
    if (rt_->restingAsleep()) return;
    if (rt_->ensure()) rt_->drive(clock().fixedDeltaTime());
}

void VehicleController::update() { rt_->placeWheels(); }

namespace vehicle {

VehicleController* playerVehicle(World& world) {
    Roster* r = world.service<Roster>();
    if (!r) return nullptr;
    if (VehicleController* c = r->chosen.get(); c && c->isActiveAndEnabled()) return c;
    VehicleController* fallback = nullptr;
    for (VehicleController* v : r->live) {
        if (v->destroyed() || !v->isActiveAndEnabled() || v->hasAiDriver()) continue;
        if (v->canControl) return v;
        if (!fallback) fallback = v;
    }
    return fallback;
}

void setPlayerVehicle(World& world, VehicleController* vehicle) { rosterOf(world).chosen = vehicle; }

}  // namespace vehicle

// ---- scene data ----

template <>
struct FieldCodec<VehicleWheel> {
    static constexpr bool holdsReference = true;
    static void read(const SceneValue& v, VehicleWheel& out) {
        VehicleWheel w;
        if (v.isObjectReference()) {
            w.wheel = v.asObject();
            out = std::move(w);
            return;
        }
        const SceneValue* ref = v.member("wheel");
        if (!ref) v.fail("expected a wheel {\"wheel\": {\"ref\": \"Path/To/Wheel\"}, \"radius\": ...}");
        w.wheel = ref->asObject();
        if (!w.wheel && !ref->isNull()) ref->warn("the wheel's object is missing; the wheel is left out");
        auto number = [&](const char* key, float& into, bool positive) {
            const SceneValue* m = v.member(key);
            if (!m) return;
            float x = float(m->asNumber());
            if (!std::isfinite(x) || x < 0 || (positive && x == 0))
                m->fail(std::string(key) + (positive ? " must be above 0" : " must not be negative"));
            into = x;
        };
        number("radius", w.radius, true);
        number("suspensionRestLength", w.suspensionRestLength, false);
        number("stiffness", w.stiffness, false);
        number("damping", w.damping, false);
        number("friction", w.friction, false);
        if (const SceneValue* m = v.member("front")) w.front = m->asBool();
        if (const SceneValue* m = v.member("drive")) w.drive = m->asBool();
        out = std::move(w);
    }
    static void remap(VehicleWheel& w, const CopyMap& m) {
        if (Object* o = w.wheel.get()) w.wheel = m.map(o);
    }
};

RR_REGISTER(VehicleController, [](auto& c) {
    c.field("wheels", &VehicleController::wheels);
    c.field("maxEngineForce", &VehicleController::maxEngineForce);
    c.field("maxBrakeForce", &VehicleController::maxBrakeForce);
    c.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    c.field("topSpeed", &VehicleController::topSpeed);
    c.field("topReverseSpeed", &VehicleController::topReverseSpeed);
    c.field("rollInfluence", &VehicleController::rollInfluence);
    c.field("rollingResistance", &VehicleController::rollingResistance);
    c.field("throttle", &VehicleController::throttle);
    c.field("brake", &VehicleController::brake);
    c.field("steer", &VehicleController::steer);
    c.field("handbrake", &VehicleController::handbrake);
    c.field("canControl", &VehicleController::canControl);
    c.op("resetBody", &VehicleController::resetBody);
});

}  // namespace rr
