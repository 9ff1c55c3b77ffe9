/*
 * Lowers the enemy ships' health, plays out their sinking and settles the sea battle as won or
 * lost. ist() and second() schedule wait() and wait1(), which take away a ship's objects and then
 * call winCheck(). That check reads GameManager's `enemy` and acts when it is exactly 2; none of
 * these methods raise it, so it has to be up to date before the delayed call runs. The player's
 * loss goes through gameover(), which gives way to a win already recorded.
 */
#include "game/machines/ships.h"

#include "game/mission/GameController.h"
#include "game/mission/controlshide.h"
#include "game/mission/mission_interface.h"
#include "game/mission/object_steps.h"
#include "game/shooting/sea_battle.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr::game {

namespace {

bool seaBattleMission() {
    int level = GameManager::Instance().i_CurrentLevel;
    return level == 7 || level == 10;
}

}  // namespace

float shiphealth::health() const { return bar ? bar->fillAmount() : 0.f; }

void shiphealth::damagehealth() {
    UiImage* b = bar.get();
    if (!b) {
        log::debug("ships: ", object().name(), " has no health bar");
        return;
    }
    // At 0.4 a hit, a full bar goes 1, 0.6, 0.2, and the third hit uses up the rest. After that
    // the test fails and further hits change nothing.
    if (b->fillAmount() > 0) b->setFillAmount(b->fillAmount() - kHitDamage);
}

void shiphealth::ok() { setActive(entry(fires, 0, "fire effect"), true); }
void shiphealth::ok1() { setActive(entry(fires, 1, "fire effect"), true); }

void shiphealth::wait() {
    // Missions other than 7 and 10 skip the sinking itself but still reach winCheck().
    if (seaBattleMission()) {
        setActive(one.get(), false);
        setActive(entry(fires, 0, "fire effect"), true);
        if (Object* wreck = entry(arr, 0, "sinking object")) world().destroy(wreck);
        events::emit("ship sunk", one ? one->name() : object().name());
    }
    winCheck();
}

void shiphealth::wait1() {
    if (seaBattleMission()) {
        setActive(two.get(), false);
        if (Object* wreck = entry(arr, 1, "sinking object")) world().destroy(wreck);
        events::emit("ship sunk", two ? two->name() : object().name());
    }
    winCheck();
}

void shiphealth::winCheck() {
    GameManager& gm = GameManager::Instance();
    if (gm.enemy != 2) return;
    setActive(enemybar.get(), false);
    // A side-stage battle returns here before `gamewin` is set, so the mission around it stays
    // open.
    if (station) {
        if (auto* stage = station->getComponent<seabattle>()) stage->shipsSunk();
        else log::debug("ships: ", station->path(), " is no sea battle station");
        return;
    }
    // Set before the lookup, so the win stands even when "GamePlay" or its component is missing.
    // gameover() tests it too, so a loss cannot follow.
    gm.gamewin = true;
    Object* gamePlay = find("GamePlay");
    auto* handover = gamePlay ? gamePlay->getComponent<controlshide>() : nullptr;
    if (!handover) {
        log::debug("ships: no controlshide on \"GamePlay\"");
        return;
    }
    handover->shipcontrols();
    handover->wait();
}

void shiphealth::gameover() {
    GameManager& gm = GameManager::Instance();
    if (gm.gamewin || gm.pause || gm.time) return;
    // One failure: a second call while the dialog is on its way would bring in a second one.
    if (gm.gameover) return;
    gm.popcheck = 1;
    gm.gameover = true;
    setActive(playerbar.get(), false);
    showTimerAndPauseButton(world(), false);
    // `gm.i` tells which controls are in use: at 1 the ship's four are scaled to zero, otherwise
    // the cannon's set is switched off.
    if (gm.i == 1) {
        for (size_t k = 0; k < 4; ++k)
            if (Object* set = entry(controls, k, "ship control")) set->transform().setLocalScale({0, 0, 0});
    } else {
        setActive(toop.get(), false);
    }
    if (GameController* controller = gamePlayController(*this)) controller->ShowGameOverDialog();
}

void shipconrols::start() {
    if (Slider* s = slid.get()) s->setValue(kStart);
    else log::debug("ships: no throttle slider");
}

void shipconrols::update() {
    // The throttle is read by whatever moves the ship; this behaviour only keeps it in range.
    if (Slider* s = slid.get()) (void)s->value();
}

// Pulls the throttle back to the nearer limit: 0.05 becomes 0.1, 0.9 becomes 0.75, and 0.35 is
// left alone. The limits apply when this op runs; update() writes nothing.
void shipconrols::Forwad() {
    Slider* s = slid.get();
    if (!s) return;
    if (s->value() <= kLowest) s->setValue(kLowest);
    if (s->value() >= kHighest) s->setValue(kHighest);
}

void boas::update() {
    Object* p = part.get();
    if (!p) return;
    // Switching on and off within one update leaves the part inactive afterwards, whatever state
    // it was in before.
    p->setActive(true);
    p->setActive(false);
}

// ist() and second() reach wait() and wait1() by these names, so renaming an op means changing the
// invoke() string as well.
RR_REGISTER(shiphealth, [](auto& c) {
    c.field("bar", &shiphealth::bar);
    c.field("truck", &shiphealth::truck);
    c.field("playerbar", &shiphealth::playerbar);
    c.field("toop", &shiphealth::toop);
    c.field("enemybar", &shiphealth::enemybar);
    c.field("controls", &shiphealth::controls);
    c.field("one", &shiphealth::one);
    c.field("two", &shiphealth::two);
    c.field("arr", &shiphealth::arr);
    c.field("fires", &shiphealth::fires);
    c.field("check", &shiphealth::check);
    c.field("station", &shiphealth::station);
    c.op("damagehealth", &shiphealth::damagehealth);
    c.op("damagehealth1", &shiphealth::damagehealth1);
    c.op("ok", &shiphealth::ok);
    c.op("ok1", &shiphealth::ok1);
    c.op("ist", &shiphealth::ist);
    c.op("second", &shiphealth::second);
    c.op("wait", &shiphealth::wait);
    c.op("wait1", &shiphealth::wait1);
    c.op("gameover", &shiphealth::gameover);
});

RR_REGISTER(shipconrols, [](auto& c) {
    c.field("slid", &shipconrols::slid);
    c.field("car", &shipconrols::car);
    c.field("car1", &shipconrols::car1);
    c.field("forwad", &shipconrols::forwad);
    c.op("Forwad", &shipconrols::Forwad);
});

RR_REGISTER(boas, [](auto& c) {
    c.field("part", &boas::part);
    c.field("car", &boas::car);
});

}  // namespace rr::game
