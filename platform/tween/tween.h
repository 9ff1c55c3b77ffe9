#pragma once
// Move, rotate and scale tweens in game time, with easing curves, loops and completion calls.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

    // Turns the object about its own axes as Transform::rotate does, written when the object's
    // pose is next read: a part that only spins costs nothing while nothing looks at it.
    void turn(Object& target, Vec3 eulerDegrees);
    // Turns the object about its own axes at a steady rate (degrees a second about each, as
    // turn() by the rate times the frame's time would, frame after frame) until stopSpin: worked
    // out from the game time when the pose is read, so that a frame does nothing for it while
    // nothing reads it. A new spin of the object replaces its running one.
    void spin(Object& target, Vec3 degreesPerSecond);
    // Ends the object's spin where the frame's last update has it; nothing when it has none.
    void stopSpin(Object& target);

    void pause(Object& target);
    void resume(Object& target);
    void stop(Object& target);
    bool isTweening(const Object& target) const;
    size_t count() const { return tweens_.size() + parked_.size() + driven_.size(); }
    // Bumped whenever a tween starts, resumes or goes (stopped, ended, replaced, cleared, its
    // object gone): one who found an object tweening, or paused it, may take it to be so still
    // while this stands (a check every frame then costs a comparison).
    unsigned long long changes() const { return changes_; }
    void clear();

    // The frame's tween update: advances every tween to the world's game time, calls completions.
    void advance(World& world);
    // The object went on or off (the world tells): the tweens of an object that is off do not
    // move, so they wait aside until it is on again instead of being passed over every frame.
    void activationChanged(const Object& target);
    // The world destroyed objects (it tells): the next update lets go of the loops they had.
    void objectsDestroyed() { objectsDestroyed_ = true; }

private:
    struct Tween;
    struct HeldPose;
    HeldPose& held(Object& on);
    void sweepHeld();
    void undrive(Tween& t);                 // off the clock, standing where it is now
    void rejoin(std::unique_ptr<Tween> t);  // back into the update, in its order
    std::vector<std::unique_ptr<Tween>> tweens_;  // in the order they were started
    std::vector<std::unique_ptr<Tween>> parked_;  // those of objects that are off
    std::vector<std::unique_ptr<Tween>> driven_;  // running loops, worked out from the clock when read
    // Held poses of loops and spins that were read since the last update, to be held again.
    std::vector<HeldPose*> holdAgain_, holding_;
    bool objectsDestroyed_ = false;  // since the last update
    unsigned long long started_ = 0;
    unsigned long long changes_ = 1;
    // Objects paused since changes_ last moved: pausing one of them again changes nothing (the
    // countdown and the regulated spins pause theirs every frame).
    struct StillPaused {
        unsigned long long at = 0;
        const Object* objects[8] = {};
        size_t count = 0;
    } stillPaused_;
    double lastAdvance_ = 0;  // game time of the last update
    // What tweens and turns have for an object and have not written yet, by object.
    std::unordered_map<const Object*, std::unique_ptr<HeldPose>> held_;
};

}  // namespace rr
