#include "platform/time/scheduler.h"

#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr {

namespace {
// Routines started from inside routines run at once up to this depth; deeper starts wait for the
// routine phase, so a chain of self-restarting routines never grows the stack.
constexpr int kMaxNestedStarts = 8;
}

// The scheduler reports it with the routine's behaviour, as every guarded call does.
void Routine::promise_type::unhandled_exception() { state->failure = std::current_exception(); }

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& r : routines_)
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    routines_.clear();
    byOwner_.clear();
    calls_ = {};
}

void Scheduler::invoke(Behaviour& owner, std::string operation, float delay) {
    double due = clock_.preciseTime() + (delay > 0 ? delay : 0);
    calls_.push({due, callOrder_++, Ref<Behaviour>(&owner), std::move(operation)});
}

RoutineHandle Scheduler::start(Behaviour& owner, Routine routine) {
    if (!routine) return {};
    auto r = std::make_unique<Running>();
    r->handle = routine.release();
    r->state = r->handle.promise().state;
    r->owner = Ref<Behaviour>(&owner);
    r->ownerAddress = &owner;
    RoutineHandle result(r->state);
    if (owner.destroyed() || !owner.object().activeInHierarchy()) {
        // Like the engine the game was made for: a routine cannot start on an inactive object.
        log::debug("routine not started: ", owner.object().path(), " is inactive");
        r->handle.destroy();
        r->state->done = true;
        return result;
    }
    Running& ref = *r;
    byOwner_[&owner].push_back(&ref);
    routines_.push_back(std::move(r));
    if (depth_ >= kMaxNestedStarts) {
        ref.firstRunPending = true;
    } else {
        step(ref);
    }
    return result;
}

void Scheduler::stopAll(Behaviour& owner) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return;
    std::vector<Running*> own = std::move(it->second);
    byOwner_.erase(it);
    std::vector<Running*> stillRunning;  // a routine that stops its own behaviour ends after its step
    for (Running* r : own) {
        if (!r->handle) continue;
        r->cancelled = true;
        if (r->running) stillRunning.push_back(r);
        else finish(*r);
    }
    if (!stillRunning.empty()) byOwner_[&owner] = std::move(stillRunning);
}

void Scheduler::finish(Running& r) {
    if (r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
    r.state->done = true;
    if (auto it = byOwner_.find(r.ownerAddress); it != byOwner_.end()) {
        std::erase(it->second, &r);
        if (it->second.empty()) byOwner_.erase(it);
    }
    r.ownerAddress = nullptr;
    needsCompact_ = true;
}

void Scheduler::step(Running& r) {
    r.running = true;
    r.state->wait = RoutineState::Wait::None;
    ++depth_;
    r.handle.resume();
    --depth_;
    r.running = false;
    if (r.state->failure) reportFailedCall("routine", r.owner.get(), std::exchange(r.state->failure, nullptr));
    if (r.cancelled || r.handle.done()) {
        finish(r);
        return;
    }
    auto& s = *r.state;
    if (s.wait == RoutineState::Wait::Seconds) s.until = clock_.preciseTime() + s.seconds;
    s.afterFrame = clock_.frameCount();
}

bool Scheduler::waitOver(const Running& r) const {
    const auto& s = *r.state;
    switch (s.wait) {
        case RoutineState::Wait::Seconds: return clock_.preciseTime() + Clock::kTimeAllowance >= s.until && clock_.frameCount() > s.afterFrame;
        case RoutineState::Wait::Frame: return clock_.frameCount() > s.afterFrame;
        case RoutineState::Wait::Routine: return !s.awaited || s.awaited->done;
        case RoutineState::Wait::None: return true;
    }
    return true;
}

void Scheduler::resumeRoutines() {
    // Index loop: routines started meanwhile are appended and have already run their first part.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        Running& r = *routines_[i];
        if (!r.handle) continue;
        Behaviour* owner = r.owner.get();
        if (!owner || !owner->object().activeInHierarchy()) {
            finish(r);
            continue;
        }
        if (r.firstRunPending) {
            r.firstRunPending = false;
            step(r);
            continue;
        }
        if (waitOver(r)) step(r);
    }
    // Deferred first runs started during this phase.
    for (size_t i = count; i < routines_.size(); ++i) {
        Running& r = *routines_[i];
        if (r.handle && r.firstRunPending) {
            r.firstRunPending = false;
            step(r);
        }
    }
    compact();
}

void Scheduler::compact() {
    if (!needsCompact_ || depth_ > 0) return;
    needsCompact_ = false;
    std::erase_if(routines_, [](const std::unique_ptr<Running>& r) { return !r->handle; });
}

size_t Scheduler::runningRoutines() const {
    size_t n = 0;
    for (const auto& r : routines_)
        if (r->handle) ++n;
    return n;
}

void Scheduler::runDueCalls() {
    double now = clock_.preciseTime() + Clock::kTimeAllowance;
    // Calls scheduled while this runs wait for a later frame even with no delay, so a call that
    // schedules itself again cannot loop within one frame.
    unsigned long long lastOrder = callOrder_;
    std::vector<Call> later;
    while (!calls_.empty() && calls_.top().due <= now) {
        Call c = calls_.top();
        calls_.pop();
        if (c.order >= lastOrder) {
            later.push_back(std::move(c));
            continue;
        }
        Behaviour* b = c.owner.get();
        if (!b) continue;  // destroyed meanwhile
        if (!b->callOperation(c.operation)) log::debug("delayed call: no operation ", c.operation);
    }
    for (auto& c : later) calls_.push(std::move(c));
}

}  // namespace rr
