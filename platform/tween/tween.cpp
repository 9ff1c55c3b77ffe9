#include "platform/tween/tween.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rr {

struct TweenSystem::Tween {
    Ref<Object> target;
    TweenKind kind;
    TweenParams params;
    bool started = false;
    bool paused = false;
    // Game time, kept as the clock keeps it, so that a tween ends in the frame in which a delayed
    // call or a wait of the same length started with it ends.
    double lastSeen = 0;  // game time up to which it has been advanced (or held)
    double delayLeft = 0;
    double elapsed = 0;
    float duration = 0;
    bool forward = true;
    Vec3 from, to;
};

namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Vec3 currentValue(Object& o, TweenKind kind, bool local) {
    Transform& t = o.transform();
    switch (kind) {
        case TweenKind::Move: return local ? t.localPosition() : t.position();
        case TweenKind::Rotate: return local ? t.localEulerAngles() : t.eulerAngles();
        case TweenKind::Scale: return t.localScale();
    }
    return {};
}

void applyValue(Object& o, TweenKind kind, bool local, Vec3 v) {
    Transform& t = o.transform();
    switch (kind) {
        case TweenKind::Move: local ? t.setLocalPosition(v) : t.setPosition(v); break;
        case TweenKind::Rotate: local ? t.setLocalEulerAngles(v) : t.setEulerAngles(v); break;
        case TweenKind::Scale: t.setLocalScale(v); break;
    }
}
}  // namespace

bool TweenParams::set(std::string_view rawName, const OpArg& value) {
    std::string name = lower(rawName);
    auto num = [&]() -> std::optional<float> {
        if (auto* d = std::get_if<double>(&value)) return static_cast<float>(*d);
        return std::nullopt;
    };
    auto text = [&]() -> std::optional<std::string> {
        if (auto* s = std::get_if<std::string>(&value)) return *s;
        return std::nullopt;
    };
    if (name == "x" || name == "y" || name == "z") {
        auto n = num();
        if (!n) return false;
        (name == "x" ? x : name == "y" ? y : z) = *n;
        return true;
    }
    if (name == "time" || name == "speed" || name == "delay") {
        auto n = num();
        if (!n) return false;
        if (name == "time") time = *n;
        else if (name == "speed") speed = *n;
        else delay = *n;
        return true;
    }
    if (name == "easetype") {
        auto t = text();
        return t && parseEase(*t, ease);
    }
    if (name == "looptype") {
        auto t = text();
        if (!t) return false;
        std::string l = lower(*t);
        if (l == "none") loop = LoopType::None;
        else if (l == "loop") loop = LoopType::Loop;
        else if (l == "pingpong") loop = LoopType::PingPong;
        else return false;
        return true;
    }
    if (name == "islocal") {
        if (auto n = num()) { local = *n != 0; return true; }
        if (auto t = text()) { local = lower(*t) == "true"; return true; }
        return false;
    }
    if (name == "oncomplete") {
        auto t = text();
        if (!t) return false;
        onComplete = *t;
        return true;
    }
    if (name == "oncompleteparams") {
        onCompleteArg = value;
        return true;
    }
    return false;
}

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;
void TweenSystem::clear() { tweens_.clear(); }

void TweenSystem::moveTo(Object& target, TweenParams params) { start(target, TweenKind::Move, std::move(params)); }
void TweenSystem::rotateTo(Object& target, TweenParams params) { start(target, TweenKind::Rotate, std::move(params)); }
void TweenSystem::scaleTo(Object& target, TweenParams params) { start(target, TweenKind::Scale, std::move(params)); }

void TweenSystem::start(Object& target, TweenKind kind, TweenParams params) {
    if (target.destroyed()) return;
    std::erase_if(tweens_, [&](const std::unique_ptr<Tween>& t) { return t->kind == kind && t->target.get() == &target; });
    auto t = std::make_unique<Tween>();
    t->target = &target;
    t->kind = kind;
    t->params = std::move(params);
    t->delayLeft = std::max(0.f, t->params.delay);
    // Its time runs from now: one started after the frame's tween update (by a completion, a late
    // call) moves by the rest of the frame in the next one and loses no frame.
    t->lastSeen = target.world().clock().preciseTime();
    tweens_.push_back(std::move(t));
}

void TweenSystem::pause(Object& target) {
    for (auto& t : tweens_)
        if (t->target.get() == &target) t->paused = true;
}

void TweenSystem::resume(Object& target) {
    for (auto& t : tweens_)
        if (t->target.get() == &target) t->paused = false;
}

void TweenSystem::stop(Object& target) {
    std::erase_if(tweens_, [&](const std::unique_ptr<Tween>& t) { return t->target.get() == &target; });
}

bool TweenSystem::isTweening(const Object& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t->target.get() == &target; });
}

void TweenSystem::advance(World& world) {
    const double now = world.clock().preciseTime();
    struct Completion {
        Ref<Object> on;
        std::string operation;
        OpArg arg;
    };
    std::vector<Completion> completions;
    // Tweens started by completions join the list and advance from the next frame, by the time
    // that has passed since they were started.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];
        Object* o = t.target.get();
        if (!o) {
            t.target.reset();
            continue;
        }
        double step = now - t.lastSeen;
        t.lastSeen = now;
        if (t.paused || !o->activeInHierarchy()) continue;
        if (!t.started) {
            if (t.delayLeft > 0) {
                t.delayLeft -= step;
                if (t.delayLeft > Clock::kTimeAllowance) continue;
                step = std::max(0.0, -t.delayLeft);
            }
            t.started = true;
            t.from = currentValue(*o, t.kind, t.params.local);
            t.to = {t.params.x.value_or(t.from.x), t.params.y.value_or(t.from.y), t.params.z.value_or(t.from.z)};
            t.duration = t.params.time;
            if (t.params.speed && *t.params.speed > 0) t.duration = distance(t.from, t.to) / *t.params.speed;
            if (t.duration < 0) t.duration = 0;
        }
        t.elapsed += step;
        // Time 0 arrives on this update even while the clock stands still.
        bool ended = t.elapsed + Clock::kTimeAllowance >= t.duration;
        if (!ended && t.elapsed <= 0) continue;  // started in this frame: it stays where it is
        float u = t.duration <= 0 ? 1.f : std::min(1.f, float(t.elapsed / t.duration));
        float k = ease(t.params.ease, t.forward ? u : 1.f - u);
        Vec3 v = ended ? (t.forward ? t.to : t.from) : t.from + (t.to - t.from) * k;
        // Only the named axes move; the others keep whatever they hold now.
        Vec3 now = currentValue(*o, t.kind, t.params.local);
        if (t.params.x) now.x = v.x;
        if (t.params.y) now.y = v.y;
        if (t.params.z) now.z = v.z;
        applyValue(*o, t.kind, t.params.local, now);
        if (!ended) continue;
        if (t.params.loop == LoopType::None) {
            if (!t.params.onComplete.empty())
                completions.push_back({t.params.onCompleteTarget ? t.params.onCompleteTarget : Ref<Object>(o),
                                       t.params.onComplete, t.params.onCompleteArg});
            t.target.reset();
        } else {
            t.elapsed = t.duration > 0 ? std::max(0.0, std::fmod(t.elapsed - t.duration, double(t.duration))) : 0;
            if (t.params.loop == LoopType::PingPong) t.forward = !t.forward;
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->target; });
    for (auto& c : completions)
        if (Object* on = c.on.get()) world.callOperation(*on, c.operation, c.arg);
}

}  // namespace rr
