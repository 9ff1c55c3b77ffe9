/*
 * Hands the queued events to the frame and derives key edges from changes in the held set, so a
 * repeated KeyDown while the key is held is no new press.
 */
#include "platform/core/input.h"

#include <utility>

namespace rr {

std::vector<InputEvent> Input::beginFrame() {
    down_.clear();
    up_.clear();
    return std::exchange(queue_, {});
}

void Input::applyKey(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::KeyDown) {
        if (held_.insert(e.name).second) down_.insert(e.name);
    } else if (e.kind == InputEvent::Kind::KeyUp) {
        if (held_.erase(e.name) > 0) up_.insert(e.name);
    }
}

}  // namespace rr
