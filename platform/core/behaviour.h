#pragma once
// The base of the game's behaviours: the moments at which the engine calls them, routines and
// delayed calls. Register each behaviour with RR_REGISTER (platform/core/registry.h).
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/time/routine.h"

namespace rr {

class Collider;      // platform/physics
struct Collision;    // platform/physics
class Collider2D;    // platform/physics
class Clock;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}

    // First frame: before the behaviour's first physics step and first per-frame call. The World
    // calls a behaviour only in the frame's passes its class overrides (ComponentClass::frameCalls,
    // found at registration), so these bases are never called by it.
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}

    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& contact) {}
    virtual void onCollisionStay(const Collision& contact) {}
    virtual void onCollisionExit(const Collision& contact) {}
    virtual void onTriggerEnter2D(Collider2D& other) {}
    virtual void onTriggerStay2D(Collider2D& other) {}
    virtual void onTriggerExit2D(Collider2D& other) {}
    // An interface button on this behaviour's object was pressed (true) or released (false).
    virtual void onPress(bool pressed) {}

    RoutineHandle startRoutine(Routine routine);
    void stopAllRoutines();
    // Calls the named operation of this behaviour after `delay` game seconds.
    void invoke(std::string operation, float delay);
    // Calls the named operation on this behaviour; false when it has none of that name.
    bool callOperation(std::string_view operation, const OpArg& arg = {});

    bool started() const { return started_; }

    // Shorthands for what almost every behaviour needs.
    Clock& clock() const;
    Object* find(std::string_view name) const;
    Object& findChecked(std::string_view name) const;  // throws MissingReference when not found
    float deltaTime() const;

private:
    friend class World;
    friend class Scheduler;
    bool started_ = false;
    bool startQueued_ = false;
    // The World's lists of behaviours that take part in the frame, one for each of its passes.
    unsigned long long order_ = 0;  // when it was added, among all behaviours
    bool listed_ = false;
    struct PassPlace {
        bool waitingToJoin = false;
        size_t slot = 0;
    } passPlace_[3];
};

}  // namespace rr
