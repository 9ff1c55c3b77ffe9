/*
 * Passes a behaviour's routines, delayed calls and lookups on to its world, and runs operations by
 * name through the behaviour's component class.
 */
#include "platform/core/behaviour.h"

#include "platform/core/guard.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr {

RoutineHandle Behaviour::startRoutine(Routine routine) { return world().scheduler().start(*this, std::move(routine)); }

void Behaviour::stopAllRoutines() { world().scheduler().stopAll(*this); }

void Behaviour::invoke(std::string operation, float delay) {
    // A destroyed behaviour queues nothing.
    if (destroyed()) return;
    world().scheduler().invoke(*this, std::move(operation), delay);
}

bool Behaviour::callOperation(std::string_view operation, const OpArg& arg) {
    if (destroyed()) return false;
    const OperationInfo* op = componentClass().findOperation(operation);
    if (!op) return false;
    // The guarded call's outcome is not passed on: true means that the operation exists and was
    // attempted, not that it succeeded.
    guardedCall(operation, *this, [&] { op->call(*this, arg); });
    return true;
}

Clock& Behaviour::clock() const { return world().clock(); }
Object* Behaviour::find(std::string_view name) const { return world().find(name); }
Object& Behaviour::findChecked(std::string_view name) const { return world().findChecked(name); }
float Behaviour::deltaTime() const { return world().clock().deltaTime(); }

}  // namespace rr
