#include "platform/tween/tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rr {

struct TweenSystem::Tween {
    Ref<Object> target;
    const Object* raw = nullptr;   // the target's address, compared before the handle is asked
    HeldPose* held = nullptr;      // where its values wait to be read, once it has written one
    unsigned long long order = 0;  // when it was started: the frame's update goes in this order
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
    // Driven by the clock (a running loop): its place is worked out from the game time of the
    // frame's update when it is read, from where it stood at `drivenSince`.
    double drivenSince = 0;
    bool toDrive = false;  // goes on the clock at the end of this update

    // Where in its cycle and which way a clock-driven loop is at the update of game time `time`.
    void phaseAt(double time, double& e, bool& ahead) const {
        e = elapsed + (time - drivenSince);
        ahead = forward;
        if (e >= duration) {
            const double cycles = std::floor(e / duration);
            e = std::max(0.0, e - cycles * duration);
            if (params.loop == LoopType::PingPong && std::fmod(cycles, 2.0) != 0) ahead = !ahead;
        }
    }
    void settle(double time) {
        phaseAt(time, elapsed, forward);
        drivenSince = time;
    }
    Vec3 valueAt(double time) const {
        double e = 0;
        bool ahead = true;
        phaseAt(time, e, ahead);
        return value(e, ahead);
    }
    Vec3 value(double e, bool ahead) const {
        const float u = duration <= 0 ? 1.f : std::min(1.f, float(e / duration));
        const float along = ahead ? u : 1.f - u;
        const float k = params.ease == Ease::Linear ? along : ease(params.ease, along);
        return from + (to - from) * k;
    }
    // Its values do not depend on when they are written: a world value below a parent would.
    bool holdable(const Object& o) const { return params.local || kind == TweenKind::Scale || !o.parent(); }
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

// Only the named axes move; the others keep whatever they hold now.
void write(Object& o, TweenKind kind, bool local, const bool named[3], Vec3 v) {
    Vec3 now = currentValue(o, kind, local);
    if (named[0]) now.x = v.x;
    if (named[1]) now.y = v.y;
    if (named[2]) now.z = v.z;
    applyValue(o, kind, local, now);
}

// The tween is on this object: its address first, then its handle (an address may come back).
template <class T> bool on(const T& t, const Object& target) { return t->raw == &target && t->target.get() == &target; }

bool singleAxis(Vec3 v, int& axis) {
    const int named = (v.x != 0) + (v.y != 0) + (v.z != 0);
    axis = v.x != 0 ? 0 : v.y != 0 ? 1 : 2;
    return named <= 1;
}
}  // namespace

// The values an object's tweens and turns have reached, written only when its transform is read.
// Held in the order the frame would have written them (turns in the per-frame calls, then the
// tweens, one value per kind); a value that would not combine with the one held is preceded by
// writing what is held. A clock-driven tween's value is the tween itself, read at the game time
// of the frame's last update.
struct TweenSystem::HeldPose final : PoseSource {
    explicit HeldPose(TweenSystem& system) : PoseSource(&system), system(system) {}
    struct Value {
        bool held = false;
        bool local = false;
        bool named[3] = {false, false, false};
        Vec3 v;
        const Tween* live = nullptr;  // a clock-driven tween, instead of v
    };
    TweenSystem& system;
    Ref<Object> on;
    Value values[3];  // by TweenKind
    Vec3 turn{};      // degrees about one of the object's own axes
    bool turning = false;
    // A steady spin about `spinAxis` (local), turned up to `spinSince` (game time) so far.
    Vec3 spinAxis{};
    double spinRate = 0;  // degrees a second
    double spinSince = 0;
    bool spinning = false;
    bool holdingAgain = false;  // in the system's list of those to hold again at the next update
    // Its object was destroyed: the object's memory goes at the end of that frame and may still
    // be read until then, so the entry goes only at a later sweep.
    bool doomed = false;

    void attach(Transform& t) {
        if (!t.poseSource()) t.setPoseSource(this);
        t.heldValuesMoved();
    }
    void hold(Transform& t, const Tween& tween, Vec3 v, const Tween* live) {
        Value& h = values[static_cast<int>(tween.kind)];
        const TweenParams& p = tween.params;
        const bool named[3] = {bool(p.x), bool(p.y), bool(p.z)};
        const bool sameAxes = named[0] == h.named[0] && named[1] == h.named[1] && named[2] == h.named[2];
        if ((h.held && (h.local != p.local || !sameAxes)) || (tween.kind == TweenKind::Rotate && (turning || spinning)))
            pull(t);
        h.held = true;
        h.local = p.local;
        std::copy(std::begin(named), std::end(named), std::begin(h.named));
        h.v = v;
        h.live = live;
        attach(t);
    }
    // The clock-driven tween leaves the clock (paused, parked, replaced, stopped, gone): what it
    // shows now is kept as a plain value.
    void release(const Tween& tween) {
        Value& h = values[static_cast<int>(tween.kind)];
        if (h.live != &tween) return;
        if (h.held) h.v = tween.valueAt(system.lastAdvance_);
        h.live = nullptr;
    }
    // Its pose was read and written: the clock-driven values and the spin it holds go on from
    // the next update, as the update holds them again.
    void holdAgain(Transform& t) {
        holdingAgain = false;
        bool goesOn = spinning;
        for (Value& h : values)
            if (h.live) h.held = goesOn = true;
        // A turn or a spin under a clock-driven rotation is written at every update in the frame's
        // order (the turn, then the rotation's value), which brings it back here for the next.
        if (values[static_cast<int>(TweenKind::Rotate)].live && (turning || spinning)) {
            pull(t);
            for (Value& h : values)
                if (h.live) h.held = true;
        }
        if (goesOn) attach(t);
    }
    void addTurn(Transform& t, Vec3 degrees) {
        int axis = 0, heldAxis = 0;
        const bool combines = singleAxis(degrees, axis) && (!turning || (singleAxis(turn, heldAxis) && heldAxis == axis));
        if (!combines || spinning || values[static_cast<int>(TweenKind::Rotate)].held) pull(t);
        turn = turning ? turn + degrees : degrees;
        turning = true;
        attach(t);
    }
    // Writes the spin's turn since it was last written, up to the frame's last update.
    void writeSpin(Transform& t) {
        const double degrees = std::fmod(spinRate * (system.lastAdvance_ - spinSince), 360.0);
        spinSince = system.lastAdvance_;
        if (degrees != 0) t.setLocalRotation(t.localRotation() * Quat::axisAngle(spinAxis, float(degrees)));
    }
    void pull(Transform& t) override {
        t.setPoseSource(nullptr);  // what follows writes through the setters, which pull again
        Object& o = t.object();
        if (spinning) writeSpin(t);
        if (turning) {
            turning = false;
            t.rotate(turn);
        }
        for (int k = 0; k < 3; ++k) {
            Value& h = values[k];
            if (!h.held) continue;
            h.held = false;
            write(o, static_cast<TweenKind>(k), h.local, h.named, h.live ? h.live->valueAt(system.lastAdvance_) : h.v);
        }
        const bool goesOn = spinning || values[0].live || values[1].live || values[2].live;
        if (goesOn && !holdingAgain) {
            holdingAgain = true;
            system.holdAgain_.push_back(this);
        }
    }
};

TweenSystem::HeldPose& TweenSystem::held(Object& on) {
    std::unique_ptr<HeldPose>& h = held_[&on];
    // An entry left by a destroyed object whose address came back belongs to the new one.
    if (!h || h->on.get() != &on) {
        if (h) {
            for (auto* list : {&tweens_, &parked_, &driven_})
                for (auto& t : *list)
                    if (t->held == h.get()) t->held = nullptr;
            std::erase(holdAgain_, h.get());
        }
        h = std::make_unique<HeldPose>(*this);
        h->on = &on;
    }
    return *h;
}

void TweenSystem::sweepHeld() {
    std::erase_if(holdAgain_, [](const HeldPose* h) { return h->doomed; });
    std::erase_if(held_, [](const auto& entry) { return entry.second->doomed; });
    for (auto& [object, h] : held_)
        if (!h->on) h->doomed = true;
}

void TweenSystem::turn(Object& target, Vec3 eulerDegrees) {
    if (target.destroyed()) return;
    // Until something reads the object, the entry holding its turn is its transform's source.
    PoseSource* source = target.transform().poseSource();
    HeldPose& h = source && source->owner() == this ? static_cast<HeldPose&>(*source) : held(target);
    h.addTurn(target.transform(), eulerDegrees);
}

void TweenSystem::spin(Object& target, Vec3 degreesPerSecond) {
    if (target.destroyed()) return;
    stopSpin(target);
    const float rate = degreesPerSecond.length();
    if (rate == 0) return;
    HeldPose& h = held(target);
    h.spinAxis = degreesPerSecond * (1 / rate);
    h.spinRate = rate;
    // From the last update on, as a turn by the frame's time in this frame's per-frame calls would.
    h.spinSince = lastAdvance_;
    h.spinning = true;
    h.attach(target.transform());
}

void TweenSystem::stopSpin(Object& target) {
    auto it = held_.find(&target);
    if (it == held_.end() || !it->second->spinning || it->second->on.get() != &target) return;
    HeldPose& h = *it->second;
    Transform& t = target.transform();
    if (t.poseSource() == &h) h.pull(t);  // with the spin up to the last update
    else h.writeSpin(t);
    h.spinning = false;
}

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
TweenSystem::~TweenSystem() { clear(); }

void TweenSystem::clear() {
    // What is held is where the objects stand: written now, the objects no longer ask.
    for (auto& [object, h] : held_)
        if (Object* o = h->on.get()) {
            if (o->transform().poseSource() == h.get()) h->pull(o->transform());
        }
    held_.clear();
    holdAgain_.clear();
    tweens_.clear();
    parked_.clear();
    driven_.clear();
    ++changes_;
}

void TweenSystem::moveTo(Object& target, TweenParams params) { start(target, TweenKind::Move, std::move(params)); }
void TweenSystem::rotateTo(Object& target, TweenParams params) { start(target, TweenKind::Rotate, std::move(params)); }
void TweenSystem::scaleTo(Object& target, TweenParams params) { start(target, TweenKind::Scale, std::move(params)); }

void TweenSystem::undrive(Tween& t) {
    t.settle(lastAdvance_);
    t.lastSeen = std::max(t.lastSeen, lastAdvance_);
    if (t.held) t.held->release(t);
}

void TweenSystem::rejoin(std::unique_ptr<Tween> t) {
    // Among the updated ones in the order they were started, as if they had never left.
    auto at = std::upper_bound(tweens_.begin(), tweens_.end(), t->order,
                               [](unsigned long long order, const auto& u) { return order < u->order; });
    tweens_.insert(at, std::move(t));
}

void TweenSystem::start(Object& target, TweenKind kind, TweenParams params) {
    if (target.destroyed()) return;
    // The replaced tween's storage serves the new one (a flag restarted every two seconds, in each
    // of the seventeen missions, allocates nothing).
    std::unique_ptr<Tween> t;
    auto replaced = [&](std::unique_ptr<Tween>& old) {
        if (old->kind != kind || !on(old, target)) return false;
        t = std::move(old);
        return true;
    };
    std::erase_if(tweens_, replaced);
    // Waiting tweens of destroyed objects go here: nothing else visits them.
    std::erase_if(parked_, [&](std::unique_ptr<Tween>& old) { return !old->target || replaced(old); });
    std::erase_if(driven_, [&](std::unique_ptr<Tween>& old) {
        if (old->kind != kind || !on(old, target)) return false;
        undrive(*old);
        return replaced(old);
    });
    if (t) *t = Tween{};
    else t = std::make_unique<Tween>();
    t->order = ++started_;
    t->target = &target;
    t->raw = &target;
    t->kind = kind;
    t->params = std::move(params);
    t->delayLeft = std::max(0.f, t->params.delay);
    // Its time runs from now: one started after the frame's tween update (by a completion, a late
    // call) moves by the rest of the frame in the next one and loses no frame.
    t->lastSeen = target.world().clock().preciseTime();
    (target.activeInHierarchy() ? tweens_ : parked_).push_back(std::move(t));
    ++changes_;
}

void TweenSystem::activationChanged(const Object& target) {
    if (target.activeInHierarchy()) {
        if (parked_.empty()) return;
        auto it = std::stable_partition(parked_.begin(), parked_.end(), [&](const auto& t) { return !on(t, target); });
        for (auto m = it; m != parked_.end(); ++m) {
            (*m)->lastSeen = std::max((*m)->lastSeen, lastAdvance_);
            rejoin(std::move(*m));
        }
        parked_.erase(it, parked_.end());
        return;
    }
    // Parked with the time of the frame's last update, as the update would have held it.
    for (auto* list : {&tweens_, &driven_}) {
        if (list->empty()) continue;
        auto it = std::stable_partition(list->begin(), list->end(), [&](const auto& t) { return !on(t, target); });
        for (auto m = it; m != list->end(); ++m) {
            if (list == &driven_) undrive(**m);
            (*m)->lastSeen = std::max((*m)->lastSeen, lastAdvance_);
            parked_.push_back(std::move(*m));
        }
        list->erase(it, list->end());
    }
}

void TweenSystem::pause(Object& target) {
    StillPaused& still = stillPaused_;
    if (still.at == changes_) {
        if (std::find(still.objects, still.objects + still.count, &target) != still.objects + still.count) return;
    } else {
        still.at = changes_;
        still.count = 0;
    }
    if (still.count < std::size(still.objects)) still.objects[still.count++] = &target;
    for (auto* list : {&tweens_, &parked_})
        for (auto& t : *list)
            if (on(t, target)) t->paused = true;
    // A paused loop stands where it is: back to the update, which passes it over.
    if (driven_.empty()) return;
    auto it = std::stable_partition(driven_.begin(), driven_.end(), [&](const auto& t) { return !on(t, target); });
    for (auto m = it; m != driven_.end(); ++m) {
        undrive(**m);
        (*m)->paused = true;
        rejoin(std::move(*m));
    }
    driven_.erase(it, driven_.end());
}

void TweenSystem::resume(Object& target) {
    // Resuming what is not paused changes nothing (the regulated spins resume theirs twice a second).
    bool resumed = false;
    for (auto* list : {&tweens_, &parked_})
        for (auto& t : *list)
            if (t->paused && on(t, target)) {
                t->paused = false;
                resumed = true;
            }
    if (resumed) ++changes_;
}

void TweenSystem::stop(Object& target) {
    ++changes_;
    for (auto* list : {&tweens_, &parked_})
        std::erase_if(*list, [&](const std::unique_ptr<Tween>& t) { return on(t, target); });
    std::erase_if(driven_, [&](const std::unique_ptr<Tween>& t) {
        if (!on(t, target)) return false;
        undrive(*t);
        return true;
    });
}

bool TweenSystem::isTweening(const Object& target) const {
    auto onTarget = [&](const auto& t) { return on(t, target); };
    for (auto* list : {&tweens_, &driven_, &parked_})
        if (std::any_of(list->begin(), list->end(), onTarget)) return true;
    return false;
}

void TweenSystem::advance(World& world) {
    const double now = world.clock().preciseTime();
    // The clock-driven loops and the spins need nothing while their poses go unread: a read works
    // them out at the time of the last update. Those read (and so written) since hold again, and
    // after the world destroyed objects, the loops that lost theirs go.
    bool gone = false;
    if (objectsDestroyed_) {
        objectsDestroyed_ = false;
        for (auto& t : driven_)
            if (!t->target) {
                if (t->held) t->held->release(*t);
                t->target.reset();
                gone = true;
            }
        if (gone) std::erase_if(driven_, [](const std::unique_ptr<Tween>& t) { return !t->target; });
    }
    lastAdvance_ = now;
    if (!holdAgain_.empty()) {
        holding_.swap(holdAgain_);
        for (HeldPose* h : holding_)
            if (Object* o = h->on.get()) h->holdAgain(o->transform());
            else h->holdingAgain = false;
        holding_.clear();
    }

    struct Completion {
        Ref<Object> on;
        std::string operation;
        OpArg arg;
    };
    std::vector<Completion> completions;
    bool drive = false;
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
        const Vec3 v = ended ? (t.forward ? t.to : t.from) : t.value(t.elapsed, t.forward);
        const bool holdable = t.holdable(*o);
        if (holdable) {
            // Held until the pose is read.
            if (!t.held) t.held = &held(*o);
            t.held->hold(o->transform(), t, v, nullptr);
        } else {
            const bool named[3] = {bool(t.params.x), bool(t.params.y), bool(t.params.z)};
            write(*o, t.kind, t.params.local, named, v);
        }
        if (ended) {
            if (t.params.loop == LoopType::None) {
                if (!t.params.onComplete.empty())
                    completions.push_back({t.params.onCompleteTarget ? t.params.onCompleteTarget : Ref<Object>(o),
                                           t.params.onComplete, t.params.onCompleteArg});
                t.target.reset();
                continue;
            }
            t.elapsed = t.duration > 0 ? std::max(0.0, std::fmod(t.elapsed - t.duration, double(t.duration))) : 0;
            if (t.params.loop == LoopType::PingPong) t.forward = !t.forward;
        }
        // A loop that is held goes on from here on the clock alone (from an update that is not
        // at the end of a cycle, where the update shows the end and the clock the next start).
        if (t.params.loop != LoopType::None && t.duration > 0 && holdable && !ended) {
            t.drivenSince = now;
            t.toDrive = true;
            drive = true;
        }
    }
    if (drive) {
        for (auto& t : tweens_)
            if (t->toDrive) {
                t->toDrive = false;
                t->held->hold(t->target->transform(), *t, {}, t.get());
                driven_.push_back(std::move(t));
            }
        std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t; });
    }
    if (std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->target; }) > 0) gone = true;
    if (gone) {
        std::erase_if(parked_, [](const std::unique_ptr<Tween>& t) { return !t->target; });
        sweepHeld();
        ++changes_;
    }
    for (auto& c : completions)
        if (Object* on = c.on.get()) world.callOperation(*on, c.operation, c.arg);
}

}  // namespace rr
