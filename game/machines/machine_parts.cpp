#include "game/machines/machine_parts.h"

#include <cmath>

#include "game/mission/GameController.h"
#include "game/mission/screen_fade.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/drawable.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game::machines {

Object* entry(const std::vector<Ref<Object>>& list, size_t index, const char* owner, const char* what) {
    Object* o = index < list.size() ? list[index].get() : nullptr;
    if (!o) log::debug(owner, ": no `", what, "`[", index, "]");
    return o;
}

namespace {

// Angles read back in [0, 360), and a tween runs from the read-back angle to its target, so a
// joint at -15 sent to 45 would swing 300 degrees the long way round. A target within one turn is
// reached the short way (the same pose); targets of several turns (the lifts' and the cab's
// continuous turns) are kept as they are.
std::optional<float> shortWay(std::optional<float> target, float current) {
    if (!target || std::fabs(*target) >= 360) return target;
    float delta = std::fmod(*target - current, 360.f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return current + delta;
}

}  // namespace

void startMotion(Object* part, const PartMotion& m) {
    if (!part) return;
    TweenParams params;
    params.x = m.x;
    params.y = m.y;
    params.z = m.z;
    if (m.kind == TweenKind::Rotate) {
        const Vec3 now = part->transform().localEulerAngles();
        params.x = shortWay(m.x, now.x);
        params.y = shortWay(m.y, now.y);
        params.z = shortWay(m.z, now.z);
    }
    params.speed = m.speed;
    params.time = m.time;
    params.delay = m.delay;
    params.ease = m.ease;
    params.local = true;
    if (m.onComplete) {
        params.onComplete = m.onComplete;
        params.onCompleteTarget = m.completionOn;
    }
    part->world().tweens().start(*part, m.kind, std::move(params));
}

void pauseMotion(Object* part) {
    if (part) part->world().tweens().pause(*part);
}

void resumeMotion(Object* part) {
    if (part) part->world().tweens().resume(*part);
}

void stopMotion(Object* part) {
    if (part) part->world().tweens().stop(*part);
}

void fadeToBlack(Behaviour& owner, const Ref<Object>& image, float& opacity, float stepWait,
                 std::function<void()> behind) {
    game::fadeToBlack(owner, image, opacity, {.step = 0.5f, .wait = stepWait, .hold = 0.2f}, true, std::move(behind));
}

void fadeToClear(Behaviour& owner, const Ref<Object>& image, float& outOpacity, float& inOpacity,
                 std::function<void()> cleared) {
    game::fadeToClear(owner, image, outOpacity, inOpacity, {.step = 0.5f, .wait = 0.05f}, std::move(cleared));
}

void endStage(Behaviour& owner) {
    showPauseButton(owner.world());
    owner.object().setActive(false);
    setAudioPaused(owner.world(), false);
}


void showPauseButton(World& world) {
    Object* o = world.find("PauseBtn");
    if (!o) {
        log::debug("machines: no \"PauseBtn\"");
        return;
    }
    setRenderersEnabled(*o, true);
    if (auto* button = o->getComponent<Button>()) button->setControlEnabled(true);
}

}  // namespace rr::game::machines
