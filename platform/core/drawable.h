#pragma once
// Marks a component that draws something (mesh, sprite, text, image). Game code hides an element
// without switching its object off by disabling its renderer.
#include "platform/core/object.h"

namespace rr {

class Drawable {
public:
    virtual ~Drawable() = default;
};

// The first renderer on the object, as a component (nullptr when it has none).
Component* rendererOf(const Object& object);
// Switches every renderer on the object on or off; false when it has none.
bool setRenderersEnabled(Object& object, bool enabled);

}  // namespace rr
