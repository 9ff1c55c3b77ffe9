#pragma once
// Writes the first-run level locks: mission 1 open, 2 to 17 locked, once per installation.
#include "platform/core/behaviour.h"

namespace rr::game {

class LockInApps : public Behaviour {
public:
    void start() override;
};

}  // namespace rr::game
