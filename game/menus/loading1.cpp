/*
 * Registers loading1 by name, with no fields or operations to expose.
 */
#include "game/menus/loading1.h"

#include "platform/core/registry.h"

namespace rr::game {

RR_REGISTER(loading1, [](auto&) {});

}  // namespace rr::game
