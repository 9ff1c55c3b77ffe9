/*
 * Turns a vessel's approach into a finished mission. update() measures the distance each frame
 * and, on the first frame inside the level's radius, stops the vessels, records the win and starts
 * a chain in which each step starts the next: fade to black, ship controls, fade to clear, half a
 * second's wait, finish. `check` keeps that chain from starting twice.
 */
#include "game/objectives/echeckingdistanc.h"

#include "game/mission/GameController.h"
#include "game/mission/controlshide.h"
#include "game/mission/screen_fade.h"
#include "game/objectives/objective_support.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr::game {

float echeckingdistanc::radiusFor(int mission) {
    switch (mission) {
        case 1: return 30;
        case 6: return 45;
        case 9: return 55;
        default: return 0;
    }
}

void echeckingdistanc::update() {
    Object* vessel = player.get();
    if (!vessel) return;
    zDist = distance(vessel->transform().position(), transform().position());
    y_euler = vessel->transform().eulerAngles().y - transform().eulerAngles().y;
    GameManager& gm = state();
    const float radius = radiusFor(gm.i_CurrentLevel);
    // Radius 0 has to be refused on its own, since a vessel exactly on the point (distance 0)
    // would pass the distance test. The edge counts as inside: on level 6, 45 arrives and 45.1
    // does not.
    if (check || radius <= 0 || zDist > radius) return;
    check = true;
    setKinematic(vessel, true);
    setKinematic(entry(ship, 0, "ship"), true);
    // Raised before the fade starts: missionLost() is false from here on, and the delayed failure
    // steps that test gamewin back out.
    gm.gamewin = true;
    gm.timer += 5;
    events::emit("arrived", object().name());
    fadeOut();
}

void echeckingdistanc::fadeOut() {
    // The game audio goes on under this fade.
    fadeToBlack(*this, fadeImg, tranparancy, {.step = 0.1f, .wait = 0.15f, .hold = 1}, false, [this] {
        Object* gamePlay = find("GamePlay");
        if (auto* c = gamePlay ? gamePlay->getComponent<controlshide>() : nullptr) c->shipcontrols();
        fadeIn();
    });
}

void echeckingdistanc::fadeIn() {
    fadeToClear(*this, fadeImg, tranparancy, tranparancy1, {.step = 0.1f, .wait = 0.1f},
                [this] { invoke("wait", 0.5f); });
}

void echeckingdistanc::wait() { confirmFinish(*this); }

RR_REGISTER(echeckingdistanc, [](auto& c) {
    using E = echeckingdistanc;
    c.field("xDist", &E::xDist);
    c.field("zDist", &E::zDist);
    c.field("y_euler", &E::y_euler);
    c.field("X_euler", &E::X_euler);
    c.field("player", &E::player);
    c.field("ship", &E::ship);
    c.field("tranparancy", &E::tranparancy);
    c.field("tranparancy1", &E::tranparancy1);
    c.field("fadeImg", &E::fadeImg);
    c.field("check", &E::check);
    c.op("fadeOut", &E::fadeOut);
    c.op("fadeIn", &E::fadeIn);
    c.op("wait", &E::wait);
});

}  // namespace rr::game
