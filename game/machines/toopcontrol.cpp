/*
 * Drives three joints with tweens, one joint per group of buttons. Each press goes through turn(),
 * which starts a rotation to a fixed angle, and each stop method pauses that joint's tween where
 * it stands. Every press also writes GameManager's `up` and `down`: the swivel and turn buttons
 * clear both, while the tilt buttons raise exactly one.
 */
#include "game/machines/toopcontrol.h"

#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace rr::game {

void toopcontrol::turn(Object* joint, char axis, float degrees, float degreesPerSecond) {
    if (!joint) {
        log::debug("toopcontrol: a joint is missing");
        return;
    }
    world().tweens().resume(*joint);  // a paused turn goes on before the new one replaces it
    // Only one angle is filled in; an axis letter other than 'x' counts as z.
    TweenParams s;
    (axis == 'x' ? s.x : s.z) = degrees;
    s.speed = degreesPerSecond;
    s.ease = Ease::Linear;
    s.local = true;
    world().tweens().rotateTo(*joint, s);
}

void toopcontrol::pauseJoint(Object* joint) {
    if (joint) world().tweens().pause(*joint);
}

void toopcontrol::up() {
    GameManager& gm = GameManager::Instance();
    gm.up = gm.down = false;
    turn(toopo.get(), 'x', kSwivelUp, kSwivelSpeed);
}

void toopcontrol::down() {
    GameManager& gm = GameManager::Instance();
    gm.up = gm.down = false;
    turn(toopo.get(), 'x', kSwivelDown, kSwivelSpeed);
}

void toopcontrol::right() {
    GameManager& gm = GameManager::Instance();
    gm.up = gm.down = false;
    // 1080 degrees is three full turns, which at 25 degrees per second takes 43.2 seconds from
    // zero, so a held button keeps turning for a long while.
    turn(toopo1.get(), 'z', kTurn, kTurnSpeed);
}

void toopcontrol::left() {
    GameManager& gm = GameManager::Instance();
    gm.up = gm.down = false;
    turn(toopo1.get(), 'z', -kTurn, kTurnSpeed);
}

// The tilt to 0 raises `down`, and down1() raises `up`: the flags run opposite to the method
// names, which matters to code reading them.
void toopcontrol::up1() {
    GameManager& gm = GameManager::Instance();
    gm.down = true;
    gm.up = false;
    turn(toopo2.get(), 'x', kTiltUp, kTiltSpeed);
}

void toopcontrol::down1() {
    GameManager& gm = GameManager::Instance();
    gm.up = true;
    gm.down = false;
    turn(toopo2.get(), 'x', kTiltDown, kTiltSpeed);
}

// Stopping leaves `up` and `down` as the last press set them.
void toopcontrol::stop() { pauseJoint(toopo.get()); }
void toopcontrol::stop1() { pauseJoint(toopo1.get()); }
void toopcontrol::stop2() { pauseJoint(toopo2.get()); }

RR_REGISTER(toopcontrol, [](auto& c) {
    c.field("toopo", &toopcontrol::toopo);
    c.field("toopo1", &toopcontrol::toopo1);
    c.field("toopo2", &toopcontrol::toopo2);
    c.op("up", &toopcontrol::up);
    c.op("down", &toopcontrol::down);
    c.op("right", &toopcontrol::right);
    c.op("left", &toopcontrol::left);
    c.op("up1", &toopcontrol::up1);
    c.op("down1", &toopcontrol::down1);
    c.op("stop", &toopcontrol::stop);
    c.op("stop1", &toopcontrol::stop1);
    c.op("stop2", &toopcontrol::stop2);
});

}  // namespace rr::game
