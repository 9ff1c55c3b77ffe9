/*
 * Copies the button's pressed state into the shared `reverse` flag, clearing it on creation so no
 * earlier value carries over.
 */
#include "game/machines/checkingtrue2.h"

#include "game/state/GameManager.h"
#include "platform/core/registry.h"

namespace rr::game {

void checkingtrue2::awake() { GameManager::Instance().reverse = false; }

void checkingtrue2::onPress(bool pressed) {
    GameManager::Instance().reverse = pressed;
}

RR_REGISTER(checkingtrue2, [](auto&) {});

}  // namespace rr::game
