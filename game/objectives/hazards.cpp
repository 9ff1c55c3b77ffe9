/*
 * Applies the effects of road hazards from collision and trigger callbacks. Several callbacks only
 * set a flag that the next update() consumes, or schedule a later step by name with invoke().
 * Failures follow one pattern: hide the controls, let the effect play, then show the game-over
 * dialog unless the shared game state has settled otherwise meanwhile. The float and slow-motion
 * effects change state that lasts until a matching step undoes it.
 */
#include "game/objectives/hazards.h"

#include <cmath>

#include "game/mission/mission_interface.h"
#include "game/objectives/objective_support.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

// Moves the object along its local y at a constant speed, after an optional delay.
void slideY(World& world, Object* o, float y, float speed, float delay) {
    if (!o) return;
    world.tweens().moveTo(*o, {.y = y, .speed = speed, .delay = delay, .ease = Ease::Linear, .local = true});
}

// A failure step that waits for its delay: nothing if the mission has been won, is paused or
// has run out of time by then.
void failUnlessSettled(const Behaviour& by) {
    GameManager& gm = state();
    // gameover is left out of this test on purpose: the callers have raised it themselves by now,
    // and testing it would suppress their own dialog.
    if (gm.gamewin || gm.pause || gm.time) return;
    gm.popcheck = 1;
    showGameOver(by);
}

}  // namespace

// ---- damager ----

void damager::start() {
    fir = false;
    jump = false;
    barprogress = 1.0f;
    time = 500;
}

void damager::hit() {
    // Health is also the clip width of the bar. It goes 1, 0.75, 0.5, 0.25, 0, so the fourth hit
    // empties it; quarters are exact in floating point, so the test against 0 is reliable.
    barprogress -= kHit;
    if (auto* sprite = bar ? bar->getComponent<Sprite>() : nullptr) sprite->setClipRect({0, 0, barprogress, 1});
    events::emit("hit", object().name());
}

void damager::onCollisionEnter(const Collision& contact) {
    // The tags are tested independently, and each may match the collider's object or its body's. A
    // "Head" collider on a "force" body therefore costs two hits, 0.5 in all.
    if (tagged(contact, "force")) hit();
    if (tagged(contact, "Head")) hit();
    if (tagged(contact, "down")) {
        if (Rigidbody* body = bodyOf(&object())) body->setAngularVelocity({2, 2, 0});
        hit();
    }
    if (barprogress <= 0) {
        hidecontrols();
        // Raised now although the dialog comes half a second later, so that a traffic-car contact
        // in between does not open one of its own.
        state().gameover = true;
        invoke("wait", 0.5f);
    }
}

void damager::onTriggerEnter(Collider& other) {
    if (tagged(other, "jump")) {
        jump = true;
        if (Rigidbody* body = bodyOf(&object())) {
            body->addForce(transform().up() * 100000.f);
            body->setAngularVelocity({5, 5, 5});
        }
    }
    if (tagged(other, "up")) {
        if (Rigidbody* body = bodyOf(&object())) body->setAngularVelocity({1, 1, 1});
        hit();
    }
    if (barprogress <= 0) {
        setActive(man.get(), false);
        // update() lights the fire on its next run, and the three-second delay below leaves it
        // burning before the dialog.
        fir = true;
        hidecontrols();
        state().gameover = true;
        invoke("wait", 3);
    }
}

void damager::update() {
    if (fir) {
        setActive(fire.get(), true);
        fir = false;
    }
    // One jump gives one slide: the flag is cleared below once the slide and its return through
    // wait1() are under way.
    if (!jump) return;
    const int level = state().i_CurrentLevel;
    if (level == 6) slideY(world(), line1.get(), -7.5f, 5, 0.1f);
    if (level == 10) slideY(world(), line2.get(), 4.5f, 5, 0.1f);
    else slideY(world(), line.get(), -7.56f, 5, 0.1f);
    invoke("wait1", 2);
    jump = false;
}

void damager::wait1() {
    const int level = state().i_CurrentLevel;
    if (level == 6) slideY(world(), line1.get(), -9.26f, 2.5f, 0);
    if (level == 10) slideY(world(), line2.get(), 2.03f, 2.5f, 0);
    else slideY(world(), line.get(), -9.33f, 2.5f, 0);
}

void damager::hidecontrols() {
    setActive(bar1.get(), false);
    showTimerAndPauseButton(world(), false);
    // The controls are scaled to nothing but stay active objects.
    for (int k = 0; k < 4; ++k) setScale(entry(controls, k, "controls"), 0);
}

void damager::wait() { failUnlessSettled(*this); }

// ---- fires ----

void fires::start() {
    check = false;
    check1 = false;
}

void fires::update() {
    if (check) setActive(entry(fir, 0, "fir"), true);
    else if (check1) setActive(entry(fir, 1, "fir"), true);
}

void fires::onTriggerEnter(Collider& other) {
    GameManager& gm = state();
    if (!tagged(other, "fire") || gm.popcheck != 0) return;
    // indicate selects which of the two fire effects update() switches on; with another value
    // neither is shown, but the failure still follows.
    if (gm.indicate == 1) check = true;
    if (gm.indicate == 2) check1 = true;
    showTimerAndPauseButton(world(), false);
    stopSound(timer.get());
    for (int k = 0; k < 4; ++k) {
        Object* control = entry(controls, k, "controls");
        setScale(control, 0);
        if (auto* button = control ? control->getComponent<Button>() : nullptr) button->setControlEnabled(false);
    }
    // The 7 added here exceeds the burn of 5, leaving the countdown room for the delayed failure.
    // If time were set first, wait() would return without a dialog.
    gm.timer += 7;
    events::emit("hazard", "fire");
    invoke("wait", kBurn);
}

void fires::wait() {
    GameManager& gm = state();
    if (gm.gamewin || gm.pause || gm.time) return;
    gm.gameover = true;
    failUnlessSettled(*this);
}

// ---- force ----

bool force::boostsAt(float h) {
    auto in = [h](float a, float b) { return h >= a && h <= b; };
    // Windows around the four axis directions, ends included. The one around 0 is split where the
    // angle wraps: 355 and 5 both boost, 45 does not. The heading must already lie in 0..360, as
    // -5 matches nothing.
    return in(350, 360) || in(0, 10) || in(260, 280) || in(80, 100) || in(170, 190);
}

void force::onCollisionEnter(const Collision& contact) {
    if (!tagged(contact, "force")) return;
    if (Rigidbody* body = bodyOf(&object())) body->addForce(transform().right() * 40000.f);
}

void force::onTriggerEnter(Collider& other) {
    if (tagged(other, "force") && boostsAt(transform().eulerAngles().y)) {
        if (Rigidbody* body = bodyOf(&object())) body->addForce(transform().forward() * 800000.f);
        events::emit("boost", object().name());
    }
    if (tagged(other, "slow")) {
        // Slows the whole game to a tenth, not just this vehicle; wait() must run to restore
        // normal speed.
        clock().setTimeScale(0.1f);
        invoke("wait", 0.35f);
    }
}

void force::wait() {
    clock().setTimeScale(1);
    // On this level pitch and roll are also cleared, which sets the vehicle level.
    if (state().i_CurrentLevel == 1) {
        // The yaw is the quaternion's y component taken as degrees, as the original step does.
        transform().setLocalEulerAngles({0, transform().localRotation().y, 0});
    }
}

// ---- freez ----

void freez::start() {
    check = false;
    i = 0.25f;
}

// Starts floating and stays in effect until land() is called for the same zone. The camera, zone
// and `use` entry are switched even when the player has no body.
void freez::floatUp(Object* zone, int shown) {
    Rigidbody* body = bodyOf(player.get());
    if (body) body->setUseGravity(false);
    setActive(zone, true);
    if (body) {
        body->setAngularDrag(0.05f);
        // A single push on entry, about the forward axis of this object rather than the player's.
        // At 60 frames per second it is 15000 / 60 = 250.
        body->addTorque(transform().forward() * 15000.f * deltaTime());
    }
    setActive(camer.get(), true);
    setActive(entry(use, shown, "use"), true);
}

// Ends the floating and leaves the body with mass 1000 and no constraints, whatever it had before.
// The low angular drag from floatUp() remains.
void freez::land(Object* zoneA, Object* zoneB, int hidden) {
    setActive(zoneA, false);
    setActive(zoneB, false);
    if (Rigidbody* body = bodyOf(player.get())) {
        body->setMass(1000);
        body->setUseGravity(true);
        body->setConstraints(FreezeNone);
    }
    setActive(camer.get(), false);
    setActive(entry(use, hidden, "use"), false);
}

void freez::onTriggerEnter(Collider& other) {
    // Tags work in pairs: "force" starts the first float and "force1" ends it, "force2" and
    // "force3" do the same for the second. The `use` index must agree within a pair, or the shown
    // entry stays on.
    if (tagged(other, "force")) floatUp(coll.get(), 0);
    if (tagged(other, "force2")) floatUp(coll2.get(), 1);
    if (tagged(other, "force1")) land(coll1.get(), coll.get(), 0);
    if (tagged(other, "force3")) {
        state().down = true;
        land(coll3.get(), coll2.get(), 1);
    }
}

void freez::wait() { setActive(camer.get(), false); }

// ---- newhadel, resetpos, active ----

void newhadel::onCollisionEnter(const Collision& contact) {
    if (!tagged(contact, "jump")) return;
    if (Rigidbody* body = bodyOf(&object())) body->setAngularVelocity({0, 20, 0});
}

void resetpos::onCollisionEnter(const Collision& contact) {
    // Only records the request; several contacts before the next update() give one reset.
    if (tagged(contact, "drmp") && !check) check = true;
}

void resetpos::update() {
    if (!check) return;
    if (Object* car = cars.get()) {
        car->transform().setLocalPosition({-733.1417f, -56.12883f, -386.946f});
        car->transform().setLocalEulerAngles({-90, -90, -90});
    }
    // Cleared even without a car, so a request is dropped rather than kept for later.
    check = false;
}

void active::onTriggerEnter(Collider& other) {
    if (!tagged(other, "tavrin")) return;
    // Prefers the body's object, so a hit on a child collider switches off the whole vehicle and
    // not just that part.
    Rigidbody* body = other.attachedRigidbody();
    (body ? body->object() : other.object()).setActive(false);
}

RR_REGISTER(damager, [](auto& c) {
    c.field("bar", &damager::bar);
    c.field("man", &damager::man);
    c.field("fire", &damager::fire);
    c.field("bar1", &damager::bar1);
    c.field("line", &damager::line);
    c.field("line1", &damager::line1);
    c.field("line2", &damager::line2);
    c.field("barprogress", &damager::barprogress);
    c.field("fir", &damager::fir);
    c.field("jump", &damager::jump);
    c.field("controls", &damager::controls);
    c.field("time", &damager::time);
    c.field("radius", &damager::radius);
    c.op("wait", &damager::wait);
    c.op("wait1", &damager::wait1);
    c.op("hidecontrols", &damager::hidecontrols);
});

RR_REGISTER(fires, [](auto& c) {
    c.field("fir", &fires::fir);
    c.field("controls", &fires::controls);
    c.field("timer", &fires::timer);
    c.field("check", &fires::check);
    c.field("check1", &fires::check1);
    c.op("wait", &fires::wait);
});

RR_REGISTER(force, [](auto& c) {
    c.field("speed", &force::speed);
    c.op("wait", &force::wait);
});

RR_REGISTER(freez, [](auto& c) {
    c.field("player", &freez::player);
    c.field("camer", &freez::camer);
    c.field("coll", &freez::coll);
    c.field("coll1", &freez::coll1);
    c.field("coll2", &freez::coll2);
    c.field("coll3", &freez::coll3);
    c.field("use", &freez::use);
    c.field("check", &freez::check);
    c.field("i", &freez::i);
    c.op("wait", &freez::wait);
});

RR_REGISTER(newhadel, [](auto&) {});

RR_REGISTER(resetpos, [](auto& c) {
    c.field("cars", &resetpos::cars);
    c.field("check", &resetpos::check);
});

RR_REGISTER(active, [](auto&) {});

}  // namespace rr::game
