/*
 * Hands the player over between two control sets: toop1 goes to the machine and ship1 goes back to
 * driving. Both write the shared `i`, 2 at the machine and 1 for driving, and swap cameras,
 * buttons and the place of too2. The driving buttons are hidden by scale while the other objects
 * are switched on and off, so the two methods must agree on each button's normal size.
 */
#include "game/machines/controlshift.h"

#include "game/machines/crane_train_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"

namespace rr::game {

namespace {
constexpr const char* kWho = "controlshift";
}

void controlshift::toop1() {
    GameManager::Instance().i = 2;
    setActive(toopbtn.get(), false);
    setActive(camer.get(), false);
    setActive(top1.get(), false);
    if (Object* set = entry(truckcontrol, 3, kWho)) {
        Slider* slider = set->getComponent<Slider>();
        // The entry itself is tried first and then its children, so the slider may sit at either
        // level.
        if (!slider) slider = set->getComponentInChildren<Slider>(true);
        if (slider) slider->setValue(kSliderAtMachine);
        else log::debug(kWho, ": no slider on ", set->path());
    }
    // Here too2 takes a world position, while ship1 places it by a local one, so kDrivingPlace
    // depends on the parent of too2.
    if (Object* moved = too2.get(); moved && canopoint.get())
        moved->transform().setPosition(canopoint->transform().position());
    setActive(boatsaver.get(), false);
    enableComponentsNamed(boat.get(), "BarrelEffect", false, kWho);
    setKinematic(truck.get(), true);
    // Entries 0 to 3 all shrink to 0; ship1 gives them back their own sizes, 1, 1, 2 and 2.
    for (size_t k = 0; k < 4; ++k) setScale(entry(truckcontrol, k, kWho), 0);
    setActive(toopcontrol.get(), true);
    setActive(cam1.get(), true);
    setActive(cam.get(), false);
    setActive(shipbtn.get(), true);
}

void controlshift::ship1() {
    GameManager& gm = GameManager::Instance();
    gm.i = 1;
    setActive(toopcontrol.get(), false);
    // With any other count, camer stays off as toop1 left it.
    if (gm.cars == 0) setActive(camer.get(), true);
    if (Object* moved = too2.get()) moved->transform().setLocalPosition(kDrivingPlace);
    setActive(top1.get(), true);
    setActive(shipbtn.get(), false);
    setActive(cam.get(), true);
    setActive(cam1.get(), false);
    setScale(entry(truckcontrol, 0, kWho), 1);
    setScale(entry(truckcontrol, 1, kWho), 1);
    setScale(entry(truckcontrol, 2, kWho), 2);
    setScale(entry(truckcontrol, 3, kWho), 2);
    enableComponentsNamed(boat.get(), "BarrelEffect", true, kWho);
    setActive(toopbtn.get(), true);
    setActive(boatsaver.get(), true);
}

RR_REGISTER(controlshift, [](auto& c) {
    c.field("truck", &controlshift::truck);
    c.field("cam", &controlshift::cam);
    c.field("cam1", &controlshift::cam1);
    c.field("boat", &controlshift::boat);
    c.field("boatsaver", &controlshift::boatsaver);
    c.field("top1", &controlshift::top1);
    c.field("too2", &controlshift::too2);
    c.field("canopoint", &controlshift::canopoint);
    c.field("camer", &controlshift::camer);
    c.field("toopcontrol", &controlshift::toopcontrol);
    c.field("shipbtn", &controlshift::shipbtn);
    c.field("toopbtn", &controlshift::toopbtn);
    c.field("truckcontrol", &controlshift::truckcontrol);
    c.op("toop1", &controlshift::toop1);
    c.op("ship1", &controlshift::ship1);
});

}  // namespace rr::game
