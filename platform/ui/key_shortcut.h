#pragma once
// A key that works an on-screen control: while the control is shown and takes input, the key
// going down presses it and going up releases it, exactly as a finger would. This is how the
// keyboard reaches the machine buttons of whatever control set is on screen.
#include <string>

#include "platform/core/object.h"

namespace rr {

class KeyShortcut : public Component {
public:
    std::string key;  // a key name as the input gives it: "q", "space", "left", ...
};

}  // namespace rr
