#pragma once
// Plays the part of a mission's arrows for autopilot tests and benchmarks: a trigger volume that,
// once the countdown runs, publishes itself as the guidance goal every frame and notes where the
// player's vehicle is. Include it in one file of a program (it registers the behaviour).
#include <cmath>

#include "app/engine_setup.h"
#include "app/headless.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"

namespace rrtest {

struct TestGoalPost : rr::Behaviour {
    static inline rr::Vec3 lastVehiclePosition{};
    static inline rr::Vec3 lastVehicleForward{};
    static inline float lastVehicleSpeed = -1;
    static inline double secondsToGoal = -1;  // loop time when the vehicle first stood in the goal

    static void resetNotes() {
        lastVehiclePosition = {};
        lastVehicleForward = {};
        lastVehicleSpeed = -1;
        secondsToGoal = -1;
    }

    // After the mission's own arrows have published theirs: the test's goal is the one that counts.
    void lateUpdate() override {
        if (!rr::game::GameManager::Instance().b_IsTimeEnable) return;
        rr::Guidance::of(world()).publish(object().name(), transform().position(), world().frameCount());
        rr::VehicleController* car = rr::vehicle::playerVehicle(world());
        if (!car) return;
        lastVehiclePosition = car->transform().position();
        lastVehicleForward = car->transform().forward();
        lastVehicleSpeed = car->currentSpeed();
        rr::Vec3 half = object().getComponent<rr::BoxCollider>()->size() * 0.5f;
        rr::Vec3 p = transform().inverseTransformPoint(lastVehiclePosition);
        bool inside = std::fabs(p.x) < half.x && std::fabs(p.z) < half.z;
        if (inside && lastVehicleSpeed < 0.5f && secondsToGoal < 0) secondsToGoal = world().clock().unscaledTime();
    }
};
RR_REGISTER(TestGoalPost, [](auto&) {});

// Hooks for runMain that put a goal of `size` (8 x 8 m unless told) at `goal`, turned by `yaw`
// degrees, into the run's world (it survives the scene loads).
inline rr::app::HeadlessHooks goalPostHooks(rr::Vec3 goal, rr::Vec3 size = {8, 4, 8}, float yaw = 0) {
    rr::app::HeadlessHooks hooks;
    hooks.setUp = [goal, size, yaw](rr::app::Engine& engine) {
        rr::Object* post = engine.world().createObject("Test Goal");
        post->transform().setPosition(goal);
        post->transform().setRotation(rr::Quat::euler(0, yaw, 0));
        auto* volume = post->addComponent<rr::BoxCollider>();
        volume->setSize(size);
        volume->setTrigger(true);
        post->addComponent<TestGoalPost>();
        engine.world().markSurvivor(post);
    };
    return hooks;
}

}  // namespace rrtest
