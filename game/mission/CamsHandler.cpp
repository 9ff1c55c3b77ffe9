/*
 * Only registers the class, with an empty setup function.
 */
#include "game/mission/CamsHandler.h"

#include "platform/core/registry.h"

namespace rr::game {

RR_REGISTER(CamsHandler, [](auto&) {});

}  // namespace rr::game
