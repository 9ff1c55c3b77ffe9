/*
 * Runs small interface effects in three ways: routines that change a colour or light and then
 * wait, tweens started once in start() and left to the world's tween system, and update() methods
 * that move something a little each frame. Methods called by name, such as "MoveRight" and
 * "rotateDone", are found through the registrations at the end, so those strings and the
 * registered names must agree. Two effects change things that outlive one object: the scrolling
 * background writes to a shared material, and the sound holder keeps a static instance.
 */
#include "game/presentation/interface_effects.h"

#include <algorithm>
#include <cmath>

#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/tween/tween.h"
#include "platform/ui/fade.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

void setMaterialColor(const MaterialHandle& m, Color c) {
    if (m) m->color = c;
}

void setTextColor(Object& on, Color c) {
    if (TextMesh* t = on.getComponent<TextMesh>()) t->setColor(c);
}

TweenParams linear(float time) {
    TweenParams s;
    s.time = time;
    s.ease = Ease::Linear;
    return s;
}

// Turns by 5 degrees about z at once, then rotates to z at `degreesPerSecond`.
void turnThenRotate(Object& o, float z, float degreesPerSecond, LoopType loop) {
    // The turn comes before the tween because the tween starts from the rotation it finds. A
    // button at 0 degrees therefore rocks between 5 and -5, not between 0 and -5.
    o.transform().rotate({0, 0, 5});
    TweenParams s = linear(1);
    s.z = z;
    s.speed = degreesPerSecond;
    s.local = true;
    s.loop = loop;
    o.world().tweens().rotateTo(o, s);
}

// The target is worked out once from the position at the call, so moving the object later does not
// move the bob with it. The target's z is 0 whatever the object's own z is.
void bobBy(Object& o, Vec3 offset) {
    const Vec3 p = o.transform().position();
    TweenParams s = linear(0.5f);
    s.to({p.x + offset.x, p.y + offset.y, 0});
    s.ease = Ease::OutSine;
    s.loop = LoopType::PingPong;
    o.world().tweens().moveTo(o, s);
}

}  // namespace

// Raising the flag every frame lets the next blink() pass its first test; the handle test keeps a
// second cycle from running beside the first.
void BlinkEffect::update() {
    check = true;
    if (cycle_.done()) cycle_ = startRoutine(blink());
}

Routine BlinkEffect::blink() {
    if (!check) co_return;
    setMaterialColor(mate, Color::red());
    co_await waitSeconds(3);
    setMaterialColor(mate, Color::white());
    co_await waitSeconds(3);
    // The follow-up is stored in cycle_ before this routine ends, so the handle update() tests
    // already stands for the new cycle and not the finishing one.
    cycle_ = startRoutine(blink());
    check = false;
}

void Blinktext::start() { cycle_ = startRoutine(blink()); }

void Blinktext::onEnable() {
    // Before start() has run, enabling does nothing, as start() begins the blink itself. Later it
    // starts a new loop only if the old one has ended, so two loops never set the colour in turn.
    if (started() && cycle_.done()) cycle_ = startRoutine(blink());
}

Routine Blinktext::blink() {
    for (;;) {
        // Switched off (the countdown does so when time is over) ends the blink as well.
        if (!GameManager::Instance().blink || !enabled()) co_return;
        setTextColor(object(), Color::red());
        co_await waitSeconds(2);
        setTextColor(object(), Color::white());
        co_await waitSeconds(2);
    }
}

void lightseffect::start() { cycle_ = startRoutine(reapply()); }

void lightseffect::onEnable() {
    if (started() && cycle_.done()) cycle_ = startRoutine(reapply());
}

Routine lightseffect::reapply() {
    for (;;) {
        co_await waitSeconds(1);
        // Writes the light's present state back to it, so a light that was switched off stays off.
        if (Light* l = lig.get()) l->setEnabled(l->enabled());
    }
}

void FinishMove::MoveLeft() {
    TweenParams s = linear(2);
    s.x = -3.5f;
    s.local = true;
    world().tweens().moveTo(object(), s);
    // The delay equals the tween's 2 s, so the swing to the right begins as the move left ends.
    // Change both together.
    invoke("MoveRight", 2);
}

// From the left end on, the swing only repeats itself: one ping-pong loop, worked out from the
// clock when the flag is looked at, instead of a move and a delayed call by name every 2 s.
void FinishMove::MoveRight() {
    // Where the move left ends in this frame's tween update, which this call comes just before.
    Vec3 left = transform().localPosition();
    // The ping-pong takes its left end from where the object is now. Without this line a start at
    // -3.4 would make every swing turn back at -3.4.
    left.x = -3.5f;
    transform().setLocalPosition(left);
    TweenParams s = linear(2);
    s.x = 3.5f;
    s.local = true;
    s.loop = LoopType::PingPong;
    world().tweens().moveTo(object(), s);
}

// With a frame of 0.5 s and a fade time of 2 s the step is 0.25, so four such frames make the
// image opaque. The first test also avoids dividing by zero.
float FadeToBlack::fadeStep(float frameTime, float fadeTime) {
    if (fadeTime <= 0) return 1;
    return std::clamp(frameTime / fadeTime, 0.f, 1.f);
}

void FadeToBlack::update() {
    Object* image = blackTexture.get();
    // The image is held transparent for as long as no fade is wanted. alphaFadeValue is not reset
    // here, so a fade stopped at 0.4 goes on from 0.4 when it is asked for again.
    if (!fadeToReset) {
        if (image) setOpacity(*image, 0);
        return;
    }
    alphaFadeValue = std::min(1.f, alphaFadeValue + fadeStep(deltaTime(), fadeTime));
    if (image) setOpacity(*image, alphaFadeValue);
    if (alphaFadeValue >= 1 && !reloading_) {
        // Set before the scene manager is looked up, so the reload is requested once and a missing
        // manager is logged once, not on every later frame.
        reloading_ = true;
        SceneManager* scenes = world().service<SceneManager>();
        if (!scenes) {
            log::debug("FadeToBlack: no scene manager, nothing to reload");
            return;
        }
        scenes->loadScene(scenes->activeScene());
    }
}

SlideEffect::~SlideEffect() {
    angle = 0;
    time = 0;
    speed = 0;
    axis.clear();
}

// The shared flag is false from the call on, through the half-second delay, until the tween calls
// rotateDone. The fields are read only after that delay, so changes made during it still count.
Routine SlideEffect::Slide() {
    isSlideEffectDone = false;
    co_await waitSeconds(0.5f);
    TweenParams s;
    s.ease = Ease::Linear;
    s.time = time;
    if (speed > 0) s.speed = speed;
    // An unknown axis is only logged: the tween is still started and the component still removes
    // itself afterwards.
    if (!s.set(axis, static_cast<double>(angle))) log::debug("SlideEffect on ", object().path(), ": unknown axis '", axis, "'");
    s.onComplete = "rotateDone";
    s.onCompleteTarget = &object();
    world().tweens().rotateTo(object(), s);
    co_await waitSeconds(time);
    world().destroy(this);
}

void ArrowEffect::start() {
    TweenParams s = linear(1);
    s.x = 0.98f;
    s.speed = 0.1f;
    s.loop = LoopType::PingPong;
    world().tweens().scaleTo(object(), s);
}

void DownArrowEffect::start() { bobBy(object(), {0, -0.2f, 0}); }
void LeftArrowEffect::start() { bobBy(object(), {0.2f, 0, 0}); }
void ButtonEffect::start() { turnThenRotate(object(), -5, 45, LoopType::PingPong); }
void Rotation::start() { turnThenRotate(object(), -15000, 20, LoopType::None); }

void ScrollScript::update() {
    transform().translate(Vec3{speed.x * direction.x, speed.y * direction.y, 0} * deltaTime());
}

void bgScrollling::start() {
    if (Renderer* r = getComponent<Renderer>()) {
        // Kept so that update() can hold y steady and onDisable() can put the whole offset back.
        if (const MaterialHandle& m = r->sharedMaterial()) savedOffset = m->textureOffset;
    }
    if (Object* collision = find("collision")) {
        if (Renderer* r = collision->getComponent<Renderer>()) r->sortingOrder = 50;
        if (auto* p = collision->getComponent<ParticleSystem>()) p->play(true);
    }
}

void bgScrollling::update() {
    Renderer* r = getComponent<Renderer>();
    if (!r || !r->sharedMaterial()) return;
    // The offset comes from the clock and not from a running sum, so frame length adds no drift.
    // At 12.5 s and speed 0.1 the product 1.25 wraps to 0.25.
    const float x = std::fmod(clock().time() * speed, 1.f);
    r->sharedMaterial()->textureOffset = {x, savedOffset.y};
}

// The material is shared with whatever else uses it, so without this the scrolled offset would
// stay on it after the effect stops.
void bgScrollling::onDisable() {
    Renderer* r = getComponent<Renderer>();
    if (r && r->sharedMaterial()) r->sharedMaterial()->textureOffset = savedOffset;
}

void BgSoundController::awake() {
    // The first holder wins. A later one, such as the copy that comes with a reloaded scene,
    // destroys its own object and leaves the slot alone.
    if (instance && instance != this) {
        world().destroy(&object());
        return;
    }
    instance = this;
    world().markSurvivor(&object());
}

void BgSoundController::onDestroy() {
    // The comparison matters for a refused duplicate: its destruction must not clear the slot of
    // the holder that stays.
    if (instance == this) instance = nullptr;
}

BgSoundController::~BgSoundController() {
    if (instance == this) instance = nullptr;
}

RR_REGISTER(BlinkEffect, [](auto& c) {
    c.field("time", &BlinkEffect::time);
    c.field("mate", &BlinkEffect::mate);
    c.field("check", &BlinkEffect::check);
});
RR_REGISTER(Blinktext, [](auto& c) { c.field("time", &Blinktext::time); });
RR_REGISTER(lightseffect, [](auto& c) {
    c.field("lig", &lightseffect::lig);
    c.field("lig1", &lightseffect::lig1);
    c.field("time", &lightseffect::time);
});
RR_REGISTER(FinishMove, [](auto& c) {
    c.op("MoveLeft", &FinishMove::MoveLeft);
    c.op("MoveRight", &FinishMove::MoveRight);
});
RR_REGISTER(FadeToBlack, [](auto& c) {
    c.field("fadeToReset", &FadeToBlack::fadeToReset);
    c.field("fadeTime", &FadeToBlack::fadeTime);
    c.field("blackTexture", &FadeToBlack::blackTexture);
    c.field("alphaFadeValue", &FadeToBlack::alphaFadeValue);
});
RR_REGISTER(SlideEffect, [](auto& c) {
    c.field("angle", &SlideEffect::angle);
    c.field("time", &SlideEffect::time);
    c.field("speed", &SlideEffect::speed);
    c.field("axis", &SlideEffect::axis);
    // The operation is bound to the plain wrapper slide(), which starts the routine; calling
    // Slide() alone only returns a Routine.
    c.op("Slide", &SlideEffect::slide);
    c.op("rotateDone", &SlideEffect::rotateDone);
});
RR_REGISTER(ArrowEffect, [](auto&) {});
RR_REGISTER(DownArrowEffect, [](auto&) {});
RR_REGISTER(LeftArrowEffect, [](auto&) {});
RR_REGISTER(ButtonEffect, [](auto&) {});
RR_REGISTER(Rotation, [](auto&) {});
RR_REGISTER(ScrollScript, [](auto& c) {
    c.field("speed", &ScrollScript::speed);
    c.field("direction", &ScrollScript::direction);
});
RR_REGISTER(bgScrollling, [](auto& c) {
    c.field("speed", &bgScrollling::speed);
    c.field("savedOffset", &bgScrollling::savedOffset);
});
RR_REGISTER(BgSoundController, [](auto&) {});

}  // namespace rr::game
