/*
 * Registers the marker component so the engine's registry knows it.
 */
#include "platform/packages/navigation/nav_obstacle.h"

#include "platform/core/registry.h"

namespace rr {

// No fields to set: its presence alone marks the box.
RR_REGISTER(NavObstacle, [](auto&) {});

}  // namespace rr
