/*
 * Two tweens start each other without end: the rise completes into `moveDown` and the descent into
 * `startMoving`. The next step is called by its registered name, so the names given to `moveJack`
 * must match those in RR_REGISTER. The heights are looked up from the current level at each leg,
 * so nothing is kept between them.
 */
#include "game/machines/jack.h"

#include "game/machines/machine_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"

namespace rr::game {

namespace {

// `delay` is the rest before the rise; the descent passes 0 and leaves the top at once.
struct JackRow {
    float top, delay, bottom;
};

JackRow jackRow(int level) { return level == 3 ? JackRow{-0.5f, 0.5f, -1.45f} : JackRow{-0.5f, 0.5f, -1.4f}; }

// Level 7 travels 0.9, from -0.2 to 0.7; level 6 travels 1.1 and the others 0.75.
JackRow jack1Row(int level) {
    if (level == 7) return {0.7f, 0.2f, -0.2f};
    if (level == 6) return {-0.2f, 0.2f, -1.3f};
    return {-0.5f, 0.3f, -1.25f};
}

void moveJack(Behaviour& j, float y, float delay, const char* next) {
    machines::startMotion(&j.object(), {.kind = TweenKind::Move, .y = y, .speed = 3, .delay = delay,
                                        .onComplete = next, .completionOn = &j.object()});
}

}  // namespace

void jack::startMoving() {
    JackRow r = jackRow(GameManager::Instance().i_CurrentLevel);
    moveJack(*this, r.top, r.delay, "moveDown");
}

void jack::moveDown() { moveJack(*this, jackRow(GameManager::Instance().i_CurrentLevel).bottom, 0, "startMoving"); }

void jack1::startMoving() {
    JackRow r = jack1Row(GameManager::Instance().i_CurrentLevel);
    moveJack(*this, r.top, r.delay, "moveDown");
}

void jack1::moveDown() { moveJack(*this, jack1Row(GameManager::Instance().i_CurrentLevel).bottom, 0, "startMoving"); }

RR_REGISTER(jack, [](auto& c) {
    c.op("startMoving", &jack::startMoving);
    c.op("moveDown", &jack::moveDown);
});

RR_REGISTER(jack1, [](auto& c) {
    c.op("startMoving", &jack1::startMoving);
    c.op("moveDown", &jack1::moveDown);
});

}  // namespace rr::game
