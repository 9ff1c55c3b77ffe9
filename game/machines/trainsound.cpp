/*
 * The timer re-arms itself: soundplay plays the sound, then books its own next run by its
 * registered name.
 */
#include "game/machines/trainsound.h"

#include "game/machines/crane_train_parts.h"
#include "platform/core/registry.h"

namespace rr::game {

void trainsound::start() { invoke("soundplay", kEvery); }

void trainsound::soundplay() {
    playOwnSound(*this);
    invoke("soundplay", kEvery);
}

RR_REGISTER(trainsound, [](auto& c) { c.op("soundplay", &trainsound::soundplay); });

}  // namespace rr::game
