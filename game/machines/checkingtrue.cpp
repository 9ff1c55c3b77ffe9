/*
 * Mirrors a held button into the shared `brake` flag: true while pressed, false on release and on
 * creation.
 */
#include "game/machines/checkingtrue.h"

#include "game/state/GameManager.h"
#include "platform/core/registry.h"

namespace rr::game {

void checkingtrue::awake() { GameManager::Instance().brake = false; }

void checkingtrue::onPress(bool pressed) {
    GameManager::Instance().brake = pressed;
}

RR_REGISTER(checkingtrue, [](auto&) {});

}  // namespace rr::game
