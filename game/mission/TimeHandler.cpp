/*
 * Runs the mission countdown kept in GameManager, shows it as minutes and seconds, and ends the
 * game when it runs out. update takes the frame time off the timer, checks for the end, then
 * switches the low-time warning on or off. blinkEffect runs beside it as a routine, and
 * GameManager's blink flag is how update tells it to stop.
 */
#include "game/mission/TimeHandler.h"

#include <cmath>

#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace rr::game {

namespace {

AudioSource* warningSound(const Ref<TextMesh>& text) {
    TextMesh* t = text.get();
    return t ? t->getComponent<AudioSource>() : nullptr;
}

void setColor(const Ref<TextMesh>& text, Color c) {
    if (TextMesh* t = text.get()) t->setColor(c);
}

// The text blink is a behaviour of the interface effects; it is switched off by its class name so
// the countdown does not depend on it being there.
void disableBlinktext(Object& on) {
    const ComponentClass* blink = Registry::instance().find("Blinktext");
    if (!blink) return;
    for (const auto& c : on.components())
        if (!c->destroyed() && c->componentClass().isA(*blink)) c->setEnabled(false);
}

}  // namespace

void TimeHandler::start() { check = false; }

void TimeHandler::update() {
    GameManager& gm = GameManager::Instance();
    if (!gm.b_IsTimeEnable || gm.b_IsGameOver) return;

    gm.timer -= deltaTime();
    gm.f_Munites = std::floor(gm.timer / 60.f);
    gm.f_Seconds = std::floor(std::fmod(gm.timer, 60.f));

    // Both turn negative just below zero: at -0.01 the minutes floor to -1, and fmod keeps the
    // sign, so the seconds floor to -1 too. At exactly 0 both are 0 and the countdown runs on.
    // Clearing b_IsTimeEnable makes the next update return early.
    if (gm.f_Munites < 0 && gm.f_Seconds < 0) {
        if (TextMesh* t = timer.get()) disableBlinktext(t->object());
        gm.b_IsGameOver = true;
        gm.gameover = true;
        gm.b_IsTimeEnable = false;
    }

    Object* badge = time.get();
    // Also the way out of the warning when time is added: clearing check lets a later drop below
    // 15 start it again.
    if (gm.timer >= kWarningBelow) {
        gm.blink = false;
        if (badge) {
            world().tweens().pause(*badge);
            // Set again only when it differs: a frame that changes no transform leaves the
            // world's mirrors nothing to look at.
            const Vec3 rest{2.5f, 2.5f, 2.5f};
            if (badge->transform().localScale() != rest) badge->transform().setLocalScale(rest);
        }
        if (AudioSource* s = warningSound(timer)) s->stop();
        check = false;
        setColor(timer, Color::white());
    } else if (!check) {
        if (badge) {
            world().tweens().resume(*badge);
            TweenParams pulse;
            pulse.to({2.8f, 2.8f, 2.8f});
            pulse.time = 1;
            pulse.ease = Ease::OutElastic;
            pulse.loop = LoopType::PingPong;
            world().tweens().scaleTo(*badge, pulse);
        } else {
            log::debug("countdown: no badge to pulse");
        }
        // Raised before the routine starts, since blinkEffect ends at once when the flag is down.
        gm.blink = true;
        startRoutine(blinkEffect());
        check = true;
    }

    if (TextMesh* t = timer.get()) {
        if (t == shownOn_ && t->textChanges() == shownChanges_ && gm.f_Munites == shownMinutes_ &&
            gm.f_Seconds == shownSeconds_)
            return;
        t->setText(format::twoDigits(gm.f_Munites) + ":" + format::twoDigits(gm.f_Seconds));
        shownOn_ = t;
        // Read after setText, so that this write is not taken for someone else's change.
        shownChanges_ = t->textChanges();
        shownMinutes_ = gm.f_Munites;
        shownSeconds_ = gm.f_Seconds;
    }
}

Routine TimeHandler::blinkEffect() {
    if (!GameManager::Instance().blink) co_return;
    if (AudioSource* s = warningSound(timer)) s->play();
    setColor(timer, Color::red());
    co_await waitSeconds(2);
    setColor(timer, Color::white());
    co_await waitSeconds(2);
    // Starts a fresh round instead of looping. The flag is tested only at the start of a round, so
    // one called off midway still runs out its four seconds.
    startRoutine(blinkEffect());
}

RR_REGISTER(TimeHandler, [](auto& c) {
    c.field("timer", &TimeHandler::timer);
    c.field("time", &TimeHandler::time);
    c.field("check", &TimeHandler::check);
    c.op("blinkEffect", &TimeHandler::blinkEffectOp);
});

}  // namespace rr::game
