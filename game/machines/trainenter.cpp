/*
 * Registers trainenter by name with no fields or operations.
 */
#include "game/machines/trainenter.h"

#include "platform/core/registry.h"

namespace rr::game {

RR_REGISTER(trainenter, [](auto&) {});

}  // namespace rr::game
