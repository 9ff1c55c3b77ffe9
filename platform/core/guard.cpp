/*
 * Builds the exceptions for missing references and array entries, and turns whatever a guarded
 * call threw into one log line. The handle carried by the exception links the two halves: the
 * reporter offers it to the component's fields to name the one that read missing.
 */
#include "platform/core/guard.h"

#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace rr {

MissingReference::MissingReference(const void* handle, const std::string& what)
    : std::runtime_error(what), handle_(handle) {}

void throwMissingReference(const void* handle, const std::type_info& type) {
    throw MissingReference(handle, "missing reference to " + detail::readableTypeName(type));
}

void throwMissingEntry(const void* items, size_t index, size_t size) {
    throw MissingReference(items, "missing reference: no entry " + std::to_string(index) + " in an array of " +
                                      std::to_string(size));
}

namespace {

// ", field \"cab\"" when the handle is one of the component's fields (or an entry of one).
std::string fieldHolding(const Component& c, const void* handle) {
    // A missing component is thrown with a null handle, which can point to no field.
    if (!handle) return {};
    // Goes from the component's own class up through its bases, so an inherited field is found
    // too; the first field that locates the handle wins.
    for (const ComponentClass* cls = &c.componentClass(); cls; cls = cls->base)
        for (const auto& f : cls->fields)
            if (f.locate)
                if (auto where = f.locate(c, handle)) return ", field \"" + f.name + *where + "\"";
    return {};
}

std::string describe(const Component* c) {
    if (!c) return "a destroyed component";
    return c->componentClass().name + " on " + c->object().path();
}

}  // namespace

void reportFailedCall(std::string_view moment, const Component* component, std::exception_ptr failure) {
    try {
        // Rethrowing gives access to the type behind the pointer. The MissingReference handler
        // must stay ahead of the std::exception one, which would catch it too and log it as an
        // error.
        std::rethrow_exception(failure);
    } catch (const MissingReference& e) {
        log::debug(moment, " of ", describe(component), " ended: ", e.what(),
                   component ? fieldHolding(*component, e.handle()) : std::string());
    } catch (const std::exception& e) {
        log::error(moment, " of ", describe(component), " failed: ", e.what());
    } catch (...) {
        log::error(moment, " of ", describe(component), " failed: an exception of no standard kind");
    }
}

}  // namespace rr
