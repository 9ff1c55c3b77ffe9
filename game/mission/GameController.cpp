/*
 * Runs a mission from its setup to its outcome dialog. On start it resets the shared GameManager,
 * places the vehicles and collects the scene's groups and cameras; OnStartLevel then opens the
 * controls and arms the countdown, and update watches for the time-out, a confirmed finish and the
 * back key. Dialogs slide in by tweens that name an operation to run on arrival, and that
 * operation freezes the clock and the audio. The buttons that leave a mission reset the shared
 * flags before loading a scene, since GameManager lives outside this object.
 */
#include "game/mission/GameController.h"

#include <optional>
#include <string>

#include "game/ads/AdsManager.h"
#include "game/ads/RateUs.h"
#include "game/menus/back_key.h"
#include "game/mission/mission_interface.h"
#include "game/state/AppConstants.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/drawable.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/system/app_control.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/stored_settings.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace rr::game {

// Static, so both values outlive the controller and a scene load; ReplayBtnUp clears the two by
// hand, NextBtnActive the first.
bool GameController::gameover = false;
bool GameController::levelcomplet = false;

namespace {

GameManager& state() { return GameManager::Instance(); }

// Free mode replays a mission without the countdown.
bool freeMode() { return state().i_GameMode == 2; }

// Without an ads manager the request is dropped and the mission flow goes on.
void requestAd(adLocation where) {
    if (auto* ads = AdsManager::Instance()) ads->showAd(where);
}

void setActive(Object* o, bool active, std::string_view what) {
    if (o) o->setActive(active);
    else log::debug("mission: no ", what, " to switch ", active ? "on" : "off");
}
void setActive(const Ref<Object>& o, bool active, std::string_view what) { setActive(o.get(), active, what); }

// Both values are relative to the object's parent, so the same numbers give another world position
// under another parent.
void place(Object* o, Vec3 localPosition, Vec3 localEuler) {
    if (!o) return;
    o->transform().setLocalPosition(localPosition);
    o->transform().setLocalEulerAngles(localEuler);
}

void setKinematic(Object* o, bool kinematic, std::string_view what) {
    // A missing object and an object without a rigid body end in the same log line, so callers may
    // pass the result of find directly.
    Rigidbody* body = o ? o->getComponent<Rigidbody>() : nullptr;
    if (body) body->setKinematic(kinematic);
    else log::debug("mission: no rigid body on ", what);
}

// The guidance arrows are reached by their class name, so the mission flow works with or without
// them.
Component* componentOfClass(const Object& o, std::string_view className) {
    // An unregistered class name is an ordinary case here and gives null, just as an object
    // without the component does.
    const ComponentClass* cls = Registry::instance().find(className);
    if (!cls) return nullptr;
    for (const auto& c : o.components())
        if (!c->destroyed() && c->componentClass().isA(*cls)) return c.get();
    return nullptr;
}

// Countdown start, by mission: control sets shown (bits 0..4), minimap, seconds, mission group.
struct CountdownRow {
    // Bit n stands for control set n. Mission 5 has 1 << 2 | 1 << 3 = 12, so sets 2 and 3 are
    // shown.
    unsigned sets;
    bool minimap;
    float seconds;
    // Not always the mission's own number: missions 9, 11 and 12 reuse groups 1, 2 and 3.
    int group;
};
constexpr CountdownRow kCountdown[17] = {
    {1u << 0, false, 180, 1},  {1u << 0, false, 130, 2},          {1u << 1, false, 130, 3},
    {1u << 2, true, 940, 4},   {1u << 2 | 1u << 3, true, 210, 5}, {1u << 2, true, 180, 6},
    {1u << 1, false, 500, 7},  {1u << 2, true, 600, 8},           {1u << 0, false, 160, 1},
    {1u << 2, true, 300, 10},  {0, false, 260, 2},                {0, false, 155, 3},
    {0, false, 320, 13},       {0, false, 130, 14},               {0, false, 50, 15},
    {0, false, 55, 16},        {0, false, 60, 17},
};
// Mission 9 reads kCountdown[8]: set 0, no minimap, 160 seconds, group 1. Outside 1..17 the result
// is null, which the caller has to test.
const CountdownRow* countdownRow(int level) { return level >= 1 && level <= 17 ? &kCountdown[level - 1] : nullptr; }

// Completion cut-scenes: the camera switched on (0 none), whether the clock is set to 1 at once,
// the animated object and the wait.
struct CutScene {
    int camera;
    // When false, as in the rows of missions 4 and 5, ShowAnimation leaves the time scale alone
    // and DialogTimer sets it after the wait.
    bool clockAtOnce;
    const char* animation;
    float wait;
};
constexpr const char* kIceCream = "Ice cream Cycle With Baby";
constexpr const char* kMilk = "Milk Animation";

// By mission 1..10; mission 8's row is for a stage other than its three.
constexpr CutScene kCutScenes[10] = {
    {1, true, kIceCream, 4},  {2, true, kIceCream, 4}, {3, true, kIceCream, 4}, {4, false, kIceCream, 4},
    {5, false, kIceCream, 4}, {6, true, kIceCream, 4}, {2, true, kIceCream, 4}, {0, false, nullptr, 4},
    {6, true, kMilk, 6.5f},   {5, true, kMilk, 6.5f},
};
// Mission 8 has a cut-scene at each of its stages 1..3.
constexpr CutScene kMission8Stages[3] = {{6, true, kIceCream, 4}, {4, true, kIceCream, 4}, {3, true, kIceCream, 4}};

std::optional<CutScene> cutScene(int level, int stage) {
    if (level < 1 || level > 10) return std::nullopt;
    // Mission 8 at stage 2 takes kMission8Stages[1], camera 4. At a stage outside 1..3 it falls
    // through to its row in kCutScenes, which has neither camera nor animation but still the wait
    // of 4.
    if (level == 8 && stage >= 1 && stage <= 3) return kMission8Stages[stage - 1];
    return kCutScenes[level - 1];
}

// The completion dialog of a mission: the last mission of the campaign completes the game.
const char* completionDialog(int level) { return level == 10 ? "GameCompleteDialog" : "LevelCompleteDialog"; }

// Tweens one of the mission world's dialogs; a missing one is only noted.
void moveDialog(const Behaviour& by, const char* name, TweenParams params) {
    // Without the dialog no tween starts, so the operation named in onComplete does not run
    // either.
    if (Object* dialog = by.find(name)) by.world().tweens().moveTo(*dialog, std::move(params));
    else log::debug("mission: no \"", name, "\"");
}

// What leaving the mission (next, replay, menu) resets, with the audio paused and the clock at 1.
void leaveMission(GameManager& gm, World& world, Clock& clock) {
    // The audio stays paused through the scene change; the next mission's start turns it on again.
    setAudioPaused(world, true);
    gm.i = 1;
    gm.a = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.FadeProcess = false;
    gm.b_IsTimeEnable = false;
    // The clock may stand at 0 from a pause or an arrived dialog, and the next scene would then
    // begin frozen.
    clock.setTimeScale(1);
}

}  // namespace

GameController::GameController() = default;

Object* GameController::arrayEntry(const std::vector<Ref<Object>>& items, int index, const char* what) const {
    // A negative index, one past the end and an empty reference all give null, so callers need no
    // range check of their own.
    Object* o = index >= 0 && index < static_cast<int>(items.size()) ? items[index].get() : nullptr;
    if (!o) log::debug("mission: ", what, "[", index, "] is not set");
    return o;
}

// The game:: prefix is needed: inside the class the plain name finds this member, which hides the
// free function.
void GameController::scaleControlSet(int n, float scale) const { game::scaleControlSet(controlSet(n), scale); }

void GameController::showMap(bool shown) const { setActive(map, shown, "minimap view"); }

// ---------------------------------------------------------------------------------------------
// Mission start

void GameController::start() {
    // The manager is shared and still holds the values of the mission played before, so each one
    // this mission relies on is set again here.
    GameManager& gm = state();
    gm.Gera = 0;
    gm.firsttimead = true;
    gm.playerhealth = 1.0f;
    gm.shootcheck = false;
    gm.shoot = 15;
    gm.enemy = 0;
    gm.down = false;
    gm.blink = false;
    setAudioPaused(world(), false);
    gm.firsttimetag = true;
    gm.up = false;
    gm.falling = false;
    gm.barfilling = 1.0f;
    gm.rings_collected = 0;
    gm.popcheck = 0;
    gm.cars = 0;
    gm.count = 1;
    gm.lives = 3;
    gm.check1 = 0;
    // Lets the first dialog to arrive in this mission freeze the game; arrive sets it and ignores
    // later arrivals.
    adscheck = false;
    // The stage within the mission. Mission 8 counts it from 1 to 3 and picks its cut-scene by it.
    gm.i = 1;
    gm.indicate = 1;
    guiWidth = static_cast<float>(app::resolution().width);

    const int level = gm.i_CurrentLevel;
    // Missions 1 and 9 are left out because their case below sets the flag to true.
    if (level != 1 && level != 9) gm.reverse = false;

    // Missions above 10 match no case, so no vehicle is switched on or placed for them here.
    switch (level) {
        case 1:
        case 9:
            scaleControlSet(4, 0);
            gm.reverse = true;
            setActive(car(1), true, "vehicle 1");
            setActive(car(0), true, "vehicle 0");
            place(car(0), {397, 12.63405f, 47.96f}, {0, 0, 0});
            break;
        case 2:
            scaleControlSet(4, 0);
            setActive(car(2), true, "vehicle 2");
            setActive(car(3), true, "vehicle 3");
            place(car(0), {-714.5f, 12.63405f, 32.425f}, {0, 0, 0});
            setActive(car(0), true, "vehicle 0");
            break;
        case 3:
            setActive(car(4), true, "vehicle 4");
            break;
        case 4:
            vehicle::setUseSteeringWheel(false);
            setActive(cam, true, "cam");
            setActive(car(5), true, "vehicle 5");
            place(car(5), {69.75f, 1.6f, 75.4f}, {0, 180, 0});
            break;
        case 5:
            vehicle::setUseSteeringWheel(false);
            setActive(cam1, true, "cam1");
            // Mission 5 uses vehicle 6, so the minimap has to follow that one; the other cases
            // leave its target as it is.
            if (Minimap* view = map ? map->getComponent<Minimap>() : nullptr) view->setTarget(car(6));
            else log::debug("mission: no minimap on `map`");
            setActive(car(6), true, "vehicle 6");
            break;
        case 6:
            vehicle::setUseSteeringWheel(false);
            setActive(cam, true, "cam");
            setActive(thing(0), false, "prop 0");
            setActive(thing(1), true, "prop 1");
            setActive(car(5), true, "vehicle 5");
            place(car(5), {-302.45f, 3.42f, 434.4f}, {0, 90, 0});
            break;
        case 7:
            vehicle::setUseSteeringWheel(false);
            scaleControlSet(4, 0);
            place(car(4), {801.5f, 92, 840.7f}, {-90, 0, -90});
            setActive(car(4), true, "vehicle 4");
            break;
        case 8:
            setActive(cam, true, "cam");
            vehicle::setUseSteeringWheel(false);
            setActive(car(5), true, "vehicle 5");
            place(car(5), {781.2f, 81.9f, 839.57f}, {0, 180, 0});
            break;
        // Same vehicle, position and heading as mission 6, without the change of props.
        case 10:
            vehicle::setUseSteeringWheel(false);
            setActive(cam, true, "cam");
            setActive(car(5), true, "vehicle 5");
            place(car(5), {-302.45f, 3.42f, 434.4f}, {0, 90, 0});
            break;
        default:
            break;
    }

    gm.b_IsDialogOpened = false;
    gm.b_GearBoxFlag1 = false;
    gm.b_GearBoxFlag2 = false;
    gm.b_HeadLightStatus = false;
    gm.i_AcceleratorValue = 0;
    gm.b_IsGameOver = false;

    // Has to come first: SetLevels switches the groups and cameras off through the references
    // found here.
    GetLevels();
    SetLevels();

    // The briefing covers the screen: the countdown, the pause button and the driving canvas
    // come with the countdown's start, so nothing can be paused or driven under the briefing.
    showTimerAndPauseButton(world(), false);
    showVehicleCanvas(world(), false);

    // Arms the once-only part of OnStartLevel.
    start_ = false;
    // Steps of 0.03 seconds make about 33 physics steps per second of game time.
    clock().setFixedDeltaTime(0.03f);
    requestAd(adLocation::GamePlay);
}

void GameController::GetLevels() {
    GameManager& gm = state();
    gm.charCamera = find("M_Camera");
    // Looks up "Level1" to "Level17". A name that is not found leaves an empty reference, which
    // setActive later only logs.
    for (int n = 1; n <= 17; ++n) gm.levelGroup(n) = find("Level" + std::to_string(n));
    gm.go_SpeedText = find("BusSpeed");
    gm.go_Mission = find("CurrentMission");
    gm.go_MissionImage = find("BgMission");
    gm.go_MainCamera = find("VehicleMainCamera");
    // The same numbers are used by CutScene::camera, so a row with camera 6 means "CameraLevel6".
    for (int n = 1; n <= 7; ++n) gm.levelCamera(n) = find("CameraLevel" + std::to_string(n));
    gm.go_SpriteCamera = find("SpriteCamera");
    gm.go_Timer = find("TimerBg");
}

void GameController::SetLevels() {
    GameManager& gm = state();
    // All groups go off here; OnStartLevel later switches on the one named in the mission's
    // countdown row.
    for (int n = 1; n <= 17; ++n) setActive(gm.levelGroup(n), false, "mission group");
    for (int n = 1; n <= 7; ++n) setActive(gm.levelCamera(n), false, "cut-scene camera");
}

void GameController::checking() {
    GameManager& gm = state();
    // Only game mode 1 starts the mission from here. Any other mode just loses the timer
    // background and leaves the start to okbtn.
    if (gm.i_GameMode != 1) {
        setActive(gm.go_Timer, false, "timer background");
        return;
    }
    // No longer kinematic, the body is moved by the physics again.
    setKinematic(position.get(), false, "`position`");
    start_ = false;
    OnStartLevel();
}

void GameController::okbtn() {
    GameManager& gm = state();
    // Shows the props or the marker that belong to the mission. Missions 3, 7 and those above 10
    // have none here and go to the default.
    switch (gm.i_CurrentLevel) {
        case 1:
        case 9:
            setActive(thing(4), true, "prop 4");
            setActive(thing(5), true, "prop 5");
            break;
        case 2:
            setActive(thing(2), true, "prop 2");
            setActive(thing(3), true, "prop 3");
            break;
        case 4: setActive(marker(0), true, "marker 0"); break;
        case 5: setActive(marker(1), true, "marker 1"); break;
        case 6: setActive(marker(2), true, "marker 2"); break;
        case 8: setActive(marker(3), true, "marker 3"); break;
        case 10: setActive(marker(4), true, "marker 4"); break;
        default: break;
    }
    // Free mode closes the briefing too and starts the mission as OnStartLevel does, without the
    // countdown: otherwise the player would stay on the briefing with no controls.
    setActive(storybg, false, "briefing background");
    // Without this a flag left true by an earlier start would make OnStartLevel skip the controls
    // and the countdown.
    start_ = false;
    OnStartLevel();
}

void GameController::OnStartLevel() {
    GameManager& gm = state();
    // Null for a mission outside 1..17. The mission then still gets its sound, pause button and
    // driving canvas, but no control set, countdown length or group.
    const CountdownRow* row = countdownRow(gm.i_CurrentLevel);
    // Runs once for each time start_ is cleared, so that a repeated call does not refill the
    // countdown. The group at the end is switched on by every call.
    if (!start_) {
        setAudioPaused(world(), false);
        showTimerAndPauseButton(world(), true);
        if (freeMode()) {
            // No countdown, so neither its text nor its background; the pause button stays.
            setActive(gm.go_Timer, false, "timer background");
            setActive(find("TimerText"), false, "timer text");
        } else {
            // Arms the time-out test in update, which does nothing while this is false.
            gm.b_IsTimeEnable = true;
        }
        // Missions that start on the train or the crane drive nothing on the road.
        constexpr unsigned kTrainOrCrane = 1u << 0 | 1u << 1;
        // Mission 7 has bit 1, so the canvas stays hidden; mission 4 has only bit 2 and gets it. A
        // mission with no bits, such as 11, or with no row gets it too.
        showVehicleCanvas(world(), !row || !(row->sets & kTrainOrCrane));
        if (row) {
            // For mission 5 the mask 12 brings up sets 2 and 3. Sets outside the mask keep the
            // scale they have.
            for (int n = 0; n < 5; ++n)
                if (row->sets & (1u << n)) scaleControlSet(n, 1);
            if (row->minimap) showMap(true);
            if (!freeMode()) gm.timer = row->seconds;
        }
        gm.b_IsDialogOpened = false;
        andHandBrake = false;
        start_ = true;
    }
    if (row) setActive(gm.levelGroup(row->group), true, "mission group");
}

void GameController::resetcar() {
    GameManager& gm = state();
    // Stays -1 when the mission or its stage has no vehicle to reset, and the call then changes
    // nothing. Missions 6 to 9 have no case at all.
    int vehicle = -1;
    float offset = 5;
    switch (gm.i_CurrentLevel) {
        case 1:
        case 10:
            if (gm.i == 1 || gm.i == 2) vehicle = 0;
            break;
        case 2:
        case 11:
            if (gm.i == 1 || gm.i == 2) vehicle = 1;
            break;
        case 3:
        case 12:
            // The vehicle depends on gm.count here, not on the stage: 1 gives vehicle 1, any other
            // value vehicle 2.
            vehicle = gm.count == 1 ? 1 : 2;
            break;
        case 4:
        case 13:
            if (gm.i == 1) vehicle = 5;
            break;
        case 5:
        case 14:
            if (gm.i == 1) {
                vehicle = 3;
                offset = 1;
            }
            break;
        default:
            break;
    }
    if (vehicle < 0) return;
    Object* v = car(vehicle);
    if (!v) return;
    Transform& t = v->transform();
    Vec3 p = t.position();
    // Read before the rotation is overwritten. Only the heading is kept, so a vehicle lying on its
    // side or roof is set upright facing the same way.
    float heading = t.localEulerAngles().y;
    // The shift follows the world's z axis whatever the heading. From (10, 1, 20) mission 1 goes
    // to (10, 3, 25), and mission 5, with its offset of 1, to (10, 3, 21).
    t.setPosition({p.x, p.y + 2, p.z + offset});
    t.setLocalEulerAngles({0, heading, 0});
}

void GameController::camercc() {
    setActive(state().go_Level4, true, "mission group 4");
    if (position) position->transform().setLocalPosition({325.1f, -61.8f, 936.3f});
    setKinematic(find("HelicopterOH58(Clone)"), false, "\"HelicopterOH58(Clone)\"");
}

void GameController::indicat() { setActive(indicate, false, "`indicate`"); }

// Adds 10 seconds to what is left: 4.5 becomes 14.5. It does not rearm a countdown that update has
// already ended.
void GameController::timeing() { state().timer += 10; }

void GameController::times1() { EnableTimeScale(); }

// Going by its effect this freezes the game: time scale 0 and audio paused. The pause dialog's
// tween calls it by name on arrival, and DisableTimeScale undoes it.
void GameController::EnableTimeScale() {
    setAudioPaused(world(), true);
    clock().setTimeScale(0);
}

void GameController::times11() { DisableTimeScale(); }

void GameController::DisableTimeScale() {
    setAudioPaused(world(), false);
    clock().setTimeScale(1);
}

void GameController::hideControls() {
    startRoutine([]() -> Routine { co_await waitSeconds(0.2f); }());
}

Routine GameController::Second_Animation() { co_await waitSeconds(1); }

Routine GameController::tweenDelay() { co_await waitSeconds(3); }

// ---------------------------------------------------------------------------------------------
// Outcome

void GameController::update() {
    app::setOrientation(app::ScreenOrientation::LandscapeLeft);
    GameManager& gm = state();
    // Handled before the outcome tests, so a pause made by the key already counts for them in the
    // same frame.
    if (backKeyDown(world())) backKey();
    // A check1 of 2 means finishConfirmation has recorded a finish. The condition can hold for
    // many frames; the win flag lets at most one call bring in the dialog.
    if (!gm.pause && gm.gamewin && gm.check1 == 2) ShowLevelCompleteDialog();
    // Free mode has no countdown: its mission ends only through its finish or a failure.
    if (gm.timer < 1 && gm.b_IsTimeEnable && !freeMode()) {
        // A timer below 1 counts as run out, so 0.9 seconds left already gets here. The flag tells
        // whether an outcome was shown and the countdown may be disarmed.
        bool dialog = true;
        if (!gm.gamewin && !gm.pause && !gm.gameover) {
            gm.time = true;
            if (Object* o = find("PauseBtn"))
                if (auto* button = o->getComponent<Button>()) button->setControlEnabled(false);
            ShowTimeOver();
        } else if (gm.check1 == 2) {
            ShowLevelCompleteDialog();  // the finish was confirmed before the time ran out
        } else if (!gm.pause) {
            // Records that the time-out came first: a later finishConfirmation that finds
            // gameover, time or pause set then shows the time-over dialog instead of completion.
            gm.check1 = 1;
            ShowTimeOver();
        } else {
            // Paused in the frame the time ran out: the countdown stays armed, so the first frame
            // after Resume runs the time-out instead of leaving the mission with no clock.
            dialog = false;
        }
        if (dialog) {
            gm.blink = false;
            // Disarmed so that the next frame does not bring in the dialog again.
            gm.b_IsTimeEnable = false;
        }
    }
}

void GameController::backKey() {
    GameManager& gm = state();
    if (RateUs* prompt = RateUs::Instance(); prompt && prompt->isOpen()) {
        prompt->No();  // the prompt over the dialog goes first, by its LATER
        return;
    }
    // The name is set when a dialog begins to slide in, so the key already leads to the menu
    // before the dialog has arrived.
    if (outcomeDialog_) MenuBtnUp();  // every outcome dialog's way back is its MENU button
    else if (gm.pause) ResumeBtnUp();
    else if (pauseButtonUsable(world())) PauseBtnUp();
}

GameController* gamePlayController(const Behaviour& from) {
    // Tied to the object name "GamePlay". Either the object or its controller may be missing, so
    // callers must test for null as confirmFinish does.
    Object* gamePlay = from.find("GamePlay");
    auto* controller = gamePlay ? gamePlay->getComponent<GameController>() : nullptr;
    if (!controller) log::debug(from.object().path(), ": no mission controller on \"GamePlay\"");
    return controller;
}

void confirmFinish(const Behaviour& from) {
    if (GameController* c = gamePlayController(from)) c->finishConfirmation();
}

void GameController::finishConfirmation() {
    GameManager& gm = state();
    // In a mission already stopped the order of events decides. With check1 at 1 the time-out came
    // first and wins; otherwise the finish is recorded as 2, for update to find, and completion is
    // shown.
    if (gm.gameover || gm.time || gm.pause) {
        if (gm.check1 == 1) {
            ShowTimeOver();
            return;
        }
        gm.check1 = 2;
    }
    ShowLevelCompleteDialog();
}

void GameController::ShowLevelCompleteDialog() {
    GameManager& gm = state();
    // The flag is shared with arrive, so when this dialog lands ads1 does not ask for a second ad.
    if (!AdOnce) {
        requestAd(adLocation::LevelComplete);
        AdOnce = true;
    }
    if (RateUs* prompt = RateUs::Instance()) prompt->RateUsCounter();

    // Skipped when completion was handled before or the game is over, so neither the dialog nor
    // the unlocking is repeated.
    if (!win && !gm.b_IsGameOver) {
        showMap(false);
        // The mission is over: no driving under the dialog or the rate prompt over it, and, as
        // under the failure dialogs, no control set under the panel.
        showVehicleCanvas(world(), false);
        for (int n = 0; n < 5; ++n) scaleControlSet(n, 0);
        const int level = gm.i_CurrentLevel;
        if (level >= 1 && level <= 5) setActive(gm.levelCamera(level), false, "cut-scene camera");
        else if (level >= 6 && level <= 9) setActive(gm.go_Level7Camera, false, "cut-scene camera");
        setActive(gm.go_SpriteCamera, true, "interface camera");

        const char* name = completionDialog(level);
        outcomeDialog_ = name;
        // Finishing mission 3 clears the lock of mission 4. Mission 10 ends the campaign and has
        // nothing to unlock.
        if (level != 10) storedSettings(world()).setBool(levelLockKey(level + 1), false);
        // The slide lasts one second, and only ads1, called on arrival with the dialog's name,
        // stops the clock.
        moveDialog(*this, name, {.y = 0.f, .time = 1.f, .ease = Ease::InCubic, .local = true, .onComplete = "ads1",
                                 .onCompleteTarget = &object(), .onCompleteArg = std::string(name)});
    }
    // Set even when b_IsGameOver kept the dialog away, so a later call cannot bring it in either.
    win = true;
}

void GameController::bringInFailureDialog(const char* name) {
    // Common path of the three failure dialogs, which differ only in name. The name is noted
    // first, so that the back key treats the mission as ended from here on.
    outcomeDialog_ = name;
    for (int n = 0; n < 5; ++n) scaleControlSet(n, 0);
    showMap(false);
    showVehicleCanvas(world(), false);
    showTimerAndPauseButton(world(), false);
    moveDialog(*this, name, {.x = 0.f, .time = 1.f, .ease = Ease::InOutQuad, .local = true, .onComplete = "ads",
                             .onCompleteTarget = &object(), .onCompleteArg = std::string(name)});
}

void GameController::ShowTimeOver() { bringInFailureDialog("TimeOverDialog"); }
void GameController::ShowGameOverDialog() { bringInFailureDialog("GameOverDialog"); }
void GameController::ShowLevelOverDialog() { bringInFailureDialog("LevelOverDialog"); }

void GameController::arrive(const std::string& dialog, bool completion) {
    // Sent for each named arrival, before the guard below; the freeze that follows happens only
    // once per mission.
    if (!dialog.empty()) events::emit("dialog arrived", dialog);
    if (adscheck) return;
    adscheck = true;
    if (!AdOnce) {
        // A failure asks for its ad here, on arrival. A completion has normally asked in
        // ShowLevelCompleteDialog and finds AdOnce already set.
        requestAd(completion ? adLocation::LevelComplete : adLocation::LevelFail);
        AdOnce = true;
    }
    setAudioPaused(world(), true);
    // The clock stays at 0 until one of the dialog's buttons sets it back to 1.
    clock().setTimeScale(0);
}

// The tween passes only the dialog's name, so two operations are needed to tell failure from
// completion.
void GameController::ads(const std::string& dialog) { arrive(dialog, false); }
void GameController::ads1(const std::string& dialog) { arrive(dialog, true); }

void GameController::ShowAnimation() {
    GameManager& gm = state();
    auto scene = cutScene(gm.i_CurrentLevel, gm.i);
    // Outside missions 1..10 there is no scene, and no routine or dialog follows.
    if (!scene) return;
    // With camera 0 the view stays on the vehicle.
    if (scene->camera) {
        setActive(gm.levelCamera(scene->camera), true, "cut-scene camera");
        setActive(gm.go_MainCamera, false, "vehicle camera");
    }
    if (scene->clockAtOnce) clock().setTimeScale(1);
    if (scene->animation) {
        Object* o = find(scene->animation);
        Animation* animation = o ? o->getComponent<Animation>() : nullptr;
        if (animation) animation->play();
        else log::debug("mission: no animation \"", scene->animation, "\"");
    }
    // Started even when the animation is missing, so the mission still moves on after the same
    // wait.
    startRoutine(DialogTimer());
}

Routine GameController::DialogTimer() {
    // Looked up with the stage as it is before the wait; the branches below read gm.i again
    // afterwards.
    auto scene = cutScene(state().i_CurrentLevel, state().i);
    if (!scene) co_return;
    co_await waitSeconds(scene->wait);

    GameManager& gm = state();
    auto interfaceCameraAndDialog = [&] {
        setActive(gm.go_SpriteCamera, true, "interface camera");
        ShowLevelCompleteDialog();
    };
    // Back from the cut-scene's camera to the one behind the player's vehicle.
    auto vehicleCamera = [&](Ref<Object>& cutSceneCamera, std::string_view what) {
        setActive(cutSceneCamera, false, what);
        setActive(gm.go_MainCamera, true, "vehicle camera");
    };
    const int level = gm.i_CurrentLevel;
    // Mission 1 can leave before the clock is set, because its row already did that in
    // ShowAnimation.
    if (level == 1) {
        interfaceCameraAndDialog();
        co_return;
    }
    clock().setTimeScale(1);
    switch (level) {
        case 2: case 3: case 4: case 5: case 6: case 7:
            interfaceCameraAndDialog();
            break;
        case 8:
            // Each cut-scene moves mission 8 one stage on: 1 to 2, 2 to 3, and the third ends in
            // the completion dialog. The camera switched off is the one that stage's row switched
            // on, 6 and then 4.
            if (gm.i == 1) {
                vehicleCamera(gm.go_Level6Camera, "cut-scene camera 6");
                setActive(gm.go_Level8, false, "mission group 8");
                // The new stage makes the next ShowAnimation pick the next row of kMission8Stages.
                gm.i = 2;
                resumeDriving();
            } else if (gm.i == 2) {
                vehicleCamera(gm.go_Level4Camera, "cut-scene camera 4");
                gm.i = 3;
                resumeDriving();
            } else if (gm.i == 3) {
                interfaceCameraAndDialog();
            }
            break;
        // No completion dialog here or in mission 10: the view returns to the vehicle and the
        // mission goes on.
        case 9:
            vehicleCamera(gm.go_Level6Camera, "cut-scene camera 6");
            setKinematic(find("Model_Trucks_Flatbed"), false, "\"Model_Trucks_Flatbed\"");
            setActive(gm.go_SpriteCamera, true, "interface camera");
            break;
        case 10:
            vehicleCamera(gm.go_Level5Camera, "cut-scene camera 5");
            break;
        default:
            break;
    }
}

void GameController::resumeDriving() {
    GameManager& gm = state();
    showVehicleCanvas(world(), true);
    // Arms the countdown again with whatever gm.timer still holds; free mode stays without one.
    gm.b_IsTimeEnable = !freeMode();
    Object* truck = find("Model_Truck");
    // The arrows are optional, so a missing truck, class or component is only logged and the
    // driving resumes without them.
    if (Component* arrows = truck ? componentOfClass(*truck, "ArrowHandler") : nullptr) arrows->setEnabled(true);
    else log::debug("mission: no ArrowHandler on \"Model_Truck\"");
    setKinematic(truck, false, "\"Model_Truck\"");
    setActive(gm.go_SpriteCamera, true, "interface camera");
}

// Delays the completion dialog by 1.5 seconds, through the operation registered as "waitg".
void GameController::camer() { invoke("waitg", 1.5f); }
void GameController::camer11() { invoke("waitg", 1.5f); }
void GameController::waitg() { ShowLevelCompleteDialog(); }

// ---------------------------------------------------------------------------------------------
// Pause and navigation

void GameController::missionControlsOnPause(bool shown) const {
    // Hiding and restoring run the same choice, which depends on the mission, gm.i and gm.count.
    // These must not change during the pause, or resuming would bring back other sets than were
    // hidden.
    GameManager& gm = state();
    // Hiding always scales to 0; the second argument matters only when showing, so set 4 returns
    // at 1.5.
    auto set = [&](int n, float shownScale = 1) { scaleControlSet(n, shown ? shownScale : 0); };
    auto mapAndSet2 = [&] {
        showMap(shown);
        set(2);
        if (gm.i == 2) set(4, 1.5f);
    };
    switch (gm.i_CurrentLevel) {
        case 1: case 2: case 9:
            set(0);
            break;
        case 3:
            set(1);
            break;
        case 4: case 6: case 8: case 10:
            mapAndSet2();
            break;
        case 5:
            showMap(shown);
            set(2);
            if (gm.count == 1) set(3);
            if (gm.i == 2) set(4, 1.5f);
            break;
        case 7:
            // While the count is 1, mission 7 uses control set 1 without the map; after that it is
            // treated as missions 4, 6, 8 and 10 are.
            if (gm.count == 1) set(1);
            else mapAndSet2();
            break;
        default:
            break;
    }
}

void GameController::PauseBtnUp() {
    GameManager& gm = state();
    // Once the game is over or the time is up, no pause dialog comes in over the outcome.
    if (!gm.gameover && !gm.timeover) {
        missionControlsOnPause(false);
        gm.pause = true;
        setAudioPaused(world(), true);
        gm.b_IsDialogOpened = true;
        showTimerAndPauseButton(world(), false);
        // Has to be read before the next line hides the canvas; ResumeBtnUp uses it to decide
        // whether to show it again.
        canvasBeforePause_ = vehicleCanvasShown(world());
        showVehicleCanvas(world(), false);
        // With a time of 0 the dialog needs no slide, and its completion then stops the clock
        // through EnableTimeScale.
        moveDialog(*this, "PauseDialog", {.x = 0.f, .time = 0.f, .ease = Ease::InOutQuad, .local = true,
                                          .onComplete = "EnableTimeScale", .onCompleteTarget = &object(),
                                          .onCompleteArg = std::string("PauseDialog")});
    }
    requestAd(adLocation::Pause);
}

void GameController::ResumeBtnUp() {
    GameManager& gm = state();
    requestAd(adLocation::Resume);
    gm.pause = false;
    setAudioPaused(world(), false);
    missionControlsOnPause(true);
    showTimerAndPauseButton(world(), true);
    // A mission that was running without the driving canvas, such as one on the train, must not
    // gain it by being paused.
    if (canvasBeforePause_) showVehicleCanvas(world(), true);
    gm.b_IsDialogOpened = false;
    // No completion is named: the game runs again at once while the dialog is still sliding out.
    moveDialog(*this, "PauseDialog", {.x = kPauseDialogAway, .time = 0.2f, .ease = Ease::InOutQuad, .local = true});
    setAudioPaused(world(), false);
    clock().setTimeScale(1);
}

void GameController::NextLevelBtnUp() {
    // The dialog on show stays where it is for its 0.2 seconds; after mission 10 that is the
    // game-complete dialog, and the level-complete dialog must not slide in over it.
    moveDialog(*this, completionDialog(state().i_CurrentLevel),
               {.y = 0.f, .time = 0.2f, .ease = Ease::InOutQuad, .local = true, .onComplete = "NextBtnActive",
                .onCompleteTarget = &object()});
    // The arrived dialog left the clock at 0; it runs again before NextBtnActive changes the
    // scene.
    clock().setTimeScale(1);
}

void GameController::NextBtnActive() {
    GameManager& gm = state();
    gameover = false;
    leaveMission(gm, world(), clock());
    // leaveMission does not touch the mission number, so the step from, say, 3 to 4 is made here,
    // before the scene loads.
    gm.i_CurrentLevel += 1;
    requestAd(adLocation::Loading);
    loadScene(world(), 1);
}

void GameController::ReplayBtnUp() {
    GameManager& gm = state();
    // The mission number is kept, so the reloaded scene sets up the same mission again.
    leaveMission(gm, world(), clock());
    gm.check1 = 0;
    gameover = false;
    levelcomplet = false;
    loadScene(world(), 2);
}

void GameController::MenuBtnUp() {
    GameManager& gm = state();
    leaveMission(gm, world(), clock());
    // After a replay or a next mission start clears this flag; on the way to the menu it is
    // cleared here.
    gm.b_IsDialogOpened = false;
    requestAd(adLocation::Loading);
    loadScene(world(), 0);
}

// Built as the replay is, so that free mode never starts frozen or with a stale outcome.
void GameController::FreeLevelUp() {
    // Set before the scene loads, so the new mission already runs without a countdown when okbtn
    // starts it.
    state().i_GameMode = 2;
    ReplayBtnUp();
}

void GameController::ShowNewLevelInstructions() {
    GameManager& gm = state();
    const int level = gm.i_CurrentLevel;
    // Swaps the groups without loading a scene: from mission 3, group 3 goes off and group 4 on.
    // It goes by the mission number, not by the group in the countdown row.
    if (level >= 1 && level <= 9) {
        setActive(gm.levelGroup(level), false, "mission group");
        setActive(gm.levelGroup(level + 1), true, "mission group");
    } else if (level == 10) {
        setActive(gm.go_Level10, false, "mission group 10");
    }
    gm.i_CurrentLevel += 1;
}

// ---------------------------------------------------------------------------------------------

namespace {
// The name of the dialog that arrived travels as the tween completion's argument.
template <void (GameController::*Arrival)(const std::string&)>
void arrival(GameController& c, const OpArg& arg) {
    (c.*Arrival)(opArgText(arg));
}
}  // namespace

// The strings are the names by which tweens and delayed calls reach the methods. "ads", "ads1",
// "EnableTimeScale", "NextBtnActive" and "waitg" are used in the code above, so a rename has to be
// made in both places.
RR_REGISTER(GameController, [](auto& c) {
    using G = GameController;
    c.field("andHandBrake", &G::andHandBrake);
    c.field("ontime", &G::ontime);
    c.field("guiWidth", &G::guiWidth);
    c.field("isChecked", &G::isChecked);
    c.field("cambtn", &G::cambtn);
    c.field("map", &G::map);
    c.field("plane", &G::plane);
    c.field("over", &G::over);
    c.field("win", &G::win);
    // A static member has no member pointer to bind, so these two are set through a function.
    c.fieldWith("gameover", [](G&, const SceneValue& v) { G::gameover = v.asBool(); });
    c.fieldWith("levelcomplet", [](G&, const SceneValue& v) { G::levelcomplet = v.asBool(); });
    c.field("start", &G::start_);
    c.field("position", &G::position);
    c.field("cam", &G::cam);
    c.field("cam1", &G::cam1);
    c.field("controls", &G::controls);
    c.field("mapicon", &G::mapicon);
    c.field("levels", &G::levels);
    c.field("panel", &G::panel);
    c.field("storybg", &G::storybg);
    c.field("truck", &G::truck);
    c.field("liftercontrol", &G::liftercontrol);
    c.field("cars", &G::cars);
    c.field("playericon", &G::playericon);
    c.field("livebar", &G::livebar);
    c.field("things", &G::things);
    c.field("adscheck", &G::adscheck);
    c.field("text1", &G::text1);
    c.field("tex2", &G::tex2);
    c.field("tex3", &G::tex3);
    c.field("tex", &G::tex);
    c.field("tex1", &G::tex1);
    c.field("bar", &G::bar);
    c.field("ta", &G::ta);
    c.field("bar1", &G::bar1);
    c.field("indicate", &G::indicate);
    c.field("indicat1", &G::indicat1);
    c.field("AdOnce", &G::AdOnce);

    c.op("GetLevels", &G::GetLevels);
    c.op("SetLevels", &G::SetLevels);
    c.op("checking", &G::checking);
    c.op("okbtn", &G::okbtn);
    c.op("OnStartLevel", &G::OnStartLevel);
    c.op("resetcar", &G::resetcar);
    c.op("camercc", &G::camercc);
    c.op("indicat", &G::indicat);
    c.op("timeing", &G::timeing);
    c.op("times1", &G::times1);
    c.opWith("EnableTimeScale", [](G& g, const OpArg& arg) {
        // As the pause dialog's arrival it carries the dialog's name.
        if (std::string dialog = opArgText(arg); !dialog.empty()) events::emit("dialog arrived", dialog);
        g.EnableTimeScale();
    });
    c.op("times11", &G::times11);
    c.op("DisableTimeScale", &G::DisableTimeScale);
    c.op("hideControls", &G::hideControls);
    // A routine has to be handed to startRoutine to be carried on over later frames, so it is
    // wrapped instead of being bound directly.
    c.opWith("Second_Animation", [](G& g, const OpArg&) { g.startRoutine(g.Second_Animation()); });
    c.opWith("tweenDelay", [](G& g, const OpArg&) { g.startRoutine(g.tweenDelay()); });
    c.op("controlSetting", &G::controlSetting);

    c.op("finishConfirmation", &G::finishConfirmation);
    c.op("ShowLevelCompleteDialog", &G::ShowLevelCompleteDialog);
    c.op("ShowTimeOver", &G::ShowTimeOver);
    c.op("ShowGameOverDialog", &G::ShowGameOverDialog);
    c.op("ShowLevelOverDialog", &G::ShowLevelOverDialog);
    c.op("ShowAnimation", &G::ShowAnimation);
    c.opWith("DialogTimer", [](G& g, const OpArg&) { g.startRoutine(g.DialogTimer()); });
    c.op("camer", &G::camer);
    c.op("camer11", &G::camer11);
    c.op("waitg", &G::waitg);
    // Goes through the adapter, which turns the operation's argument into the dialog name that
    // arrive reports.
    c.opWith("ads", &arrival<&G::ads>);
    c.opWith("ads1", &arrival<&G::ads1>);

    c.op("PauseBtnUp", &G::PauseBtnUp);
    c.op("ResumeBtnUp", &G::ResumeBtnUp);
    c.op("NextLevelBtnUp", &G::NextLevelBtnUp);
    c.op("NextBtnActive", &G::NextBtnActive);
    c.op("ReplayBtnUp", &G::ReplayBtnUp);
    c.op("MenuBtnUp", &G::MenuBtnUp);
    c.op("FreeLevelUp", &G::FreeLevelUp);
    c.op("ShowNewLevelInstructions", &G::ShowNewLevelInstructions);
});

}  // namespace rr::game
