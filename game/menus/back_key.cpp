/*
 * Asks the world's input about the key kBackKey and keeps no state.
 */
#include "game/menus/back_key.h"

#include "platform/core/world.h"

namespace rr::game {

bool backKeyDown(World& world) { return world.input().keyDownThisFrame(kBackKey); }

}  // namespace rr::game
