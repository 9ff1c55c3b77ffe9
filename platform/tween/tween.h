#pragma once
// Move, rotate and scale tweens in game time, with easing curves, loops and completion calls.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/tween/easing.h"

namespace rr {

enum class LoopType { None, Loop, PingPong };
enum class TweenKind { Move, Rotate, Scale };

struct TweenParams {
    // Target per axis; an axis left empty is not touched.
    std::optional<float> x, y, z;
    float time = 1.f;
    // With a speed the duration is distance / speed, taken once at the start (speed wins over time).
    std::optional<float> speed;
    float delay = 0;
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    bool local = false;  // move and rotate: local or world values; scale is always local
    // Operation called by name when the tween ends; on onCompleteTarget, else the tweened object.
    std::string onComplete;
    Ref<Object> onCompleteTarget;
    OpArg onCompleteArg;

    TweenParams& to(Vec3 v) { x = v.x; y = v.y; z = v.z; return *this; }
    // Sets a parameter by its name, matched without regard to case ("x", "time", "easetype",
    // "looptype", "islocal", "oncomplete", ...). False for an unknown name or a bad value.
    bool set(std::string_view name, const OpArg& value);
};

class World;

class TweenSystem {
public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;
    // A new tween of the same kind on an object replaces the running one.
    void moveTo(Object& target, TweenParams params);
    void rotateTo(Object& target, TweenParams params);
    void scaleTo(Object& target, TweenParams params);
    void start(Object& target, TweenKind kind, TweenParams params);

    void pause(Object& target);
    void resume(Object& target);
    void stop(Object& target);
    bool isTweening(const Object& target) const;
    size_t count() const { return tweens_.size(); }
    void clear();

    // The frame's tween update: advances every tween to the world's game time, calls completions.
    void advance(World& world);

private:
    struct Tween;
    std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace rr
