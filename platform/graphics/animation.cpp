/*
 * Plays keyframed clips on an object and its children. play() and stop() only set the playing
 * state; update() does the work each frame, moving time_ on, firing the events passed on the way
 * through fireEvents(), then posing the object through sampleAt(). An event may call any
 * operation, including one that plays, stops or replaces clips, so after events the code compares
 * serial_ with a saved copy and looks the clip up again by index. The rest turns scene data into
 * clips and registers the fields and operations.
 */
#include "platform/graphics/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/scene_enum.h"

namespace rr {

namespace graphics_link {
int animation = 0;
}

namespace {
const EnumNames<WrapMode> kWraps{{{"once", WrapMode::Once},
                                  {"loop", WrapMode::Loop},
                                  {"pingPong", WrapMode::PingPong},
                                  {"clampForever", WrapMode::ClampForever}}};
const EnumNames<AnimatedProperty> kProperties{{{"position", AnimatedProperty::Position},
                                               {"rotation", AnimatedProperty::Rotation},
                                               {"scale", AnimatedProperty::Scale}}};
}  // namespace

// Repeated key times make a jump: between the first and last key, the later of two keys at the
// same time wins.
Vec3 AnimationCurve::sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after t. The two returns above ensure that it is neither the
    // first key nor the end, so next - 1 is valid. With keys at 0 and 2, t = 0.5 gives f = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    float f = span > 0 ? (t - prev->time) / span : 1.f;
    return lerp(prev->value, next->value, f);
}

// The pointer goes into clips, so it holds only until that vector changes.
const AnimationClip* Animation::findClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::isPlaying(std::string_view name) const {
    return playing_ >= 0 && clips[static_cast<size_t>(playing_)].name == name;
}

void Animation::addClip(AnimationClip c) {
    for (auto& existing : clips)
        if (existing.name == c.name) {
            // Replaced in its own slot, so playing_ still points at the right clip. If that clip
            // is playing, it carries on from the same time with the new content.
            existing = std::move(c);
            return;
        }
    clips.push_back(std::move(c));
}

bool Animation::play(std::string_view name) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            // Nothing moves yet: the start pose and any events at time 0 wait for the next
            // update(). Playing the running clip again restarts it.
            playing_ = static_cast<int>(i);
            time_ = 0;
            fresh_ = true;
            ++serial_;
            return true;
        }
    log::debug("animation on ", object().path(), " has no clip \"", name, "\"");
    return false;
}

// Leaves the object in the pose it has reached. The new serial_ makes a fireEvents() call in
// progress give up its remaining events.
void Animation::stop() {
    playing_ = -1;
    time_ = 0;
    fresh_ = false;
    ++serial_;
}

// Turns running time into a time inside the clip. For a length of 2, running time 3 gives 1 in
// both cyclic modes: a loop is 1 into its second pass, while pingPong is on the way back, 4 - 3.
// The other modes hold at the length.
float Animation::localTime(const AnimationClip& c, double t) const {
    double len = c.length;
    if (len <= 0) return 0;
    switch (c.wrap) {
        case WrapMode::Loop: return static_cast<float>(std::fmod(t, len));
        case WrapMode::PingPong: {
            double m = std::fmod(t, 2 * len);
            return static_cast<float>(m <= len ? m : 2 * len - m);
        }
        default: return static_cast<float>(std::min(t, len));
    }
}

void Animation::sampleAt(const AnimationClip& c, float t) {
    for (const AnimationCurve& curve : c.curves) {
        // Looked up by path at each sample, so no child pointer is kept that could go stale. A
        // missing child skips its own curve and the others still apply.
        Object* target = curve.path.empty() ? &object() : object().findChild(curve.path);
        if (!target) {
            log::debug("animation ", c.name, " on ", object().path(), ": no child ", curve.path);
            continue;
        }
        Vec3 v = curve.sample(t);
        switch (curve.property) {
            case AnimatedProperty::Position: target->transform().setLocalPosition(v); break;
            case AnimatedProperty::Rotation: target->transform().setLocalEulerAngles(v); break;
            case AnimatedProperty::Scale: target->transform().setLocalScale(v); break;
        }
    }
}

// Fires events in the span after from, up to and including to, so an event on a frame boundary
// fires once and not in both frames. includeFrom adds the start itself, which the first update
// needs for events at time 0.
void Animation::fireEvents(double from, double to, bool includeFrom) {
    const AnimationClip& c = clips[static_cast<size_t>(playing_)];
    if (c.events.empty()) return;
    unsigned serial = serial_;
    bool cycles = (c.wrap == WrapMode::Loop || c.wrap == WrapMode::PingPong) && c.length > 0;
    double len = c.length;
    // Cyclic clips are checked pass by pass on the unwrapped time. With length 2, going from 2.3
    // to 2.6 stays in pass 1, where an event at 0.5 falls at 2.5 and fires. Other clips have a
    // single pass, cut at the length.
    long first = cycles ? static_cast<long>(std::floor(from / len)) : 0;
    long last = cycles ? static_cast<long>(std::floor(to / len)) : 0;
    if (!cycles) to = std::min(to, len);
    // The 1000 limit bounds the work when one step spans a huge number of very short passes.
    for (long k = first; k <= last && k - first < 1000; ++k) {
        // Copied: an event may change the clips.
        auto events = clips[static_cast<size_t>(playing_)].events;
        for (const AnimationEvent& e : events) {
            double at = k * len + e.time;
            if ((at > from || (includeFrom && at == from)) && at <= to) {
                world().callOperation(object(), e.operation, e.argument);
                // Goes on only while the same run is playing, its index is still valid and the
                // object is alive.
                if (serial != serial_ || playing_ < 0 || playing_ >= static_cast<int>(clips.size()) ||
                    object().destroyed())
                    return;
            }
        }
    }
}

void Animation::update() {
    if (playing_ >= static_cast<int>(clips.size())) stop();  // its clip was taken away
    if (playing_ < 0) return;
    unsigned serial = serial_;
    // The first update shows the start of the clip without adding the frame's time, so the opening
    // pose is not skipped.
    if (fresh_) {
        fresh_ = false;
        fireEvents(0, 0, true);
        if (serial == serial_ && playing_ >= 0 && playing_ < static_cast<int>(clips.size()))
            sampleAt(clips[static_cast<size_t>(playing_)], 0);
        return;
    }
    double prev = time_;
    // A negative speed counts as 0: the clip stands still but remains the playing one.
    time_ += static_cast<double>(deltaTime()) * std::max(0.f, speed);
    const AnimationClip& c = clips[static_cast<size_t>(playing_)];
    // The last step is cut at the length: with length 1, going from 0.95 to 1.03 fires events up
    // to 1 and poses at exactly 1. Events run while the clip still counts as playing; if one
    // starts another clip, the return below keeps the new clip from being cleared.
    if (c.wrap == WrapMode::Once && time_ >= c.length) {
        int index = playing_;
        fireEvents(prev, c.length, false);
        if (serial != serial_ || playing_ != index || index >= static_cast<int>(clips.size())) return;
        sampleAt(clips[static_cast<size_t>(index)], clips[static_cast<size_t>(index)].length);
        playing_ = -1;
        time_ = 0;
        return;
    }
    fireEvents(prev, time_, false);
    if (serial == serial_ && playing_ >= 0 && playing_ < static_cast<int>(clips.size())) {
        // clampForever also ends up here after its length, setting the end pose again each frame
        // until something stops it.
        const AnimationClip& now = clips[static_cast<size_t>(playing_)];
        sampleAt(now, localTime(now, time_));
    }
}

// As disabling stops the clip, enabling again starts the default clip from the beginning and does
// not resume.
void Animation::onEnable() {
    if (playAutomatically && !clip.empty()) play(clip);
}

void Animation::onDisable() { stop(); }

namespace {

AnimationClip readClip(const SceneValue& v) {
    if (!v.isArray() || v.size() < 4 || v.size() > 5) v.fail("a clip is [name, length, wrap, curves, events?]");
    AnimationClip c;
    c.name = v.at(0).asString();
    c.length = static_cast<float>(v.at(1).asNumber());
    // Written as a negation so that NaN is refused too. Clips given to addClip() do not pass this
    // check, which is why playback tests the length again.
    if (!(c.length > 0)) v.at(1).fail("a clip's length must be above 0");
    kWraps.read(v.at(2), c.wrap);
    const SceneValue& curves = v.at(3);
    if (!curves.isArray()) curves.fail("expected an array of curves");
    for (size_t i = 0; i < curves.size(); ++i) {
        const SceneValue& cv = curves.at(i);
        // Asks for at least one key, so a curve read from scene data is never empty.
        if (!cv.isArray() || cv.size() < 3) cv.fail("a curve is [childPath, property, [t, x, y, z], ...]");
        AnimationCurve curve;
        curve.path = cv.at(0).asString();
        kProperties.read(cv.at(1), curve.property);
        for (size_t k = 2; k < cv.size(); ++k) {
            const SceneValue& kv = cv.at(k);
            if (!kv.isArray() || kv.size() != 4) kv.fail("a key is [t, x, y, z]");
            AnimationKey key{static_cast<float>(kv.at(0).asNumber()),
                             {static_cast<float>(kv.at(1).asNumber()), static_cast<float>(kv.at(2).asNumber()),
                              static_cast<float>(kv.at(3).asNumber())}};
            // The search in sample() needs sorted keys. Equal times are let through and give a
            // jump.
            if (!curve.keys.empty() && key.time < curve.keys.back().time) kv.fail("keys must come in rising time");
            curve.keys.push_back(key);
        }
        c.curves.push_back(std::move(curve));
    }
    if (v.size() == 5) {
        const SceneValue& ev = v.at(4);
        if (!ev.isArray()) ev.fail("expected an array of events");
        for (size_t i = 0; i < ev.size(); ++i) {
            const SceneValue& e = ev.at(i);
            if (!e.isArray() || e.size() < 2 || e.size() > 3) e.fail("an event is [t, \"Operation\", argument?]");
            AnimationEvent event{static_cast<float>(e.at(0).asNumber()), e.at(1).asString(), {}};
            if (e.size() == 3) {
                // Text is tried first and a number is read only if that throws. With no third
                // entry the argument keeps its default.
                try {
                    event.argument = e.at(2).asString();
                } catch (const SceneValueError&) {
                    event.argument = e.at(2).asNumber();
                }
            }
            c.events.push_back(std::move(event));
        }
        // Unlike keys, events may be written in any order. The stable sort keeps those with equal
        // times in their written order, which is the order they fire in.
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return c;
}

}  // namespace

RR_REGISTER(Animation, [](auto& c) {
    c.fieldWith("clips", [](Animation& a, const SceneValue& v) {
        if (!v.isArray()) v.fail("expected an array of clips");
        // Built aside and moved in at the end, so an error in a later clip leaves the existing
        // clips as they were. Names are not checked for duplicates; lookups take the first match.
        std::vector<AnimationClip> clips;
        for (size_t i = 0; i < v.size(); ++i) clips.push_back(readClip(v.at(i)));
        a.clips = std::move(clips);
    });
    c.field("clip", &Animation::clip);
    c.field("playAutomatically", &Animation::playAutomatically);
    c.field("speed", &Animation::speed);
    c.opWith("Play", [](Animation& a, const OpArg& arg) {
        std::string name = opArgText(arg);
        // Without a name in the argument, the operation plays the default clip.
        if (name.empty()) a.play();
        else a.play(name);
    });
    c.opWith("Stop", [](Animation& a, const OpArg&) { a.stop(); });
});

}  // namespace rr
