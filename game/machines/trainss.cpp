/*
 * Registers play as a named operation and passes the call on to playOwnSound.
 */
#include "game/machines/trainss.h"

#include "game/machines/crane_train_parts.h"
#include "platform/core/registry.h"

namespace rr::game {

void trainss::play() { playOwnSound(*this); }

RR_REGISTER(trainss, [](auto& c) { c.op("play", &trainss::play); });

}  // namespace rr::game
