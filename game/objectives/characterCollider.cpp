/*
 * Accepts a trigger only if its tag, the mission range 3 to 8 and the volume's name all agree,
 * then hands the finish to the GameController.
 */
#include "game/objectives/characterCollider.h"

#include <string>

#include "game/mission/GameController.h"
#include "game/objectives/objective_support.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace rr::game {

void characterCollider::onTriggerEnter(Collider& other) {
    GameManager& gm = state();
    // Cleared on any trigger, before the filters.
    gm.b_IsDialogOpened = false;
    if (!other.compareTag("MissionCollider")) return;
    const int level = gm.i_CurrentLevel;
    if (level < 3 || level > 8 || other.object().name() != "Collider" + std::to_string(level)) return;
    GameController* controller = gamePlayController(*this);
    if (!controller) return;
    events::emit("checkpoint", other.object().name());
    if (level == 8) controller->ShowLevelCompleteDialog();
    else controller->ShowAnimation();
    // Comes last, so a missing controller leaves the level group active and the goal can be
    // entered again.
    setActive(gm.levelGroup(level).get(), false);
}

RR_REGISTER(characterCollider, [](auto&) {});

}  // namespace rr::game
