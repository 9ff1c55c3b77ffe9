#pragma once
// Marks a loading screen object; it does nothing itself.
#include "platform/core/behaviour.h"

namespace rr::game {

class loading1 : public Behaviour {};

}  // namespace rr::game
