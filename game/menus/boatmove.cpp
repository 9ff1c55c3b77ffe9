/*
 * Halts the boat at the current mission's stop, opens the map up to that point and starts levels
 * from it. Each stop operation passes its level to stopAt, which acts only if that level equals
 * i_CurrentLevel. Level buttons go to playLevel; once it holds a load, update draws the progress
 * as the clip width of the fill sprite.
 */
#include "game/menus/boatmove.h"

#include "game/menus/ScaleBtnEffect.h"
#include "game/menus/levelselection.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/pathmover/path_mover.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

using namespace selection;

namespace {
constexpr int kAlwaysUsable = 11;  // the level-1 button

void enableButton(Object* o) {
    if (auto* b = o ? o->getComponent<Button>() : nullptr) b->setEnabled(true);
}
}  // namespace

void boatmove::update() {
    forceLandscape();
    if (!load_) return;
    if (auto* fill = filling ? filling->getComponent<Sprite>() : nullptr)
        fill->setClipRect({0, 0, loadFraction(load_.get()), 1});
}

void boatmove::stopAt(int k) {
    if (GameManager::Instance().i_CurrentLevel != k) return;
    if (auto* mover = boat ? boat->getComponent<PathMover>() : nullptr) mover->pause(0);
    else log::debug("boatmove: no path mover on the boat");
    for (int j = k; j >= kFirstStop; --j)
        if (!levelLocked(world(), j))
            if (Object* icon = at(locked, j - 2)) icon->setActive(false);
    // Level k has its button at index k - 2. At stop 4, entry 2 pulses, entries 2, 1 and 0 become
    // usable, and the level-1 button is added from its own index.
    if (Object* current = at(levels, k - 2))
        if (auto* pulse = current->getComponent<ScaleBtnEffect>()) pulse->setEnabled(true);
    for (int idx = k - 2; idx >= 0; --idx) enableButton(at(levels, idx));
    enableButton(at(levels, kAlwaysUsable));
}

void boatmove::playLevel(int level) {
    // A load once held blocks further starts. A refusal leaves load_ null, so a later press can
    // try again.
    if (load_) return;
    load_ = startMission(world(), level);
    if (load_) show(loading, true);
}

RR_REGISTER(boatmove, [](auto& c) {
    c.field("boat", &boatmove::boat);
    c.field("levels", &boatmove::levels);
    c.field("locked", &boatmove::locked);
    c.field("loading", &boatmove::loading);
    c.field("filling", &boatmove::filling);
    c.op("second", &boatmove::second);
    c.op("third", &boatmove::third);
    c.op("four", &boatmove::four);
    c.op("five", &boatmove::five);
    c.op("six", &boatmove::six);
    c.op("eight", &boatmove::eight);
    c.op("nine", &boatmove::nine);
    c.op("ten", &boatmove::ten);
    c.op("elaven", &boatmove::elaven);
    c.op("thirteen", &boatmove::thirteen);
    c.op("fiveteen", &boatmove::fiveteen);
    c.op("playLevel", &boatmove::playLevel);
});

}  // namespace rr::game
