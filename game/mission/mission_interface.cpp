/*
 * Shows and hides parts of the mission's interface, looking them up by name on every call. The
 * timer and the pause button only lose their renderers and the button's control, while their
 * objects stay active. The control sets and the driving canvas instead pass through
 * reportControls, which compares the state before and after and emits an event only when it
 * changed. A missing object or component leaves the call without effect.
 */
#include "game/mission/mission_interface.h"

#include "platform/core/drawable.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

constexpr const char* kVehicleCanvas = "VehicleCanvas";

// Asking for the state already in place emits nothing, so a caller may repeat a request freely.
void reportControls(const Object& set, bool wasShown, bool shown) {
    if (wasShown != shown) events::emit(shown ? "controls shown" : "controls hidden", set.name());
}

}  // namespace

void showTimerAndPauseButton(World& world, bool shown) {
    for (const char* name : {"TimerText", "TimerBg", "PauseBtn"}) {
        if (Object* o = world.find(name)) setRenderersEnabled(*o, shown);
        else log::debug("mission interface: no \"", name, "\"");
    }
    // Drawing and taking presses are separate switches, and pauseButtonUsable wants both on, so
    // both are set together.
    if (Object* o = world.find("PauseBtn"))
        if (auto* button = o->getComponent<Button>()) button->setControlEnabled(shown);
}

bool pauseButtonUsable(World& world) {
    Object* o = world.find("PauseBtn");
    auto* button = o ? o->getComponent<Button>() : nullptr;
    Component* renderer = o ? rendererOf(*o) : nullptr;
    // A button with no renderer at all still counts as on show.
    return button && button->controlEnabled() && (!renderer || renderer->enabled());
}

void scaleControlSet(Object* set, float scale) {
    if (!set) return;
    // Reading x is enough because the set gets one scale on all axes. Going from 1 to 1.5 keeps it
    // shown and emits nothing.
    const bool wasShown = set->transform().localScale().x != 0;
    set->transform().setLocalScale({scale, scale, scale});
    reportControls(*set, wasShown, scale != 0);
}

void setControlSetActive(Object* set, bool active) {
    if (!set) return;
    const bool wasShown = set->activeSelf();
    set->setActive(active);
    reportControls(*set, wasShown, active);
}

void showVehicleCanvas(World& world, bool shown) {
    Object* o = world.find(kVehicleCanvas);
    Canvas* canvas = o ? o->getComponent<Canvas>() : nullptr;
    if (!canvas) {
        log::debug("mission interface: no canvas on \"", kVehicleCanvas, "\"");
        return;
    }
    const bool wasShown = canvas->enabled();
    canvas->setEnabled(shown);
    reportControls(*o, wasShown, shown);
}

bool vehicleCanvasShown(World& world) {
    Object* o = world.find(kVehicleCanvas);
    Canvas* canvas = o ? o->getComponent<Canvas>() : nullptr;
    return canvas && canvas->enabled();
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
