/*
 * Turns button presses into flags and acts on them. The swing flags are this behaviour's own and
 * update() reads them each frame to rotate the jib; the rope flags belong to the RopeCoil found in
 * start(), which does the rope's work itself. Each press sets a flag and the matching release
 * clears it.
 */
#include "game/machines/towercontrols.h"

#include "game/machines/crane_train_parts.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr::game {

RopeCoil* ropeCoilOnLogic(const Behaviour& from) {
    Object* logic = from.find("Logic");
    auto* coil = logic ? logic->getComponent<RopeCoil>() : nullptr;
    if (!coil) log::debug(from.object().path(), ": no rope coil on \"Logic\"");
    return coil;
}

void towercontrols::start() {
    myScript = ropeCoilOnLogic(*this);
    // Replaces whatever value the registered field held, so a different swing speed has to be set
    // after start().
    speed = kSwingSpeed;
    speed1 = kSpeed1;
}

void towercontrols::update() {
    if (!check && !check1) return;
    Object* jib = entry(obj, 0, "towercontrols obj");
    if (!jib) return;
    // Scaling by frame time keeps the swing at 15 degrees per second at any frame rate: a 0.02
    // second frame turns the jib 0.3 degrees.
    float turn = speed * deltaTime();
    if (check) jib->transform().rotate({turn, 0, 0});
    if (check1) jib->transform().rotate({-turn, 0, 0});
}

// The latest press wins. Pressing right while left is held clears `check1`, so releasing right
// then stops the jib even though left is still down.
void towercontrols::Rightdown() {
    check = true;
    check1 = check2 = check3 = false;
}

void towercontrols::Leftdown() {
    check1 = true;
    check = check2 = check3 = false;
}

RopeCoil* towercontrols::coil() const {
    RopeCoil* c = myScript.get();
    if (!c) log::debug("towercontrols: no rope coil");
    return c;
}

// Unlike the swing buttons, the rope buttons do not clear each other, so `payOut` and `reelIn` can
// both be set while both are held.
void towercontrols::RopeRightDown() {
    if (RopeCoil* c = coil()) c->payOut = true;
}
void towercontrols::RopeRightUp() {
    if (RopeCoil* c = coil()) c->payOut = false;
}
void towercontrols::RopeLeftDown() {
    if (RopeCoil* c = coil()) c->reelIn = true;
}
void towercontrols::RopeLeftUP() {
    if (RopeCoil* c = coil()) c->reelIn = false;
}

RR_REGISTER(towercontrols, [](auto& c) {
    c.field("obj", &towercontrols::obj);
    c.field("myScript", &towercontrols::myScript);
    c.field("speed", &towercontrols::speed);
    c.field("speed1", &towercontrols::speed1);
    c.field("check", &towercontrols::check);
    c.field("check1", &towercontrols::check1);
    c.field("check2", &towercontrols::check2);
    c.field("check3", &towercontrols::check3);
    c.op("Rightdown", &towercontrols::Rightdown);
    c.op("Leftdown", &towercontrols::Leftdown);
    c.op("RightUp", &towercontrols::RightUp);
    c.op("LeftUp", &towercontrols::LeftUp);
    c.op("RopeRightDown", &towercontrols::RopeRightDown);
    c.op("RopeRightUp", &towercontrols::RopeRightUp);
    c.op("RopeLeftDown", &towercontrols::RopeLeftDown);
    c.op("RopeLeftUP", &towercontrols::RopeLeftUP);
});

}  // namespace rr::game
