#pragma once
// Delayed calls of named operations and waiting routines, both in game time.
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace rr {

class Behaviour;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();

    // Calls the named operation of this same behaviour after `delay` game seconds. Never cancelled;
    // scheduling again adds another. Runs even if the object was switched off, not if destroyed.
    void invoke(Behaviour& owner, std::string operation, float delay);

    // Runs the routine at once up to its first wait, then from the frame's routine phase.
    RoutineHandle start(Behaviour& owner, Routine routine);
    void stopAll(Behaviour& owner);

    // The frame's routine phase, then its delayed-call phase.
    void resumeRoutines();
    void runDueCalls();

    size_t pendingCalls() const { return calls_.size(); }
    size_t runningRoutines() const;
    void clear();

private:
    struct Call {
        double due;
        unsigned long long order;
        Ref<Behaviour> owner;
        std::string operation;
        bool operator>(const Call& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    struct Running {
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        Ref<Behaviour> owner;
        Behaviour* ownerAddress;
        bool cancelled = false;
        bool running = false;
        bool firstRunPending = false;
    };
    void step(Running& r);            // resumes once and files the next wait
    void finish(Running& r);
    bool waitOver(const Running& r) const;
    void compact();

    const Clock& clock_;
    std::priority_queue<Call, std::vector<Call>, std::greater<Call>> calls_;
    unsigned long long callOrder_ = 0;
    std::vector<std::unique_ptr<Running>> routines_;
    // Each behaviour's unfinished routines, so that stopping one behaviour does not scan them all.
    std::unordered_map<const Behaviour*, std::vector<Running*>> byOwner_;
    int depth_ = 0;  // routines started from within routines
    bool needsCompact_ = false;
};

}  // namespace rr
