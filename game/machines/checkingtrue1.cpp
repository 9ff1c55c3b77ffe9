/*
 * Writes false to the same `brake` flag that checkingtrue sets, so pressing or releasing this
 * button undoes a held brake.
 */
#include "game/machines/checkingtrue1.h"

#include "game/state/GameManager.h"
#include "platform/core/registry.h"

namespace rr::game {

void checkingtrue1::awake() { GameManager::Instance().brake = false; }

void checkingtrue1::onPress(bool pressed) {
    GameManager::Instance().brake = false;
    (void)pressed;
}

RR_REGISTER(checkingtrue1, [](auto&) {});

}  // namespace rr::game
