#pragma once
// Clip animation of transforms: each clip moves, turns and scales the object and its children
// (found by path below the object) along keyframes, sampled linearly, in game time. Events in a
// clip call operations of the animated object by name when the clip passes their time.
//
// In scene data, "clips" is a list of clips, each written as an array:
//   [name, length, wrap, curves, events?]
//   wrap:   "once" (stops at the end, leaving the end pose), "loop", "pingPong", "clampForever"
//   curves: [[childPath, "position" | "rotation" | "scale", [t, x, y, z], [t, x, y, z], ...], ...]
//           childPath "" is the object itself; rotation keys are Euler degrees
//   events: [[t, "Operation"], [t, "Operation", argument], ...]
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace rr {

enum class WrapMode { Once, Loop, PingPong, ClampForever };
enum class AnimatedProperty { Position, Rotation, Scale };

struct AnimationKey {
    float time = 0;
    Vec3 value;
};

struct AnimationCurve {
    std::string path;  // below the animated object; empty for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys;  // in rising time
    Vec3 sample(float t) const;      // linear; holds the first and last values outside the keys
};

struct AnimationEvent {
    float time = 0;
    std::string operation;
    OpArg argument;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in rising time
};

class Animation : public Behaviour {
public:
    std::vector<AnimationClip> clips;
    std::string clip;              // the default clip
    bool playAutomatically = true; // plays the default clip each time it becomes active and enabled
    float speed = 1;

    // Plays the clip from its start, replacing the one playing. False (and nothing changes) for a
    // clip it does not have.
    bool play(std::string_view name);
    bool play() { return play(clip); }
    void stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool isPlaying(std::string_view name) const;
    const AnimationClip* findClip(std::string_view name) const;
    void addClip(AnimationClip c);
    // Seconds into the playing clip (as it runs, before wrapping).
    float time() const { return static_cast<float>(time_); }
    // Puts the object and its children in the pose of the clip at that time (no events).
    void sampleAt(const AnimationClip& c, float t);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    float localTime(const AnimationClip& c, double t) const;
    void fireEvents(double from, double to, bool includeFrom);
    int playing_ = -1;  // index into clips
    double time_ = 0;
    bool fresh_ = false;  // started since the last update: the first pose is the clip's start
    unsigned serial_ = 0;  // bumped by every play and stop, so events can tell they changed the clip
};

}  // namespace rr
