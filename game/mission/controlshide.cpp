/*
 * Takes the player's vessel out of play and can lead through a fade and a cut-scene to a boat.
 * shipcontrols and toopcontrol both halt the vessel through stopVessel, then hide controls. Once
 * fir is set on level 2, update starts the chain fad, fadeOut, fadeIn, animation, ending, where
 * each step brings on the next by a direct call, a delayed call or a fade's completion. ending
 * restores the interface through unhidecontrol.
 */
#include "game/mission/controlshide.h"

#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/mission/object_steps.h"
#include "game/mission/screen_fade.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/drawable.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

void showMarker(Object* marker, bool shown) {
    if (!marker) return;
    auto* icon = marker->getComponent<MinimapIcon>();
    if (!icon) {
        log::debug("control sets: ", marker->path(), " is no minimap marker");
        return;
    }
    shown ? icon->showIcon() : icon->removeIcon();
}


}  // namespace

void controlshide::start() {
    fir = false;
    check = false;
}

void controlshide::update() {
    if (!fir) return;
    int level = GameManager::Instance().i_CurrentLevel;
    if (level == 1) {
        // Repeated each frame while fir is set, unlike level 2 below, where check keeps fad from
        // being scheduled again and again.
        setActive(entry(fies, 0, "fire effect"), true);
    } else if (level == 2 && !check) {
        check = true;
        setActive(entry(fies, 1, "fire effect"), true);
        invoke("fad", kHitToFade);
    }
}

void controlshide::stopVessel() {
    showTimerAndPauseButton(world(), false);
    if (Object* s = ship.get()) {
        // A kinematic body is not moved by forces or collisions, so the vessel stays where it was
        // stopped. unhidecontrol does not undo this.
        if (auto* body = s->getComponent<Rigidbody>()) body->setKinematic(true);
        else log::debug("control sets: the vessel has no rigid body");
    }
    setActive(cam2.get(), false);
    setActive(map.get(), false);
    int level = GameManager::Instance().i_CurrentLevel;
    if (level == 7 || level == 10) setActive(playerbar.get(), false);
}

void controlshide::shipcontrols() {
    stopVessel();
    int level = GameManager::Instance().i_CurrentLevel;
    setActive(topobtn.get(), false);
    if (level == 1) setActive(shipbtn.get(), false);
    showMarker(entry(arr, 0, "marker"), true);
    // Scaled to zero rather than switched off, so unhidecontrol can bring the sets back by scale
    // alone.
    for (size_t k = 0; k < 4; ++k) scaleControlSet(entry(controls, k, "control set"), 0);
}

// Mirrors shipcontrols with the buttons swapped: shipbtn goes on every level and topobtn only on
// level 1. The first marker is taken off the minimap here, where shipcontrols shows it.
void controlshide::toopcontrol() {
    stopVessel();
    int level = GameManager::Instance().i_CurrentLevel;
    setActive(shipbtn.get(), false);
    if (level == 1) setActive(topobtn.get(), false);
    showMarker(entry(arr, 0, "marker"), false);
    showMarker(entry(playerarr, 0, "player marker"), false);
    setControlSetActive(toopcontrols.get(), false);
}

void controlshide::fad() {
    setActive(entry(ships, 0, "vessel"), false);
    fadeOut();
}

void controlshide::fadeOut() {
    // came and ship are switched off in the completion, once the picture is black, so the player
    // does not see them vanish; the fade back in starts only after that.
    fadeToBlack(*this, fadeImg, tranparancy, {.step = 0.1f, .wait = kFadeOutStep, .hold = kFadeOutHold}, true, [this] {
        setActive(came.get(), false);
        setActive(ship.get(), false);
        fadeIn();
    });
}

void controlshide::fadeIn() {
    fadeToClear(*this, fadeImg, tranparancy, tranparancy1, {.step = 0.1f, .wait = kFadeInStep}, [this] { animation(); });
}

void controlshide::animation() {
    setActive(ani.get(), true);
    // Called by name once the cut-scene's time is up, so ending must stay registered under this
    // string, as must fad for the call in update.
    invoke("ending", kCutScene);
}

void controlshide::ending() {
    GameManager& gm = GameManager::Instance();
    setActive(ani.get(), false);
    // Set before unhidecontrol, which reads it: with cars at 1 cam2 stays off, while 0 would
    // switch it on.
    gm.cars = 1;
    gm.i = 1;
    unhidecontrol();
    if (Object* boat = boatship.get()) {
        boat->setActive(true);
        Object* view = map.get();
        Minimap* minimap = view ? view->getComponent<Minimap>() : nullptr;
        if (!minimap && view) minimap = view->getComponentInChildren<Minimap>(true);
        if (minimap) minimap->setTarget(boat);
        else log::debug("control sets: no minimap to follow the boat");
    } else {
        log::debug("control sets: no boat to hand over to");
    }
    if (gm.i_CurrentLevel == 2) {
        // These markers are switched on as whole objects, where showMarker only shows or removes
        // the icon. Level 2 uses entries 1 and 2 of arr, level 11 entries 3 to 5.
        for (size_t k : {1, 2}) setActive(entry(arr, k, "marker"), true);
        setAudioPaused(world(), true);
    } else if (gm.i_CurrentLevel == 11) {
        for (size_t k : {3, 4, 5}) setActive(entry(arr, k, "marker"), true);
        setAudioPaused(world(), false);
    }
}

void controlshide::unhidecontrol() {
    setActive(cam1.get(), true);
    setActive(cam2.get(), GameManager::Instance().cars == 0);
    showTimerAndPauseButton(world(), true);
    scaleControlSet(entry(controls, 0, "control set"), 1);
    scaleControlSet(entry(controls, 1, "control set"), 1);
    // Sets 2 and 3 come back at twice the scale of 0 and 1, so one common factor for all four
    // would change their size.
    scaleControlSet(entry(controls, 2, "control set"), 2);
    scaleControlSet(entry(controls, 3, "control set"), 2);
    setActive(map.get(), true);
}

// Goes through the controller on "GamePlay", so a time-out that came first can still turn this
// finish into a loss.
void controlshide::wait() { confirmFinish(*this); }

RR_REGISTER(controlshide, [](auto& c) {
    c.field("controls", &controlshide::controls);
    c.field("toopcontrols", &controlshide::toopcontrols);
    c.field("shipbtn", &controlshide::shipbtn);
    c.field("topobtn", &controlshide::topobtn);
    c.field("ship", &controlshide::ship);
    c.field("map", &controlshide::map);
    c.field("ani", &controlshide::ani);
    c.field("came", &controlshide::came);
    c.field("boatship", &controlshide::boatship);
    c.field("cam1", &controlshide::cam1);
    c.field("cam2", &controlshide::cam2);
    c.field("playerbar", &controlshide::playerbar);
    c.field("ships", &controlshide::ships);
    c.field("fies", &controlshide::fies);
    c.field("arr", &controlshide::arr);
    c.field("playerarr", &controlshide::playerarr);
    c.field("fir", &controlshide::fir);
    c.field("Explosion", &controlshide::Explosion);
    c.field("tranparancy", &controlshide::tranparancy);
    c.field("tranparancy1", &controlshide::tranparancy1);
    c.field("fadeImg", &controlshide::fadeImg);
    c.field("check", &controlshide::check);
    c.op("shipcontrols", &controlshide::shipcontrols);
    c.op("toopcontrol", &controlshide::toopcontrol);
    c.op("fire", &controlshide::fire);
    c.op("fad", &controlshide::fad);
    c.op("fadeOut", &controlshide::fadeOut);
    c.op("fadeIn", &controlshide::fadeIn);
    c.op("animation", &controlshide::animation);
    c.op("ending", &controlshide::ending);
    c.op("unhidecontrol", &controlshide::unhidecontrol);
    c.op("wait", &controlshide::wait);
});

}  // namespace rr::game
