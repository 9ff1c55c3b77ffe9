/*
 * Finds and switches an object's renderers by testing each live component for the Drawable marker.
 */
#include "platform/core/drawable.h"

#include "platform/core/log.h"

namespace rr {

Component* rendererOf(const Object& object) {
    for (const auto& c : object.components())
        if (!c->destroyed() && c->as<Drawable>()) return c.get();
    return nullptr;
}

bool setRenderersEnabled(Object& object, bool enabled) {
    bool any = false;
    for (const auto& c : object.components())
        if (!c->destroyed() && c->as<Drawable>()) {
            // Goes on past the first match, so an object with two renderers has both switched.
            c->setEnabled(enabled);
            any = true;
        }
    if (!any) log::debug("no renderer on ", object.path());
    return any;
}

}  // namespace rr
