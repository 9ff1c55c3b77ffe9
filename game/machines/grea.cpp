/*
 * Turns the position of a scroll bar into a gear number in the shared GameManager and into
 * permission to drive the selected vehicle. `start` sets the bar to 0.5, inside the neutral band,
 * and `down` reads it and applies the band it falls in. Both find the bar through `lever`, so
 * without one they change nothing.
 */
#include "game/machines/grea.h"

#include "game/machines/machine_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/ui/canvas.h"

namespace rr::game {

namespace {

ValueControl* lever(const grea& g) {
    Object* o = machines::entry(g.controls, 2, "grea", "controls");
    auto* bar = o ? o->getComponent<ValueControl>() : nullptr;
    if (o && !bar) log::debug("grea: ", o->path(), " is no scroll bar");
    return bar;
}

}  // namespace

void grea::start() {
    if (ValueControl* bar = lever(*this)) bar->setValue(0.5f);
}

void grea::down() {
    ValueControl* bar = lever(*this);
    if (!bar) return;
    const float v = bar->value();
    GameManager& gm = GameManager::Instance();
    VehicleController* vehicle = nullptr;
    // Another number leaves `vehicle` null: the gear and the buttons still change, but no vehicle
    // is switched.
    if (gm.carsno >= 0 && gm.carsno <= 3)
        if (Object* car = machines::entry(cars, static_cast<size_t>(gm.carsno), "grea", "cars"))
            vehicle = car->getComponent<VehicleController>();
    auto button = [this](size_t k) { return machines::entry(controls, k, "grea", "controls"); };
    // The middle bounds are widened to double, the outer ones are single precision: the first two
    // bands never both apply, and 0.7 < v < 0.75 changes nothing.
    const double wide = v;
    if (v >= 0.f && wide <= 0.35) {
        gm.Gera = 1;
        if (vehicle) vehicle->canControl = true;
        setScale(button(0), 0);
        setScale(button(1), 1.25f);
    }
    // Neutral leaves both buttons at the scale the last gear gave them. 0.5 lands here; 0.2 is
    // gear 1 and 0.9 is gear 2.
    if (wide >= 0.35 && wide <= 0.7) {
        gm.Gera = 0;
        if (vehicle) vehicle->canControl = false;
    }
    if (v >= 0.75f && v <= 1.0f) {
        gm.Gera = 2;
        if (vehicle) vehicle->canControl = true;
        setScale(button(1), 0);
        setScale(button(0), 1.25f);
    }
}

RR_REGISTER(grea, [](auto& c) {
    c.field("cars", &grea::cars);
    c.field("controls", &grea::controls);
    c.op("down", &grea::down);
    c.op("btn", &grea::btn);
    c.op("enginoff", &grea::enginoff);
});

}  // namespace rr::game
