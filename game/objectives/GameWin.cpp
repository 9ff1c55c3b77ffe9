/*
 * Turns the trigger volumes a vehicle enters into mission progress. onTriggerEnter looks for a row
 * in the checkpoints table by volume name and current mission, sets the row's flag and runs its
 * act. An act typically freezes bodies, removes a stop and hides the controls, then goes on to a
 * cut-scene, a fade or the finish. Cut-scenes return to play through hide1 or end in wait, which
 * confirms the finish. GameManager carries the shared state, above all `count`, which selects the
 * cut-scene, and `gamewin`.
 */
#include "game/objectives/GameWin.h"

#include <string>

#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/mission/screen_fade.h"
#include "game/objectives/objective_support.h"
#include "platform/audio/audio_system.h"
#include "platform/core/drawable.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/physics.h"
#include "platform/ui/fade.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

// A Minimap on the view itself is preferred over one on an object below it. A null view gives
// null.
Minimap* minimapOn(Object* view) {
    Minimap* m = view ? view->getComponent<Minimap>() : nullptr;
    if (!m && view) m = view->getComponentInChildren<Minimap>(true);
    if (!m) log::debug("checkpoints: no minimap view");
    return m;
}

void removeIconOf(Object* o) {
    if (auto* icon = o ? o->getComponent<MinimapIcon>() : nullptr) icon->removeIcon();
}

using G = GameWin;

// The stop-and-cut-scene row of missions 4, 7, 8 and 10.
template <int Stop>
void stopAndCutScene(G& g) {
    // hide1 later undoes the freeze and the hiding when the mission goes on, but the removed stop
    // stays gone. Which cut-scene plays depends on the mission and `count`, not on Stop.
    g.freezeBoth();
    g.removeStop(Stop);
    g.hide();
    g.animation();
}

// The stop-and-finish row of missions 5, 6 and 7.
template <int Stop>
void stopAndFinish(G& g) {
    g.freezeBoth();
    g.removeStop(Stop);
    g.hide();
    // Set at once, while the finish itself follows 0.2 seconds later.
    state().gamewin = true;
    g.finishAfter(0.2f);
}

void freezeTruckAndFade(G& g) {
    g.freezeTruck();
    g.fadeOut();
}

void freezeTruckAndFadeAfresh(G& g) {
    g.freezeTruck();
    // fadeIn resets the opacities only while FadeProcess is false, so later fades leave them at
    // their end values. Without this reset the next fade would start already finished.
    g.tranparancy = 0;
    g.tranparancy1 = 1;
    g.fadeOut();
}

}  // namespace

// The mission number is part of the match, since a volume name can recur: "Finish Line" has a row
// for mission 7 and one for mission 8. The number in a name is no guide, as "13complete" belongs
// to mission 12. Rows of one mission can share a flag: in mission 7 "Point7" and "Finish Line"
// both use check1, so on the same GameWin taking one closes the other.
const std::vector<GameWin::Checkpoint>& GameWin::checkpoints() {
    static const std::vector<Checkpoint> rows = {
        {"Point4", 4, false, &G::check, &stopAndCutScene<0>},
        {"Point41", 4, false, &G::check1, &stopAndCutScene<1>},
        {"Point42", 4, false, &G::check2, &stopAndCutScene<2>},
        {"Point5", 5, true, &G::check,
         [](G& g) {
             // Mission 5 runs as a chain: each of its first four points removes its own stop and
             // switches on the next, from stops 1 here to stops 4 at "Point53".
             g.removeStop(0);
             setActive(entry(g.chart, 0, "chart"), true);
             setActive(entry(g.stops, 1, "stops"), true);
         }},
        {"Point51", 5, true, &G::check1,
         [](G& g) {
             g.removeStop(1);
             // The sign is moved while switched off, so it is already in its new place when
             // "Point52" shows it again.
             if (Object* sign = entry(g.chart, 0, "chart")) {
                 sign->setActive(false);
                 sign->transform().setLocalPosition({0.136f, 0, -0.0349f});
                 sign->transform().setLocalEulerAngles({90, 0, 0});
             }
             setActive(entry(g.chart, 1, "chart"), true);
             setActive(entry(g.stops, 2, "stops"), true);
         }},
        {"Point52", 5, true, &G::check2,
         [](G& g) {
             g.removeStop(2);
             setActive(entry(g.chart, 0, "chart"), true);
             setActive(entry(g.stops, 3, "stops"), true);
         }},
        {"Point53", 5, true, &G::check3,
         [](G& g) {
             g.removeStop(3);
             setActive(entry(g.chart, 0, "chart"), false);
             setActive(entry(g.chart, 2, "chart"), true);
             if (Object* o = entry(g.obje, 2, "obje")) g.world().destroy(o);
             g.freeze();
             // From here play passes from this vehicle to `man`: the minimap follows him, the lift
             // control goes, and he is placed before he is switched on further down.
             if (Minimap* m = minimapOn(g.map.get())) m->setTarget(g.man.get());
             setScale(g.liftcontrol.get(), 0);
             if (Object* man = g.man.get()) {
                 man->transform().setLocalPosition({-340.95f, 3.45f, 480.25f});
                 man->transform().setLocalEulerAngles({0, 180, 0});
             }
             setActive(entry(g.obje, 0, "obje"), false);
             setActive(entry(g.obje, 1, "obje"), true);
             setActive(entry(g.camers, 0, "camers"), false);
             setActive(entry(g.camers, 1, "camers"), true);
             setActive(entry(g.obje, 3, "obje"), false);
             setActive(entry(g.stops, 4, "stops"), true);
             setActive(g.man.get(), true);
             // Comes after the second camera and the man are on. The act keeps running after its
             // own object is switched off, so `count` is still set.
             g.object().setActive(false);
             state().count = 2;
         }},
        {"Point54", 5, false, &G::check4, &stopAndFinish<3>},
        {"Point6", 6, false, &G::check, &stopAndFinish<4>},
        {"Point7", 7, false, &G::check1, &stopAndCutScene<5>},
        {"Point71", 7, false, &G::check, &stopAndFinish<6>},
        {"Point8", 8, false, &G::check2, &stopAndCutScene<7>},
        {"Point10", 10, false, &G::check1, &stopAndCutScene<8>},
        {"Point101", 10, false, &G::check2, &stopAndCutScene<9>},
        {"11complete", 11, false, &G::check,
         [](G& g) {
             g.freeze();
             g.hide();
             state().gamewin = true;
             g.fadeOut();
         }},
        {"12complete", 12, false, &G::check3,
         [](G& g) {
             // The first half of mission 12. `gamewin` is left alone; if FadeProcess is still
             // false, fadeIn then shows chart 1 and switches this object off. "13complete" ends
             // the mission.
             g.freeze();
             removeIconOf(entry(g.chart, 0, "chart"));
             removeIconOf(entry(g.chart, 7, "chart"));
             g.hide();
             g.fadeOut();
         }},
        {"13complete", 12, false, &G::check,
         [](G& g) {
             g.hide();
             g.freeze();
             state().gamewin = true;
             g.wait();
         }},
        {"Collider6", 6, false, &G::check2, &freezeTruckAndFadeAfresh},
        {"Finish Line", 7, false, &G::check1,
         [](G& g) {
             // The six seconds leave time for the effect and the spin that finishLine starts. The
             // vehicle is not frozen here, as a kinematic body would not turn.
             g.finishLine();
             g.finishAfter(6);
         }},
        {"Collider72", 7, false, &G::check2,
         [](G& g) {
             // Hides less than hide() does: control sets 0 to 3 and the pause button go, while the
             // timer's display and the minimap are left as they are.
             g.freezeTruck();
             setActive(state().go_Level7.get(), false);
             for (int k = 0; k < 4; ++k) setScale(entry(g.controls, k, "controls"), 0);
             if (Object* pause = g.find("PauseBtn")) {
                 setRenderersEnabled(*pause, false);
                 if (auto* button = pause->getComponent<Button>()) button->setControlEnabled(false);
             }
             g.finishAfter(0.5f);
         }},
        {"Collider4", 7, false, &G::check, &freezeTruckAndFade},
        {"Collider1", 8, false, &G::check1, &freezeTruckAndFade},
        {"Finish Line", 8, false, &G::check2,
         [](G& g) {
             g.finishLine();
             g.finishAfter(6);
         }},
        {"Collider4", 8, false, &G::check3, &freezeTruckAndFadeAfresh},
        {"Collider8", 8, false, &G::check4, &freezeTruckAndFadeAfresh},
    };
    return rows;
}

// Makes all checkpoints available again, whatever values the scene data gave the flags.
void GameWin::start() {
    check = check1 = check2 = check3 = check4 = false;
}

void GameWin::onTriggerEnter(Collider& other) {
    GameManager& gm = state();
    // Done before the tag test, so contact with any trigger clears it, not just a checkpoint.
    gm.b_IsDialogOpened = false;
    if (!other.compareTag("MissionCollider")) return;
    // A mission already lost (time-over or game-over dialog on its way) takes no checkpoint, so
    // it never shows the completion dialog as well.
    if (missionLost()) return;
    const std::string& volume = other.object().name();
    for (const Checkpoint& row : checkpoints()) {
        if (volume != row.volume || gm.i_CurrentLevel != row.mission) continue;
        // With `down` false the flag stays unset, so entering the volume again later can still
        // count.
        if (row.needsDown && (!gm.down || this->*row.flag)) return;
        if (this->*row.flag) continue;
        // Set before the act runs, so entering the same volume again cannot run the act twice.
        this->*row.flag = true;
        events::emit("checkpoint", volume);
        row.act(*this);
        return;
    }
}

// ---- the steps ----

void GameWin::freeze() { setKinematic(&object(), true); }

// Entry 4 of `controls` is used for its rigid body, not as an on-screen set. hide1 releases the
// same two bodies.
void GameWin::freezeBoth() {
    freeze();
    setKinematic(entry(controls, 4, "controls"), true);
}

void GameWin::freezeTruck() { setKinematic(find("Model_Truck"), true); }

void GameWin::removeStop(int k) {
    if (Object* stop = entry(stops, k, "stops")) world().destroy(stop);
}

// Schedules by operation name, so "wait" must match the name registered at the end of the file.
void GameWin::finishAfter(float seconds) { invoke("wait", seconds); }

void GameWin::finishLine() {
    hide();
    // For the vehicle that crosses a finish line, stops 0 is the effect to show and sound, not a
    // stop to remove.
    if (Object* effect = entry(stops, 0, "stops")) {
        effect->setActive(true);
        playSound(effect);
    }
    state().gamewin = true;
    // Lifts the camera by 3 in its parent's frame, for example from y 5 to 8.
    if (Object* cam = carcamer.get()) {
        Vec3 p = cam->transform().localPosition();
        cam->transform().setLocalPosition({p.x, p.y + 3, p.z});
    }
    if (Rigidbody* body = bodyOf(&object())) body->setAngularVelocity({0, 0, 2});
}

// hide1 is the counterpart and must restore whatever is hidden here. Set 6 is touched only when
// `i` is 2, and comes back at scale 1.5 where set 0 comes back at 1.
void GameWin::hide() {
    GameManager& gm = state();
    gm.b_IsTimeEnable = false;
    setScale(entry(controls, 0, "controls"), 0);
    if (gm.i == 2) setScale(entry(controls, 6, "controls"), 0);
    setActive(map.get(), false);
    showTimerAndPauseButton(world(), false);
}

void GameWin::animation() {
    setAudioPaused(world(), true);
    GameManager& gm = state();
    auto show = [&](int k) { setActive(entry(anima, k, "anima"), true); };
    // Mission and `count` form one key: mission 4 with count 2 gives 42, mission 10 with count 1
    // gives 101. This stays unambiguous only while count is a single digit.
    switch (gm.i_CurrentLevel * 10 + gm.count) {
        case 41:
            // No follow-up is scheduled in this case: it puts up controls 1 and 2, and
            // AnimationBtn takes set 2 away again.
            setActive(entry(controls, 1, "controls"), true);
            setScale(entry(controls, 2, "controls"), 1);
            break;
        case 42:
        case 72:
            show(0);
            // A scene in mid-mission: hide1 resumes play when it is over. The cases that set
            // `gamewin` are final scenes and go to wait instead.
            invoke("hide1", kCutScene);
            break;
        case 43:
        case 81:
            show(1);
            gm.gamewin = true;
            finishAfter(kCutScene);
            break;
        case 101:
            show(2);
            invoke("hide1", kCutScene);
            break;
        case 102:
            show(3);
            gm.gamewin = true;
            finishAfter(kCutScene);
            break;
        default:
            break;
    }
}

void GameWin::hide1() {
    GameManager& gm = state();
    const int level = gm.i_CurrentLevel;
    // Moving count from 2 to 3 makes the next animation() in mission 4 pick case 43, the final
    // scene. Mission 7 goes on to stops 6, the one "Point71" removes as it finishes.
    if ((level == 4 || level == 7) && gm.count == 2) {
        setAudioPaused(world(), false);
        gm.count = 3;
        setActive(entry(anima, 0, "anima"), false);
        setActive(entry(stops, level == 4 ? 2 : 6, "stops"), true);
    } else if (level == 10 && gm.count == 1) {
        setAudioPaused(world(), false);
        gm.count = 2;
        // The second leg starts from a new place. The move happens while the body is still
        // kinematic from stopAndCutScene, and count 2 leads to case 102 at the next stop.
        transform().setLocalPosition({69.75f, 1.6f, 75.4f});
        transform().setLocalEulerAngles({0, 180, 0});
        setActive(entry(anima, 2, "anima"), false);
        setActive(entry(stops, 9, "stops"), true);
    }
    gm.b_IsTimeEnable = true;
    setScale(entry(controls, 0, "controls"), 1);
    if (gm.i == 2) setScale(entry(controls, 6, "controls"), 1.5f);
    setAudioPaused(world(), false);
    setActive(map.get(), true);
    showTimerAndPauseButton(world(), true);
    // The bodies are released last, once any move is done and the controls are back.
    setKinematic(entry(controls, 4, "controls"), false);
    setKinematic(&object(), false);
}

void GameWin::AnimationBtn() {
    setScale(entry(controls, 2, "controls"), 0);
    setActive(entry(controls, 3, "controls"), true);
    setActive(entry(controls, 5, "controls"), true);
}

void GameWin::ok() { invoke("wait", 1); }

void GameWin::wait() { confirmFinish(*this); }

void GameWin::fadeOut() {
    // From opacity 0 a step of 0.5 needs two steps, 0.5 and 1, so with the waits and the hold the
    // switch comes after about 0.3 game seconds. Changes to stops and cameras belong in this
    // callback, where the black image covers them.
    fadeToBlack(*this, fadeImg, tranparancy, {.step = 0.5f, .wait = 0.05f, .hold = 0.2f}, true, [this] {
        GameManager& gm = state();
        switch (gm.i_CurrentLevel) {
            case 1:
            case 10: removeStop(0); break;
            case 2:
            case 11:
                if (gm.count != 1) setActive(entry(camers, 4, "camers"), true);
                break;
            case 5: setActive(entry(stops, 2, "stops"), true); break;
            case 14: setActive(entry(stops, 3, "stops"), true); break;
            default: break;
        }
        fadeIn();
    });
}

void GameWin::fadeIn() {
    startFade(*this, {.image = fadeImg,
                      .opacity = &tranparancy1,
                      .step = 0.5f,
                      .wait = 0.05f,
                      .direction = FadeDirection::ToClear,
                      .atEnd =
                          [this] {
                              GameManager& gm = state();
                              // The hand-over below happens only at the first fade completed while
                              // FadeProcess is false; later fades just hide the image.
                              if (!gm.FadeProcess) {
                                  const int level = gm.i_CurrentLevel;
                                  // Index into `chart` of the object to show next, or -1 for none,
                                  // which also leaves this object active. Mission 12 gives 1;
                                  // mission 2 gives 2, but only with count 1.
                                  int sign = -1;
                                  if (level == 1) sign = 0;
                                  else if (level == 10 && check) {
                                      check = false;
                                      sign = 0;
                                  } else if (level == 3 || level == 12) sign = 1;
                                  else if (level == 5 || level == 14) sign = 0;
                                  else if ((level == 2 || level == 11) && gm.count == 1) sign = 2;
                                  if (sign >= 0) {
                                      setActive(entry(chart, sign, "chart"), true);
                                      object().setActive(false);
                                      // fadeToBlack paused the audio at each step, so it is
                                      // resumed here as the next object takes over.
                                      setAudioPaused(world(), false);
                                  }
                                  gm.FadeProcess = true;
                                  tranparancy = 0;
                                  tranparancy1 = 1;
                              }
                              setActive(fadeImg.get(), false);
                              // With count at 2 the fade leads to the finish, one second later
                              // through ok and wait.
                              if (gm.count == 2) ok();
                          }});
}

// "wait" and "hide1" are also the strings given to invoke above, so renaming either operation
// means changing both places.
RR_REGISTER(GameWin, [](auto& c) {
    c.field("tranparancy", &G::tranparancy);
    c.field("tranparancy1", &G::tranparancy1);
    c.field("fadeImg", &G::fadeImg);
    c.field("controls", &G::controls);
    c.field("map", &G::map);
    c.field("timer", &G::timer);
    c.field("bar", &G::bar);
    c.field("man", &G::man);
    c.field("carcamer", &G::carcamer);
    c.field("liftcontrol", &G::liftcontrol);
    c.field("stops", &G::stops);
    c.field("check", &G::check);
    c.field("check1", &G::check1);
    c.field("check2", &G::check2);
    c.field("check3", &G::check3);
    c.field("check4", &G::check4);
    c.field("anima", &G::anima);
    c.field("chart", &G::chart);
    c.field("camers", &G::camers);
    c.field("liftercontrol", &G::liftercontrol);
    c.field("obje", &G::obje);
    c.op("hide", &G::hide);
    c.op("animation", &G::animation);
    c.op("hide1", &G::hide1);
    c.op("AnimationBtn", &G::AnimationBtn);
    c.op("ok", &G::ok);
    c.op("wait", &G::wait);
    c.op("fadeOut", &G::fadeOut);
    c.op("fadeIn", &G::fadeIn);
});

}  // namespace rr::game
