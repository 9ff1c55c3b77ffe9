#pragma once
#include "platform/core/behaviour.h"

namespace rr::game {

// Plays its object's sound once when called (by controls or animation events of the scene).
class trainss : public Behaviour {
public:
    void play();
};

}  // namespace rr::game
