#include "game/mission/mission_interface.h"

#include "platform/core/drawable.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

void showTimerAndPauseButton(World& world, bool shown) {
    for (const char* name : {"TimerText", "TimerBg", "PauseBtn"}) {
        if (Object* o = world.find(name)) setRenderersEnabled(*o, shown);
        else log::debug("mission interface: no \"", name, "\"");
    }
    if (Object* o = world.find("PauseBtn"))
        if (auto* button = o->getComponent<Button>()) button->setControlEnabled(shown);
}

}  // namespace rr::game

namespace rr::game {

void showPauseButton(World& world, bool shown) {
    Object* o = world.find("PauseBtn");
    if (!o) {
        log::debug("mission interface: no \"PauseBtn\"");
        return;
    }
    setRenderersEnabled(*o, shown);
    if (auto* button = o->getComponent<Button>()) button->setControlEnabled(shown);
}

}  // namespace rr::game
