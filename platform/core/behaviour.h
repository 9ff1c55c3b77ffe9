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

    // First frame: before the behaviour's first physics step and first per-frame call. A
    // behaviour that does not override one of the frame's calls is called there once only: the
    // base call marks it, and the World passes it over from then on (so an override never calls
    // these bases).
    virtual void start() {}
    virtual void update() { passedOver_ |= kNoUpdate; }
    virtual void fixedUpdate() { passedOver_ |= kNoFixedUpdate; }
    virtual void lateUpdate() { passedOver_ |= kNoLateUpdate; }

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
    // The World's list of behaviours that take part in the frame.
    unsigned long long order_ = 0;  // when it was added, among all behaviours
    bool listed_ = false;
    bool waitingToJoin_ = false;
    size_t slot_ = 0;
    static constexpr unsigned kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
    unsigned passedOver_ = 0;  // the frame's calls it does not override
};

}  // namespace rr
