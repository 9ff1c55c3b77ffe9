/*
 * Checks the mission and the countdown when its object is enabled, then schedules `fire`, which
 * shows one object and sends one message. The checks run at enabling only. An object enabled too
 * early is not tried again until it is switched on anew.
 */
#include "game/machines/levelevent.h"

#include <algorithm>

#include "game/mission/GameController.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr::game {

void levelevent::onEnable() {
    const int level = GameManager::Instance().i_CurrentLevel;
    // An empty list matches no mission, so nothing fires.
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) return;
    // Coming on with the scene's load is not the mission's start.
    Object* gamePlay = find("GamePlay");
    auto* controller = gamePlay ? gamePlay->getComponent<GameController>() : nullptr;
    if (!controller || !controller->start_) return;
    invoke("fire", delay);
}

void levelevent::fire() {
    // Done before the operation is looked at, so `show` works with no operation or target.
    if (Object* shown = show.get()) {
        shown->setActive(true);
        events::emit("scene event", "show " + shown->name());
    }
    if (operation.empty()) return;
    Object* o = target.get();
    if (!o) {
        log::debug("levelevent on ", object().path(), ": no target");
        return;
    }
    // Zero means that nothing on the target took the message.
    if (o->sendMessage(operation) == 0) log::debug("levelevent: ", o->path(), " has no operation ", operation);
    else events::emit("scene event", operation);
}

RR_REGISTER(levelevent, [](auto& c) {
    c.field("levels", &levelevent::levels);
    c.field("target", &levelevent::target);
    c.field("operation", &levelevent::operation);
    c.field("delay", &levelevent::delay);
    c.field("show", &levelevent::show);
    c.op("fire", &levelevent::fire);
});

}  // namespace rr::game
