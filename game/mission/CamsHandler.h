#pragma once
// An empty behaviour that cameras of the mission world carry; it has no fields or operations.
#include "platform/core/behaviour.h"

namespace rr::game {

class CamsHandler : public Behaviour {};

}  // namespace rr::game
