#pragma once
// Text standing in the world (a floating label over a destination), drawn by the window in the 3D
// view. Its face looks along the object's forward axis: a label turned to look at the camera reads
// the right way round. Disabling it hides the text like any renderer.
#include <string>

#include "platform/core/drawable.h"
#include "platform/core/object.h"
#include "platform/ui/ui_element.h"

namespace rr {

class TextLabel : public Component, public Drawable {
public:
    TextLabel() = default;
    TextLabel(const TextLabel&) = default;

    std::string text;             // "\n" starts a new line
    int fontSize = 14;            // font pixels per line
    float characterSize = 0.1f;   // world units per font pixel
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;  // the point of the text at the object's position
};

}  // namespace rr
