#pragma once
// What the machines' behaviours do to the scene objects their arrays name: switch them on and off,
// scale them, tween them. A missing entry makes only that one step do nothing (noted in the log).
#include <cstddef>
#include <functional>
#include <vector>

#include "game/mission/object_steps.h"
#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"

namespace rr::game::machines {

// The entry at `index`, or null (noted with `owner` and `what`) when the array is too short or
// the entry empty.
Object* entry(const std::vector<Ref<Object>>& list, size_t index, const char* owner, const char* what);

inline void show(Object* o) { game::setActive(o, true); }
inline void hide(Object* o) { game::setActive(o, false); }

// A linear tween in local space of one kind to the given targets, at a speed or over a time, with
// an optional completion operation on `completionOn`.
struct PartMotion {
    TweenKind kind = TweenKind::Move;
    std::optional<float> x, y, z;
    std::optional<float> speed;
    float time = 1;
    float delay = 0;
    Ease ease = Ease::Linear;
    const char* onComplete = nullptr;
    Object* completionOn = nullptr;
};
void startMotion(Object* part, const PartMotion& motion);
void pauseMotion(Object* part);
void resumeMotion(Object* part);
void stopMotion(Object* part);

// The machines' screen fade: to black in steps of 0.5 (`stepWait` before each, all game audio
// paused and the image shown first), held 0.2 s, then `behind` (the switch hidden by the dark);
// and back to clear in steps of 0.5 every 0.05 s, after which the mission's first completed fade
// resets both opacities, the image is hidden and `cleared` runs.
void fadeToBlack(Behaviour& owner, const Ref<Object>& image, float& opacity, float stepWait,
                 std::function<void()> behind);
void fadeToClear(Behaviour& owner, const Ref<Object>& image, float& outOpacity, float& inOpacity,
                 std::function<void()> cleared);
// What the fade-in of a stage switch ends with: the pause button back, the behaviour's object
// switched off (its work is done) and the game audio resumed.
void endStage(Behaviour& owner);

// The "PauseBtn" mesh and its button, shown again after a fade.
void showPauseButton(World& world);

}  // namespace rr::game::machines
