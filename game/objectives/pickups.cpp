/*
 * Hitting a trigger adds to the timer or to the ring count, both kept in the object state()
 * returns. A time pickup is switched off when hit, and a delayed call by name switches it back on.
 * A ring latches itself so that it counts once, and the running count picks which arrows to swap.
 * The bobbing comes from a looping tween plus a tilt set each frame.
 */
#include "game/objectives/pickups.h"

#include <cmath>

#include "game/objectives/objective_support.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace rr::game {

// ---- timerincrease ----

float timerincrease::bonusFor(int a) { return a == 0 ? 10.f : a == 1 ? 12.f : 15.f; }

void timerincrease::start() {
    a = world().random().range(0, 3);
    i = 0;
}

void timerincrease::onTriggerEnter(Collider& other) {
    if (!tagged(other, "timer1")) return;
    playSound(sound.get());
    Object& pickup = other.object();
    i = pickup.name() == "t1" ? 1 : pickup.name() == "t2" ? 2 : 3;
    pickup.setActive(false);
    // The draw was made once in start, so every pickup of the run gives the same bonus: with a = 1
    // each adds 12.
    state().timer += bonusFor(a);
    events::emit("time bonus", pickup.name());
    invoke("wait", kBack);
}

void timerincrease::wait() { setActive(entry(timers, i - 1, "timers"), true); }

// ---- rings_collect ----

void rings_collect::onTriggerEnter(Collider&) {
    if (!object().compareTag("point") || once) return;
    once = true;
    GameManager& gm = state();
    gm.rings_collected += 1;
    playSound(sound.get());
    events::emit("ring", object().name());
    const int n = gm.rings_collected;
    // The third ring hides arrow 2 and shows arrow 3; the limit of 25 keeps n within arrows 0 to
    // 25.
    if (n < 1 || n > 25) return;
    setActive(entry(arrows, n - 1, "arrows"), false);
    setActive(entry(arrows, n, "arrows"), true);
}

// ---- moneybox ----

void moneybox::start() {
    world().tweens().moveTo(object(), {.y = -0.505f, .speed = 0.05f, .ease = Ease::Linear, .loop = LoopType::PingPong,
                                       .local = true});
}

void moneybox::update() {
    // The sine is used as degrees, at most one either way. The tween moves only the position, so
    // the two don't overwrite each other.
    const float wobble = std::sin(5 * clock().time());
    transform().setLocalEulerAngles({wobble, 0, wobble});
}

RR_REGISTER(timerincrease, [](auto& c) {
    c.field("a", &timerincrease::a);
    c.field("i", &timerincrease::i);
    c.field("timers", &timerincrease::timers);
    c.field("sound", &timerincrease::sound);
    c.op("wait", &timerincrease::wait);
});

RR_REGISTER(rings_collect, [](auto& c) {
    c.field("arrows", &rings_collect::arrows);
    c.field("sound", &rings_collect::sound);
    c.field("indicat", &rings_collect::indicat);
    c.field("once", &rings_collect::once);
    c.op("pass", &rings_collect::pass);
});

RR_REGISTER(moneybox, [](auto&) {});

}  // namespace rr::game
