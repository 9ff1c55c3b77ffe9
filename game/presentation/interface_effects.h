#pragma once
// Repeating effects of the menus and the mission interface: colour blinks, a light effect, slides,
// bobbing arrows, rocking and turning buttons, scrolling backgrounds, the fade to black that
// restarts the scene, a one-shot rotation, and the one background-sound holder of the whole run.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/graphics/material.h"

namespace rr {
class Light;
class TextMesh;
}  // namespace rr

namespace rr::game {

// Red 3 s, white 3 s on its material; one cycle runs at a time.
class BlinkEffect : public Behaviour {
public:
    float time = 0;  // not read
    MaterialHandle mate;
    bool check = false;  // a cycle may run

    void update() override;
    Routine blink();

private:
    RoutineHandle cycle_;
};

// The countdown's text blink: red 2 s, white 2 s, while `GameManager.blink` holds at each cycle.
class Blinktext : public Behaviour {
public:
    float time = 0;  // not read

    void start() override;
    void onEnable() override;
    Routine blink();

private:
    RoutineHandle cycle_;
};

class lightseffect : public Behaviour {
public:
    Ref<Light> lig;
    Ref<Light> lig1;  // not read
    float time = 0;   // not read

    void start() override;
    void onEnable() override;
    Routine reapply();

private:
    RoutineHandle cycle_;
};

// Swings between local x -3.5 and 3.5, 2 s each way: left first, then to and fro on one loop.
class FinishMove : public Behaviour {
public:
    void start() override { MoveLeft(); }
    void MoveLeft();
    void MoveRight();
};

class FadeToBlack : public Behaviour {
public:
    bool fadeToReset = false;
    float fadeTime = 1;
    Ref<Object> blackTexture;  // the full-screen image drawn over everything
    float alphaFadeValue = 0;

    void update() override;
    // The opacity step of one pass: frame time / fadeTime in 0..1. A fade time of zero or less
    // fades at once; a stopped clock does not move it.
    static float fadeStep(float frameTime, float fadeTime);

private:
    bool reloading_ = false;
};

class SlideEffect : public Behaviour {
public:
    float angle = 0;
    float time = 0;
    float speed = 0;
    std::string axis;
    static inline bool isSlideEffectDone = true;  // shared by every slide

    SlideEffect() = default;
    SlideEffect(float angle_, float time_, float speed_, std::string axis_)
        : angle(angle_), time(time_), speed(speed_), axis(std::move(axis_)) {}
    SlideEffect(const SlideEffect& o) = default;
    ~SlideEffect() override;

    Routine Slide();
    void slide() { startRoutine(Slide()); }
    void rotateDone() { isSlideEffectDone = true; }
};

class ArrowEffect : public Behaviour {
public:
    void start() override;
};

class DownArrowEffect : public Behaviour {
public:
    void start() override;
};

class LeftArrowEffect : public Behaviour {
public:
    void start() override;
};

class ButtonEffect : public Behaviour {
public:
    void start() override;
};

class Rotation : public Behaviour {
public:
    void start() override;
};

class ScrollScript : public Behaviour {
public:
    Vec2 speed{};
    Vec2 direction{};

    void update() override;
};

class bgScrollling : public Behaviour {
public:
    float speed = 0;
    Vec2 savedOffset{};

    void start() override;
    void update() override;
    void onDisable() override;
};

class BgSoundController : public Behaviour {
public:
    static inline BgSoundController* instance = nullptr;
    static BgSoundController* Instance() { return instance; }

    // A world torn down whole frees its objects without destroying them one by one: the holder
    // lets go of the shared slot then too, so the next world's holder is not refused.
    ~BgSoundController() override;

    void awake() override;
    void onDestroy() override;
};

}  // namespace rr::game
