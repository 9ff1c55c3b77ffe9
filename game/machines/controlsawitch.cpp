/*
 * Switches the steering method by scaling controls to 0 and back instead of deactivating them, and
 * records the choice in the shared game state. Both street and leftr finish by scheduling wait,
 * which re-anchors one more control after a very short delay. On the levels listed in start the
 * wheel setting is turned off at once, while the controls and `i` are left alone.
 */
#include "game/machines/controlsawitch.h"

#include "game/machines/crane_train_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/ui/canvas.h"

namespace rr::game {

namespace {
constexpr const char* kWho = "controlsawitch";
}

void controlsawitch::start() {
    int level = GameManager::Instance().i_CurrentLevel;
    if (level == 4 || level == 5 || level == 6 || level == 8 || level == 10) vehicle::setUseSteeringWheel(false);
}

void controlsawitch::street() {
    vehicle::setUseSteeringWheel(true);
    setScale(entry(controls, 0, kWho), 0);
    setScale(entry(controls, 1, kWho), 1);
    setScale(entry(controls, 4, kWho), 1.5f);
    GameManager::Instance().i = 2;
    // The method is named by string, so renaming wait means changing this text and the
    // registration too.
    invoke("wait", kSettle);
}

void controlsawitch::leftr() {
    vehicle::setUseSteeringWheel(false);
    setScale(entry(controls, 1, kWho), 0);
    setScale(entry(controls, 0, kWho), 1);
    GameManager::Instance().i = 1;
    invoke("wait", kSettle);
}

void controlsawitch::wait() {
    Object* o = entry(controls, 5, kWho);
    if (!o) return;
    if (auto* r = o->getComponent<CanvasRect>()) r->setAnchoredPosition(kAnchor);
    else log::debug(kWho, ": ", o->path(), " has no canvas rectangle");
}

RR_REGISTER(controlsawitch, [](auto& c) {
    c.field("controls", &controlsawitch::controls);
    c.op("street", &controlsawitch::street);
    c.op("leftr", &controlsawitch::leftr);
    c.op("wait", &controlsawitch::wait);
});

}  // namespace rr::game
