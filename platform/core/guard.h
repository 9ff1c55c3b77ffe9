#pragma once
// The guard around every call the engine makes into a component (lifecycle moments, per-frame
// calls, routines, delayed calls, operations called by name, physics events, button presses):
// whatever the call throws ends only that call and the frame goes on. A missing reference
// (platform/core/ref.h) is logged at debug level, naming the component and, when the handle that
// read missing is one of its fields, the field; anything else is logged as an error.
#include <exception>
#include <string_view>

namespace rr {

class Component;

// Logs what a guarded call threw. `component` may be null when the caller no longer knows it.
void reportFailedCall(std::string_view moment, const Component* component, std::exception_ptr failure);

template <class Call>
void guardedCall(std::string_view moment, const Component& component, Call&& call) {
    try {
        call();
    } catch (...) {
        reportFailedCall(moment, &component, std::current_exception());
    }
}

}  // namespace rr
