/*
 * Moves a character on foot, one physics step at a time. Each step first turns the held keys and
 * on-screen controls into a walk and a turn value between -1 and 1, then turns the body, moves it
 * level along its new heading and last settles its height on the ground found by a downward ray.
 * With control taken away both values are 0, but the height is still settled.
 */
#include "platform/packages/character/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/physics/physics.h"

namespace rr {

// A canvas found by name is kept in the field, so the search is repeated only while the field is
// empty.
VehicleCanvas* CharacterController::controls() {
    if (!canvas)
        if (Object* o = world().find("VehicleCanvas")) canvas = o->getComponent<VehicleCanvas>();
    return canvas.get();
}

void CharacterController::readInput() {
    const Input& in = world().input();
    VehicleCanvas* c = controls();
    const bool onScreen = c && c->feeding();
    auto held = [onScreen](const Ref<UiControl>& b) { return onScreen && b && b->isPressed(); };
    bool gas = in.key("up") || in.key("w") || (c && held(c->gasPedal));
    bool back = in.key("down") || in.key("s") || (c && held(c->brakePedal));
    bool left = in.key("left") || in.key("a") || (c && held(c->leftButton));
    bool right = in.key("right") || in.key("d") || (c && held(c->rightButton));
    walk_ = float(gas) - float(back);
    turn_ = float(right) - float(left);
    // The steering wheel, when it is the way the player steers and is held off centre.
    if (onScreen && vehicle::useSteeringWheel() && c->steeringWheel && c->steeringWheel->isPressed())
        turn_ = std::clamp(c->steeringWheel->value() * 2 - 1, -1.f, 1.f);
}

void CharacterController::fixedUpdate() {
    if (canControl) readInput();
    else walk_ = turn_ = 0;
    const float dt = deltaTime();
    Transform& t = transform();
    if (turn_ != 0) t.rotate({0, turn_ * turnSpeed * dt, 0}, true);
    Vec3 p = t.position();
    Vec3 ahead = t.forward();
    ahead.y = 0;
    float length = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    // Dividing by the level length keeps the speed the same when the body is tilted; facing
    // straight up or down it has no heading and stays put.
    if (length > 1e-4f && walk_ != 0) {
        float speed = walk_ > 0 ? walkSpeed : backSpeed;
        p = p + ahead * (walk_ * speed * dt / length);
    }
    // The nearest solid ground under the feet, stepping up a kerb or down a slope.
    float ground = -INFINITY;
    if (PhysicsSystem* physics = PhysicsSystem::of(world()))
        for (const RaycastHit& hit :
             physics->raycastAll(p + Vec3{0, stepHeight, 0}, {0, -1, 0}, stepHeight + 50, kAllLayers, &object()))
            if (!hit.collider->isTrigger()) {
                ground = hit.point.y;
                break;
            }
    // The higher of the ground and the fall wins: at 9.81 and a step of 0.02 s, ground up to 0.196
    // m lower is reached at once, and deeper or missing ground gives a drop of that much.
    p.y = ground > p.y - fallSpeed * dt ? ground : p.y - fallSpeed * dt;
    t.setPosition(p);
}

RR_REGISTER(CharacterController, [](auto& c) {
    c.field("canvas", &CharacterController::canvas);
    c.field("walkSpeed", &CharacterController::walkSpeed);
    c.field("backSpeed", &CharacterController::backSpeed);
    c.field("turnSpeed", &CharacterController::turnSpeed);
    c.field("stepHeight", &CharacterController::stepHeight);
    c.field("fallSpeed", &CharacterController::fallSpeed);
    c.field("canControl", &CharacterController::canControl);
});

}  // namespace rr
