#pragma once
// Writes the first-run level locks: mission 1 open, 2 to 17 locked, once per installation.
#include "platform/core/behaviour.h"

namespace rr {
class Settings;
}

namespace rr::game {

// The first-run progress, in one commit: mission 1 open, 2 to 17 locked, and the marker that they
// were written. A start (or a reset) killed half-way never leaves the marker without the locks (an
// absent lock reads open, so those missions would stay open for good).
void writeFirstRunDefaults(Settings& store);

class LockInApps : public Behaviour {
public:
    void start() override;
};

}  // namespace rr::game
