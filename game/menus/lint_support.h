#pragma once
// Checks that the lint rules of the menu scenes share.
#include <string>
#include <typeinfo>

#include "platform/core/registry.h"
#include "platform/scene/scene_lint.h"

namespace rr::game::menu_lint {

// The component C on the object found by name or path, or null.
template <class C>
C* behaviourOn(World& world, const char* name) {
    Object* o = lintFind(world, name);
    return o ? o->getComponent<C>() : nullptr;
}

inline void requireSet(LintReport& report, const std::string& what, bool set) {
    if (!set) report.problem(what + " is not set");
}

// The reference is set and its object carries a C.
template <class C>
void requireOn(LintReport& report, const Ref<Object>& o, const std::string& what) {
    requireSet(report, what, bool(o));
    if (o && !o->getComponent<C>())
        report.problem(what + " (" + o->path() + ") carries no " + rr::detail::readableTypeName(typeid(C)));
}

}  // namespace rr::game::menu_lint
