/*
 * Moves cameras and a few other objects each frame: wobbles, sideways slides that end facing a
 * target, camera points with slow motions, and a child turned towards the light. ChangeCamera
 * places the camera and stores its number, and update then picks the motion by that number. The
 * wobble hangs on GameManager's shootcheck, which both effect classes read and their delayed wait
 * clears.
 */
#include "game/presentation/cameras.h"

#include <cmath>

#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/packages/navigation/nav_mesh_agent.h"
#include "platform/time/clock.h"

namespace rr::game {

namespace {

// The rates are radians per second on the running clock: 30 is about 4.8 swings a second, 6 about
// one. Once wait has cleared shootcheck, the next update puts the angles back to zero.
void wobble(Behaviour& b, float xRate, float zRate, float waitFor) {
    GameManager& gm = GameManager::Instance();
    if (gm.shootcheck) {
        const float t = b.clock().time();
        // The sines are used as degrees: a wobble of at most one degree.
        b.transform().setLocalEulerAngles({std::sin(xRate * t), 0, std::sin(zRate * t)});
        b.invoke("wait", waitFor);
    } else {
        b.transform().setLocalEulerAngles({0, 0, 0});
    }
}

// Moving before looking makes the frame end facing the target from the new place; without a target
// it only slides.
void slideAndLook(Transform& t, float step, Object* target) {
    t.translate(Vec3::right() * step);
    if (target) t.lookAt(*target);
}

void setActive(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

// Looks the named object up again while it is missing; null when it is still missing.
Object* refind(Behaviour& b, Ref<Object>& ref, const char* name, bool child) {
    if (Object* o = ref.get()) return o;
    Object* found = child ? b.object().findChild(name) : b.find(name);
    ref = found;
    return found;
}

}  // namespace

void pointUpAlong(Transform& transform, Vec3 direction) {
    const Vec3 to = direction.normalized();
    // A unit vector has squared length 1, so only a direction that could not be normalized falls
    // below 0.5; the rotation is then left alone.
    if (to.sqrLength() < 0.5f) return;
    const Vec3 from = Vec3::up();
    const float d = dot(from, to);
    Quat q;
    // Within about 0.8 degrees of straight down, the cross product and 1 + d both come close to
    // zero and give no usable axis, so a half turn about the right axis is taken.
    if (d < -0.9999f) {
        q = Quat::axisAngle(Vec3::right(), 180);
    } else {
        // The cross product with 1 + d, once normalized, is the shortest turn from up to the
        // direction. For (1, 0, 0), d is 0, the axis is (0, 0, -1) and q is (0, 0, -0.71, 0.71), a
        // quarter turn about z.
        const Vec3 axis = cross(from, to);
        q = Quat(axis.x, axis.y, axis.z, 1 + d).normalized();
    }
    transform.setRotation(q);
}

// The direction runs from b's own object to the light, not from the child that is turned. If
// either is missing nothing turns, and the next call searches again.
void turnUpTowardsLight(Behaviour& b, Ref<Object>& light, Ref<Object>& child, const char* childName) {
    Object* l = refind(b, light, "2DLight", false);
    if (!l) return;
    Object* c = refind(b, child, childName, true);
    if (!c) return;
    pointUpAlong(c->transform(), l->transform().position() - b.transform().position());
}

void cameffect::update() { wobble(*this, 30, 20, 0.25f); }
// The flag is shared, so this also ends the wobble of a cannaeffect.
void cameffect::wait() { GameManager::Instance().shootcheck = false; }
void cannaeffect::update() { wobble(*this, 6, 2, 0.5f); }
void cannaeffect::wait() { GameManager::Instance().shootcheck = false; }

// Each call swaps the pair: with check false the first goes on and the second off, and the next
// call reverses it. Missions other than 1, 2 and 9 return before check flips.
void cameractive::camer() {
    const int level = GameManager::Instance().i_CurrentLevel;
    const Ref<Object>* first = nullptr;
    const Ref<Object>* second = nullptr;
    if (level == 1 || level == 9) {
        first = &cam;
        second = &cam1;
    } else if (level == 2) {
        first = &cam2;
        second = &cam3;
    } else {
        return;
    }
    setActive(*first, !check);
    setActive(*second, check);
    check = !check;
}

void camermove::start() { speed *= deltaTime(); }
void camermove::update() { slideAndLook(transform(), speed, traget.get()); }

void camermovementt::start() { speed = 2.5f * deltaTime(); }
void camermovementt::update() { slideAndLook(transform(), speed, target.get()); }

void lookat::update() { slideAndLook(transform(), speed * deltaTime(), target.get()); }

void LookAtBehaviour::update() {
    if (Object* t = Target.get()) transform().lookAt(*t);
}

// A missing point still adds an empty name, so that each point's name is added in the same order
// as the points.
void CameraController::start() {
    for (const Ref<Object>& p : targetCameraPoints) {
        Object* o = p.get();
        targetCameraNames.push_back(o ? o->name() : std::string());
    }
}

// The number is stored before any check, so update goes by it even when the camera was not moved.
// 200 and 100 attach the camera to a carrier, other numbers above 99 do nothing more, and 0 up to
// the last point copy a pose.
void CameraController::ChangeCamera(int target) {
    activeCameraNum = target;
    Object* camera = cameraObject.get();
    if (!camera) return;
    auto ride = [camera](Object* on) {
        if (!on) return;
        camera->setParent(on, false);
        camera->transform().setLocalPosition({});
        camera->transform().setLocalRotation({});
    };
    if (target == 200) return ride(targetCameraAIDrivingCar.get());
    if (target == 100) return ride(targetCameraFlyingCharacter.get());
    if (target > 99) return;
    if (target < 0 || target >= static_cast<int>(targetCameraPoints.size())) {
        log::debug("CameraController: no camera point " + std::to_string(target) + "; the camera stays");
        return;
    }
    Object* point = targetCameraPoints[static_cast<size_t>(target)].get();
    if (!point) return;
    // The camera leaves its carrier first, so that the point's local values are not applied
    // relative to that carrier.
    camera->setParent(nullptr);
    camera->transform().setLocalPosition(point->transform().localPosition());
    camera->transform().setLocalEulerAngles(point->transform().localEulerAngles());
}

void CameraController::update() {
    Object* camera = cameraObject.get();
    if (!camera) return;
    Transform& t = camera->transform();
    const float dt = deltaTime();
    // Cameras 1 and 8 turn 5 degrees a second, a full circle in 72 s. 5, 6 and 7 glide forward one
    // unit a second; past the z limit, ChangeCamera with the same number puts the camera back on
    // its point and the glide repeats.
    switch (activeCameraNum) {
        case 1: t.rotate({0, 0, 5 * dt}); break;
        case 5:
            t.translate(Vec3::forward() * dt);
            if (t.localPosition().z < -52) ChangeCamera(5);
            break;
        case 6:
            t.translate(Vec3::forward() * dt);
            if (t.localPosition().z > -15) ChangeCamera(6);
            break;
        case 7:
            t.translate(Vec3::forward() * dt);
            if (t.localPosition().z > -23) ChangeCamera(7);
            break;
        case 8: t.rotate({0, 5 * dt, 0}); break;
        default: break;
    }
}

void SmoothShadowFollow::start() {
    LightTarget = find("2DLight");
    mShadow = object().findChild("smooth");
}

void SmoothShadowFollow::update() { turnUpTowardsLight(*this, LightTarget, mShadow, "smooth"); }

// wobble calls wait by this name, so both effect classes need the op.
RR_REGISTER(cameffect, [](auto& c) { c.op("wait", &cameffect::wait); });
RR_REGISTER(cannaeffect, [](auto& c) { c.op("wait", &cannaeffect::wait); });
RR_REGISTER(cameractive, [](auto& c) {
    c.field("cam", &cameractive::cam);
    c.field("cam1", &cameractive::cam1);
    c.field("cam2", &cameractive::cam2);
    c.field("cam3", &cameractive::cam3);
    c.field("check", &cameractive::check);
    c.op("camer", &cameractive::camer);
});
RR_REGISTER(camermove, [](auto& c) {
    c.field("speed", &camermove::speed);
    c.field("traget", &camermove::traget);
});
RR_REGISTER(camermovementt, [](auto& c) {
    c.field("target", &camermovementt::target);
    c.field("speed", &camermovementt::speed);
});
RR_REGISTER(lookat, [](auto& c) {
    c.field("target", &lookat::target);
    c.field("speed", &lookat::speed);
});
RR_REGISTER(LookAtBehaviour, [](auto& c) { c.field("Target", &LookAtBehaviour::Target); });
RR_REGISTER(CameraController, [](auto& c) {
    c.field("cameraObject", &CameraController::cameraObject);
    c.field("targetCameraPoints", &CameraController::targetCameraPoints);
    c.field("targetCameraNames", &CameraController::targetCameraNames);
    c.field("activeCameraNum", &CameraController::activeCameraNum);
    c.field("speedMoveStreet", &CameraController::speedMoveStreet);
    c.field("speedRotateRotary", &CameraController::speedRotateRotary);
    c.field("targetCameraFlyingCharacter", &CameraController::targetCameraFlyingCharacter);
    c.field("targetCameraAIDrivingCar", &CameraController::targetCameraAIDrivingCar);
    c.op("ChangeCamera", &CameraController::ChangeCamera);
});
void followcar::update() {
    Object* followed = truck.get();
    Object* follower = car.get();
    if (!followed || !follower) return;
    NavMeshAgent* agent = agent_.get();
    // The agent is kept together with the object it came from, so that putting another object in
    // `car` leads to a new look-up instead of steering the old one.
    if (!agent || agentOf_ != follower) {
        agent = follower->getComponent<NavMeshAgent>();
        agent_ = agent;
        agentOf_ = follower;
    }
    if (agent) agent->setDestination(followed->transform().position());
}

RR_REGISTER(followcar, [](auto& c) {
    c.field("truck", &followcar::truck);
    c.field("car", &followcar::car);
});
RR_REGISTER(SmoothShadowFollow, [](auto& c) {
    c.field("LightTarget", &SmoothShadowFollow::LightTarget);
    c.field("mShadow", &SmoothShadowFollow::mShadow);
});

}  // namespace rr::game
