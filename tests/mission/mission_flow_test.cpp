// The mission flow on a small mission world built in code: set-up, countdown start, the finish and
// time-out handshake, pause, the outcome dialogs, cut-scenes and the navigation buttons.
#include <gtest/gtest.h>

#include "game/ads/RateUs.h"
#include "game/state/AppConstants.h"
#include "mission_test_support.h"
#include "platform/graphics/animation.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace missiontest {
namespace {

using rr::Vec3;
using rr::game::levelLockKey;

// Both strings must match the kind stored with each recorded event exactly. Many tests expect a
// count of 0, and a misspelt kind would make those pass without checking anything.
constexpr const char* kArrived = "dialog arrived";
constexpr const char* kAdvert = "advert placement requested";

// Positions and directions come out of rotations and tweens with rounding, so they are compared
// within 0.001 instead of exactly.
bool near(Vec3 a, Vec3 b) { return rr::approx(a, b, 1e-3f); }
float scaleOf(rr::Object* o) { return o->transform().localScale().x; }
// True needs both halves: the button answers presses and its sprite is drawn. A false result
// therefore says only that at least one of them is off.
bool pauseButtonUsable(SmallMission& m) {
    return m.pauseBtn->getComponent<rr::Button>()->controlEnabled() && m.pauseBtn->getComponent<rr::Sprite>()->enabled();
}

// Fixture for tests that build the small mission and then call the controller's operations by
// name. Tests that go through a table of missions call TearDown and SetUp themselves after each
// case, so object pointers taken in one case must not be used in the next.
class MissionFlow : public MissionTest {
protected:
    // A mission of that number up to the running countdown (the briefing's OK pressed).
    SmallMission startMission(int level, bool pressOk = true) {
        // The mission number has to be in place before the controller's first frame, because
        // vehicles, places and countdown are chosen by it.
        gm().i_CurrentLevel = level;
        SmallMission m = buildSmallMission();
        frame();  // the controller's first frame
        // Without this press the mission stays under its briefing: the story panel is open, the
        // pause button is unusable and the driving canvas is off.
        if (pressOk) call("okbtn");
        return m;
    }
};

// ---- set-up ----

// What mission start and the OK button leave behind, so that two missions can be compared whole.
struct SetUpPicture {
    // The order is fixed and the test indexes into it: 7 vehicles, 6 props, 5 markers, the 17
    // mission groups, then the minimap. A change in the number of any of these shifts the indices
    // used below.
    std::vector<bool> active;
    std::vector<float> scales;
    std::vector<Vec3> places;
    bool reverse;
    float countdown;
    // Compares member by member with no tolerance for the floats, so two missions are equal only
    // if they set exactly the same values.
    bool operator==(const SetUpPicture&) const = default;
};

TEST_F(MissionFlow, MissionNineSetsUpAsMissionOneWithItsOwnCountdown) {
    // The picture holds copies of values, not object pointers, so it stays usable after the world
    // it was taken from has been torn down.
    auto picture = [this](int level) {
        SmallMission m = startMission(level);
        SetUpPicture p;
        for (auto* list : {&m.cars, &m.things, &m.markers})
            for (rr::Object* o : *list) p.active.push_back(o->activeSelf());
        // Groups are numbered from 1 while the list counts from 0: group n lands at 7 + 6 + 5 + (n
        // - 1), which puts the group of mission 1 at index 18.
        for (int n = 1; n <= 17; ++n) p.active.push_back(gm().levelGroup(n)->activeSelf());
        p.active.push_back(m.map->activeSelf());
        for (rr::Object* o : m.controls) p.scales.push_back(scaleOf(o));
        for (rr::Object* o : m.cars) p.places.push_back(o->transform().localPosition());
        p.reverse = gm().reverse;
        p.countdown = gm().timer;
        return p;
    };
    SetUpPicture one = picture(1);
    EXPECT_TRUE(one.active[0] && one.active[1]) << "vehicles 0 and 1";
    // The vehicles take indices 0 to 6, so prop 4 is at 11 and prop 5 at 12.
    EXPECT_TRUE(one.active[7 + 4] && one.active[7 + 5]) << "props 4 and 5";
    EXPECT_TRUE(near(one.places[0], {397, 12.63405f, 47.96f}));
    EXPECT_EQ(one.scales, (std::vector<float>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(one.reverse);
    EXPECT_FLOAT_EQ(one.countdown, 180);
    EXPECT_TRUE(one.active[7 + 6 + 5 + 0]) << "the group of mission 1";

    // Mission 9 gets its own world; otherwise objects switched on by mission 1 could make the two
    // pictures agree by accident.
    TearDown();
    SetUp();
    SetUpPicture nine = picture(9);
    EXPECT_FLOAT_EQ(nine.countdown, 160);
    // The one expected difference, 160 against 180, has been checked by itself, so it is levelled
    // out here to let a single comparison cover the rest.
    nine.countdown = one.countdown;
    EXPECT_EQ(nine, one) << "apart from the countdown, mission 9 is mission 1";
}

TEST_F(MissionFlow, MissionStartPlacesAndSwitchesByLevel) {
    struct Case {
        int level;
        // Indices of the vehicles expected to be on; the loop below also requires each of the
        // others to be off.
        std::vector<int> carsOn;
        // Index of the vehicle whose place and rotation are checked, or -1 where the mission has
        // none to check.
        int placed;
        Vec3 at, euler;
        bool reverse;
    };
    const Case cases[] = {
        {2, {0, 2, 3}, 0, {-714.5f, 12.63405f, 32.425f}, {0, 0, 0}, false},
        {4, {5}, 5, {69.75f, 1.6f, 75.4f}, {0, 180, 0}, false},
        {6, {5}, 5, {-302.45f, 3.42f, 434.4f}, {0, 90, 0}, false},
        {7, {4}, 4, {801.5f, 92, 840.7f}, {-90, 0, -90}, false},
        {13, {}, -1, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Each case expects false at the end, so setting true here means the check passes only if
        // mission start itself clears the flag.
        gm().reverse = true;  // left over from an earlier train mission
        SmallMission m = startMission(c.level, false);
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(m.cars[n]->activeSelf(), std::count(c.carsOn.begin(), c.carsOn.end(), n) > 0) << "vehicle " << n;
        if (c.placed >= 0) {
            EXPECT_TRUE(near(m.cars[c.placed]->transform().localPosition(), c.at));
            // Two directions are compared instead of angles, because different Euler angles can
            // describe one rotation, notably at the -90 degree pitch of mission 7. Forward and up
            // together fix the orientation completely.
            rr::Quat turned = m.cars[c.placed]->transform().localRotation(), expected = rr::Quat::euler(c.euler);
            EXPECT_TRUE(near(turned * Vec3::forward(), expected * Vec3::forward()));
            EXPECT_TRUE(near(turned * Vec3::up(), expected * Vec3::up()));
        }
        EXPECT_EQ(gm().reverse, c.reverse);
        // Prop 0 is off in mission 6 and on in the other missions of the table.
        EXPECT_EQ(m.things[0]->activeSelf(), c.level != 6);
        for (int n = 1; n <= 17; ++n) EXPECT_FALSE(gm().levelGroup(n)->activeSelf()) << "every group off at start";
        EXPECT_FALSE(gm().go_Level1Camera->activeSelf());
        EXPECT_FLOAT_EQ(world().clock().fixedDeltaTime(), 0.03f);
        TearDown();
        SetUp();
    }
}

TEST_F(MissionFlow, TheCountdownStartsAtTheTableValueAndOkRestartsIt) {
    SmallMission m = startMission(5);
    EXPECT_FLOAT_EQ(gm().timer, 210);
    EXPECT_TRUE(gm().b_IsTimeEnable);
    EXPECT_FALSE(m.storybg->activeSelf());
    EXPECT_TRUE(m.map->activeSelf()) << "mission 5 shows the minimap";
    EXPECT_EQ(scaleOf(m.controls[2]), 1);
    EXPECT_EQ(scaleOf(m.controls[3]), 1);
    EXPECT_TRUE(m.markers[1]->activeSelf());
    EXPECT_EQ(m.map->getComponent<rr::Minimap>()->getTarget(), m.cars[6]);
    run(10);
    // 210 less the 10 seconds played; the tolerance allows for the countdown moving in whole
    // frames.
    EXPECT_NEAR(gm().timer, 200, 0.06);
    // This operation also puts the countdown back to its full value, without going through the OK
    // button.
    call("timeing");
    EXPECT_NEAR(gm().timer, 210, 0.06);
    call("okbtn");
    EXPECT_FLOAT_EQ(gm().timer, 210) << "a second OK starts again from the full value";
}

TEST_F(MissionFlow, FreeModeOkStartsTheMissionWithoutTheCountdown) {
    gm().i_GameMode = 2;
    // A countdown counts as run out once it is below 1, so if free mode wrongly enabled it, 0.4
    // would bring in the time-over dialog almost at once. That gives the long run below its
    // meaning.
    gm().timer = 0.4f;  // left over from the mission that ran out of time
    SmallMission m = startMission(5, false);
    call("okbtn");
    EXPECT_FALSE(m.storybg->activeSelf()) << "the briefing is closed";
    EXPECT_EQ(scaleOf(m.controls[2]), 1);
    EXPECT_EQ(scaleOf(m.controls[3]), 1);
    EXPECT_TRUE(m.map->activeSelf());
    EXPECT_TRUE(gm().go_Level5->activeSelf());
    EXPECT_TRUE(named("VehicleCanvas").getComponent<rr::Canvas>()->enabled());
    EXPECT_FALSE(gm().b_IsTimeEnable) << "no countdown";
    EXPECT_FALSE(m.timerBg->activeSelf()) << "no timer background";
    EXPECT_TRUE(pauseButtonUsable(m));
    // The body stays kinematic here because free mode's OK does not go through the release that
    // belongs to checking in a timed mission.
    EXPECT_TRUE(m.position->getComponent<rr::Rigidbody>()->isKinematic()) << "only checking releases it";
    run(80, 0.25f);
    EXPECT_EQ(countEvents(kArrived, "TimeOverDialog"), 0);

    // Pause and resume bring back no countdown; a failure still ends the mission.
    call("PauseBtnUp");
    call("ResumeBtnUp");
    run(2);
    EXPECT_EQ(countEvents(kArrived, "TimeOverDialog"), 0);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    call("ShowGameOverDialog");
    EXPECT_GT(runUntil(kArrived, "GameOverDialog", 2), 0);
}

TEST_F(MissionFlow, FreeModeCheckingOnlyHidesTheTimerBackground) {
    gm().i_GameMode = 2;
    SmallMission m = startMission(15, false);
    // Called alone, without OK, to separate the two: the briefing still being open afterwards
    // shows that closing it is the work of OK.
    call("checking");
    EXPECT_FALSE(m.timerBg->activeSelf());
    EXPECT_TRUE(m.storybg->activeSelf());
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_TRUE(m.position->getComponent<rr::Rigidbody>()->isKinematic());
}

TEST_F(MissionFlow, TheCountdownAndPauseButtonWaitForTheCountdownsStart) {
    SmallMission m = startMission(2, false);
    EXPECT_FALSE(pauseButtonUsable(m));
    EXPECT_FALSE(m.timerBg->getComponent<rr::Sprite>()->enabled());
    EXPECT_FALSE(named("VehicleCanvas").getComponent<rr::Canvas>()->enabled()) << "no driving under the briefing";
    // Both ways to pause are tried, the on-screen button and the escape key, and the second of
    // play gives either one time to take effect.
    world().input().tap("PauseBtn");
    world().input().keyDown("escape");
    run(1);
    EXPECT_FALSE(gm().pause) << "nothing pauses the briefing";
    EXPECT_EQ(scaleOf(m.controls[0]), 0);
    call("okbtn");
    EXPECT_TRUE(pauseButtonUsable(m));
    EXPECT_TRUE(m.timerBg->getComponent<rr::Sprite>()->enabled());
}

TEST_F(MissionFlow, ControlSetsAndTheDrivingCanvasReportWhenTheyComeAndGo) {
    SmallMission m = startMission(5, false);
    // Drops what mission start recorded, so that the counts below begin with the OK press.
    events.clear();
    call("okbtn");
    for (const char* name : {"Controls2", "Controls3", "VehicleCanvas"})
        EXPECT_EQ(countEvents("controls shown", name), 1) << name;
    call("PauseBtnUp");
    EXPECT_EQ(countEvents("controls hidden", "Controls2"), 1);
    // A second pause without a resume in between: the controls are already hidden, so the count
    // has to stay at 1.
    call("PauseBtnUp");
    EXPECT_EQ(countEvents("controls hidden", "Controls2"), 1) << "only changes are reported";
    call("ResumeBtnUp");
    // Counts add up over the whole test: one from OK and one from the resume.
    EXPECT_EQ(countEvents("controls shown", "Controls2"), 2);
    EXPECT_EQ(countEvents("controls shown", "Controls0"), 0);
}

TEST_F(MissionFlow, VehicleResetByTable) {
    struct Case {
        // The stage goes into gm().i and the count into gm().count. The vehicle is the index that
        // should be put upright, with -1 meaning that the reset moves none.
        int level, stage, count, vehicle;
        // Distance added to z, so that the vehicle is set down a little away from where it was
        // stuck: from z 20 to 25 for most rows, to 21 for mission 14.
        float offset;
    };
    const Case cases[] = {
        {1, 2, 1, 0, 5}, {11, 1, 1, 1, 5}, {3, 3, 1, 1, 5}, {12, 1, 2, 2, 5},
        {4, 1, 1, 5, 5}, {14, 1, 1, 3, 1}, {5, 2, 1, -1, 0}, {2, 3, 1, -1, 0}, {8, 1, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SmallMission m = startMission(c.level, false);
        gm().i = c.stage;
        gm().count = c.count;
        std::vector<Vec3> before;
        // All seven vehicles get the same tilted pose, whether or not the mission uses them, so a
        // reset of the wrong one shows up.
        for (rr::Object* car : m.cars) {
            car->transform().setPosition({10, 3, 20});
            car->transform().setLocalEulerAngles({30, 45, 10});
            before.push_back(car->transform().position());
        }
        call("resetcar");
        for (int n = 0; n < 7; ++n) {
            auto& t = m.cars[n]->transform();
            if (n == c.vehicle) {
                // From (10, 3, 20) the vehicle ends at height 5 with z moved by the offset. The
                // heading of 45 degrees is kept while the tilts of 30 and 10 are removed.
                EXPECT_TRUE(near(t.position(), {10, 5, 20 + c.offset}));
                EXPECT_TRUE(near(t.localEulerAngles(), {0, 45, 0}));
            } else {
                EXPECT_TRUE(near(t.position(), before[n])) << "vehicle " << n << " stays";
            }
        }
        TearDown();
        SetUp();
    }
}

// ---- outcomes ----

TEST_F(MissionFlow, TimeOutBringsInTheTimeOverDialogWhichFreezesTheGameOnce) {
    SmallMission m = startMission(2);
    // Time is over when the countdown passes 1, not 0. From 1.2 that takes 0.2 s, and the dialog
    // then needs 1 s to come in, which gives an arrival near 1.2 s.
    gm().timer = 1.2f;
    double arrived = runUntil(kArrived, "TimeOverDialog", 5);
    ASSERT_GT(arrived, 0);
    EXPECT_NEAR(arrived, 1.2, 0.15) << "0.2 s to run out, 1 s to come in";
    EXPECT_TRUE(gm().time);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_FALSE(pauseButtonUsable(m));
    EXPECT_EQ(scaleOf(m.controls[0]), 0);
    EXPECT_FALSE(named("VehicleCanvas").getComponent<rr::Canvas>()->enabled()) << "no driving under the dialog";
    EXPECT_TRUE(near(localPosition("TimeOverDialog"), {0, 0, 0}));
    EXPECT_EQ(clockSpeed(), 0);
    EXPECT_TRUE(audioPaused());
    EXPECT_EQ(countEvents(kAdvert, "LevelFail"), 1);

    // A second dialog in the same mission freezes nothing again and asks no second advert.
    world().clock().setTimeScale(1);
    // The clock was set going again first, since the dialog cannot move while it stands. Its still
    // reading 1 after the arrival is what shows that the freeze happens once per mission.
    call("ShowGameOverDialog");
    EXPECT_GT(runUntil(kArrived, "GameOverDialog", 3), 0);
    EXPECT_EQ(clockSpeed(), 1);
    EXPECT_EQ(countEvents(kAdvert, "LevelFail"), 1);
}

TEST_F(MissionFlow, AFinishConfirmedWhilePausedWinsOverALaterTimeOut) {
    SmallMission m = startMission(6);
    // gamewin records only that the finish was reached. The outcome is settled later, through
    // check1, by whichever of confirmation and time-out comes first.
    gm().gamewin = true;  // the finish has been reached; its routine waits out the finish delay
    world().input().tap("PauseBtn");
    EXPECT_GT(runUntil(kArrived, "PauseDialog", 1), 0);
    EXPECT_EQ(clockSpeed(), 0);
    EXPECT_EQ(scaleOf(m.controls[2]), 0);
    EXPECT_FALSE(m.map->activeSelf());

    // Called directly because the clock stands, so a delayed routine would not get this far by
    // itself.
    call("finishConfirmation");  // the finish delay ran out in the frame of the pause
    // 2 stands for a confirmed finish. A time-out that came first leaves 1 here instead, as the
    // next test shows.
    EXPECT_EQ(gm().check1, 2);
    EXPECT_TRUE(m.controller->win);
    // The lookup falls back to true, so reading false proves that the unlock was really written,
    // although the dialog has not moved yet.
    EXPECT_FALSE(store().getBool(levelLockKey(7), true)) << "unlocked as the dialog is brought in";
    EXPECT_FALSE(named("VehicleCanvas").getComponent<rr::Canvas>()->enabled());
    run(3);
    EXPECT_EQ(countEvents(kArrived, "LevelCompleteDialog"), 0) << "nothing moves while the clock stands";

    world().input().tap("ResumeBtn");
    // Already below 1, so the time-out is due in the next frame and has to give way to the
    // confirmed finish.
    gm().timer = 0.5f;  // the time runs out just after the finish was confirmed
    EXPECT_GT(runUntil(kArrived, "LevelCompleteDialog", 3), 0);
    run(2);
    EXPECT_FALSE(gm().time);
    EXPECT_EQ(countEvents(kArrived, "TimeOverDialog"), 0);
    // The time-over dialog is still at its waiting place, so it did not even start to move.
    EXPECT_TRUE(near(localPosition("TimeOverDialog"), {15, 0, 0}));
    EXPECT_EQ(countEvents(kAdvert, "LevelComplete"), 1);
}

TEST_F(MissionFlow, ATimeOutBeforeThePendingFinishLoses) {
    startMission(8);
    gm().gamewin = true;  // finish reached, its delay still running
    gm().timer = 0.5f;
    frame();
    // One frame is enough for the time-out to settle the outcome, since 0.5 is below the limit of
    // 1. The confirmation called afterwards finds 1 and must not turn it into 2.
    EXPECT_EQ(gm().check1, 1);
    EXPECT_FALSE(gm().time) << "a winning player's time-out does not mark the time as over";
    gm().time = true;  // as the finish routines of this kind record it before confirming
    call("finishConfirmation");
    EXPECT_GT(runUntil(kArrived, "TimeOverDialog", 3), 0);
    run(2);
    EXPECT_EQ(gm().check1, 1);
    EXPECT_FALSE(controller().win);
    EXPECT_EQ(countEvents(kArrived, "LevelCompleteDialog"), 0);
    // A key that was not written also reads as true, so this holds both for a lock left alone and
    // for one stored as locked.
    EXPECT_TRUE(store().getBool(levelLockKey(9), true)) << "nothing unlocked";
}

TEST_F(MissionFlow, ASecondCompletionCallDoesNothingMore) {
    startMission(4);
    gm().gamewin = true;
    // Only the flag is set, without bringing in the pause dialog, so the clock is not stopped and
    // the completion dialog can still come in later.
    gm().pause = true;
    call("finishConfirmation");
    gm().pause = false;  // the per-frame step now calls the completion every frame
    EXPECT_GT(runUntil(kArrived, "LevelCompleteDialog", 3), 0);
    EXPECT_FALSE(world().tweens().isTweening(named("LevelCompleteDialog")));
    // The arrival stopped the clock. It has to run again, or a wrongly started second tween would
    // stand still and go unnoticed.
    world().clock().setTimeScale(1);
    call("ShowLevelCompleteDialog");
    run(3);
    EXPECT_FALSE(world().tweens().isTweening(named("LevelCompleteDialog"))) << "no second dialog";
    EXPECT_EQ(countEvents(kArrived, "LevelCompleteDialog"), 1);
    EXPECT_EQ(countEvents(kAdvert, "LevelComplete"), 1);
}

TEST_F(MissionFlow, ACompletionIsCountedForTheRatePromptOncePerMission) {
    startMission(2);
    world().createObject("RatePrompt")->addComponent<rr::game::RateUs>();
    frame();  // the prompt's first frame makes it the scene's prompt
    gm().gamewin = true;
    gm().time = true;
    call("finishConfirmation");  // check1 2: the per-frame step calls the completion again and again
    run(2);
    // The completion is called in many frames during these two seconds, yet the stored count goes
    // up by just one.
    EXPECT_EQ(store().getInt(rr::game::kRateCountKey), 1);
}

TEST_F(MissionFlow, CompletionUnlocksTheNextMissionAndNextLoadsTheSelection) {
    struct Case {
        int level;
        const char* dialog;
        bool unlocks;
    };
    // Mission 10 is the exception: it ends with the game-complete dialog and leaves the lock of
    // mission 11 closed. Missions 3 and 17 open the locks of 4 and 18.
    for (const Case& c : {Case{3, "LevelCompleteDialog", true}, Case{10, "GameCompleteDialog", false},
                          Case{17, "LevelCompleteDialog", true}}) {
        SCOPED_TRACE(c.level);
        // Closes every lock first, so that an unlock, or a wrongly opened neighbour, can be told
        // apart from an earlier value.
        for (int n = 2; n <= 18; ++n) store().setBool(levelLockKey(n), true);
        startMission(c.level);
        call("ShowLevelCompleteDialog");
        EXPECT_GT(runUntil(kArrived, c.dialog, 2), 0);
        EXPECT_EQ(store().getBool(levelLockKey(c.level + 1)), !c.unlocks);
        for (int n = 2; n <= 18; ++n)
            if (n != c.level + 1) EXPECT_TRUE(store().getBool(levelLockKey(n))) << n;
        EXPECT_EQ(clockSpeed(), 0);

        // Set on purpose, so that the checks after the load prove that Next clears them and not
        // that they happened to be false.
        gm().gamewin = gm().time = gm().FadeProcess = true;
        call("NextLevelBtnUp");
        EXPECT_EQ(clockSpeed(), 1);
        run(0.3f);  // the dialog's 0.2-second stay, then the load
        EXPECT_EQ(engine->scenes().activeScene(), 1);
        EXPECT_EQ(gm().i_CurrentLevel, c.level + 1);
        EXPECT_FALSE(gm().gamewin || gm().time || gm().FadeProcess || gm().b_IsTimeEnable);
        EXPECT_EQ(countEvents(kAdvert, "Loading"), 1);
        EXPECT_FALSE(audioPaused()) << "paused across the load, resumed by the selection screen";
        TearDown();
        SetUp();
    }
}

TEST_F(MissionFlow, CompletionAfterTheCountdownWentBelowZeroOnlyAsksTheAdvert) {
    SmallMission m = startMission(3);
    // With this flag set, completion still records the win and asks for the advert, but skips both
    // the dialog and the unlock.
    gm().b_IsGameOver = true;
    call("ShowLevelCompleteDialog");
    run(2);
    EXPECT_EQ(countEvents(kAdvert, "LevelComplete"), 1);
    EXPECT_EQ(countEvents(kArrived, "LevelCompleteDialog"), 0);
    EXPECT_TRUE(near(localPosition("LevelCompleteDialog"), {0, 12, 0}));
    // Asks for the key itself, not its value: the lock must not have been written at all, not even
    // as closed.
    EXPECT_FALSE(store().hasKey(levelLockKey(4)));
    EXPECT_TRUE(m.controller->win);
}

TEST_F(MissionFlow, PauseFreezesCountdownTweensAndDelayedCallsAndResumeGoesOn) {
    SmallMission m = startMission(1);
    run(2);
    rr::Object& probe = *world().createObject("Probe");
    world().tweens().moveTo(probe, {.x = 100.f, .time = 10.f, .ease = rr::Ease::Linear});
    call("camer");  // the completion 1.5 s from now
    // Pausing in the same frame as the delayed call leaves nearly its whole 1.5 s to run after the
    // resume.
    call("PauseBtnUp");
    frame();
    ASSERT_EQ(clockSpeed(), 0);
    EXPECT_TRUE(gm().pause && gm().b_IsDialogOpened && audioPaused());
    EXPECT_EQ(scaleOf(m.controls[0]), 0);
    EXPECT_FALSE(pauseButtonUsable(m));
    // Both values are taken after the clock has stopped, which is why the comparisons after 20
    // seconds can be exact.
    const float timer = gm().timer;
    const float probeX = probe.transform().position().x;
    run(20);
    EXPECT_EQ(gm().timer, timer);
    EXPECT_EQ(probe.transform().position().x, probeX);
    EXPECT_FALSE(m.controller->win) << "the delayed call waits";

    call("ResumeBtnUp");
    EXPECT_EQ(clockSpeed(), 1);
    EXPECT_FALSE(gm().pause || gm().b_IsDialogOpened || audioPaused());
    EXPECT_EQ(scaleOf(m.controls[0]), 1);
    EXPECT_TRUE(pauseButtonUsable(m));
    run(1);
    EXPECT_NEAR(gm().timer, timer - 1, 0.06) << "on from the same value";
    EXPECT_TRUE(near(localPosition("PauseDialog"), {rr::game::GameController::kPauseDialogAway, 0, 0}));
    EXPECT_GT(probe.transform().position().x, probeX);
    // Together with the second before it, 2 s have passed since the resume, more than the 1.5 s
    // the delayed completion needs.
    run(1);
    EXPECT_TRUE(m.controller->win) << "camer's waitg has run";
}

// The countdown crosses 1 s in the frame the player pauses: the time-out waits for the resume.
TEST_F(MissionFlow, PausedAsTheTimeRunsOutTheResumeBringsInTheTimeOver) {
    startMission(2);
    call("PauseBtnUp");
    // Just below the limit of 1, so the time-out is due at once and only the pause holds it back.
    gm().timer = 0.99f;
    run(2);
    EXPECT_EQ(countEvents(kArrived, "TimeOverDialog"), 0) << "nothing while paused";
    call("ResumeBtnUp");
    EXPECT_GT(runUntil(kArrived, "TimeOverDialog", 3), 0);
    EXPECT_TRUE(gm().time);
    EXPECT_FALSE(gm().b_IsTimeEnable);
}

TEST_F(MissionFlow, NextOnTheGameCompleteDialogLeavesTheLevelCompleteDialogAway) {
    startMission(10);
    call("ShowLevelCompleteDialog");
    EXPECT_GT(runUntil(kArrived, "GameCompleteDialog", 2), 0);
    call("NextLevelBtnUp");
    // Until scene 1 replaces the mission, the other completion dialog stays where it waits.
    for (int k = 0; k < 4 && engine->scenes().activeScene() == 2; ++k) {
        // This is the dialog's waiting place. Next must act only on the completion dialog that is
        // actually in, here the game-complete one.
        EXPECT_TRUE(near(localPosition("LevelCompleteDialog"), {0, 12, 0}));
        frame();
    }
    run(0.3f);
    EXPECT_EQ(engine->scenes().activeScene(), 1);
    // The mission number moves on to 11 even though mission 10 does not open that lock.
    EXPECT_EQ(gm().i_CurrentLevel, 11);
}

TEST_F(MissionFlow, EscapePausesResumesAndLeavesAnOutcomeDialogByItsMenu) {
    startMission(3);
    pressBackKey();
    EXPECT_TRUE(gm().pause);
    EXPECT_EQ(countEvents(kArrived, "PauseDialog"), 1);
    EXPECT_EQ(clockSpeed(), 0);
    // The back key depends on the state: in play it pauses, under the pause dialog it resumes, and
    // under an outcome dialog it goes to the menu.
    pressBackKey();
    EXPECT_FALSE(gm().pause);
    EXPECT_EQ(clockSpeed(), 1);
    EXPECT_EQ(countEvents(kAdvert, "Resume"), 1) << "as the Resume button does";

    gm().timer = 0.5f;
    EXPECT_GT(runUntil(kArrived, "TimeOverDialog", 3), 0);
    pressBackKey();
    EXPECT_EQ(engine->scenes().activeScene(), 0) << "the dialog's MENU";
    EXPECT_EQ(countEvents(kAdvert, "Loading"), 1);
}

TEST_F(MissionFlow, PauseIsRefusedAfterAFailureButStillAsksItsAdvert) {
    startMission(1);
    gm().gameover = true;
    call("PauseBtnUp");
    run(1);
    EXPECT_FALSE(gm().pause);
    EXPECT_EQ(countEvents(kArrived, "PauseDialog"), 0);
    // The advert request does not depend on the pause being accepted, so it is recorded even
    // though no dialog comes in.
    EXPECT_EQ(countEvents(kAdvert, "Pause"), 1);
}

TEST_F(MissionFlow, NavigationButtonsClearTheMissionAndLoadTheirScene) {
    struct Case {
        const char* op;
        int scene;
        int mode;
        const char* advert;
    };
    for (const Case& c : {Case{"ReplayBtnUp", 2, 1, nullptr}, Case{"MenuBtnUp", 0, 1, "Loading"},
                          Case{"FreeLevelUp", 2, 2, nullptr}}) {
        SCOPED_TRACE(c.op);
        startMission(7);
        gm().timer = 0.5f;
        // Brings the mission into the state in which these buttons are pressed, with a dialog in
        // and the clock stopped.
        EXPECT_GT(runUntil(kArrived, "TimeOverDialog", 3), 0);
        ASSERT_EQ(clockSpeed(), 0);
        // Dirties the shared state, as do the next lines, so that the checks below show each
        // button clearing it. A leftover flag would otherwise carry over into the next mission.
        gm().gameover = gm().pause = gm().FadeProcess = true;
        gm().check1 = 1;
        gm().i = 3;
        // Remembers where the event list ends now, so that the advert of the time-over dialog is
        // not counted among those the button asks for.
        int adverts = static_cast<int>(events.size());
        call(c.op);
        EXPECT_EQ(clockSpeed(), 1) << "never frozen into the next scene";
        EXPECT_FALSE(gm().gameover || gm().gamewin || gm().pause || gm().time || gm().FadeProcess);
        // The stage goes back to 1, its starting value, not to 0.
        EXPECT_EQ(gm().i, 1);
        EXPECT_EQ(gm().i_GameMode, c.mode);
        if (c.scene == 2) EXPECT_EQ(gm().check1, 0);
        EXPECT_TRUE(audioPaused());
        int asked = 0;
        for (size_t k = adverts; k < events.size(); ++k) asked += events[k].kind == kAdvert;
        EXPECT_EQ(asked, c.advert ? 1 : 0);
        // These buttons load without the 0.2-second stay of Next, so a single frame is enough.
        frame();
        EXPECT_EQ(engine->scenes().activeScene(), c.scene);
        TearDown();
        SetUp();
    }
}

TEST_F(MissionFlow, CompletionCutScenes) {
    struct Case {
        // The stage column is 1 throughout and is not written into the state; the cases rely on a
        // fresh mission starting there.
        int level, stage;
        int camera;  // cut-scene camera switched on, 0 none
        float wait;
        // False also covers missions that go on after the cut-scene: mission 8 continues with
        // stage 2, while mission 9 releases the flatbed truck.
        bool dialog;  // the completion dialog follows
    };
    for (const Case& c : {Case{1, 1, 1, 4, true}, Case{7, 1, 2, 4, true}, Case{8, 1, 6, 4, false},
                          Case{9, 1, 6, 6.5f, false}, Case{12, 1, 0, 0, false}}) {
        SCOPED_TRACE(c.level);
        SmallMission m = startMission(c.level);
        call("ShowAnimation");
        if (c.camera) {
            EXPECT_TRUE(gm().levelCamera(c.camera)->activeSelf());
            EXPECT_FALSE(gm().go_MainCamera->activeSelf());
            const char* animated = c.level >= 9 ? "Milk Animation" : "Ice cream Cycle With Baby";
            EXPECT_TRUE(named(animated).getComponent<rr::Animation>()->isPlaying());
        }
        // Stops 0.2 s short of the end and then runs 0.4 s across it: for a 4-second cut-scene the
        // checks fall at 3.8 s and 4.2 s.
        run(c.wait - 0.2f);
        EXPECT_FALSE(m.controller->win) << "still in the cut-scene";
        run(0.4f);
        EXPECT_EQ(m.controller->win, c.dialog);
        // Mission 8 returns to driving: the main camera is back, the truck's body moves freely
        // again and the countdown is running.
        if (c.level == 8) {
            EXPECT_EQ(gm().i, 2);
            EXPECT_FALSE(gm().go_Level6Camera->activeSelf());
            EXPECT_TRUE(gm().go_MainCamera->activeSelf());
            EXPECT_FALSE(gm().go_Level8->activeSelf());
            EXPECT_TRUE(named("VehicleCanvas").getComponent<rr::Canvas>()->enabled());
            EXPECT_FALSE(m.cars[5]->getComponent<rr::Rigidbody>()->isKinematic());
            EXPECT_TRUE(gm().b_IsTimeEnable);
        }
        if (c.level == 9)
            EXPECT_FALSE(named("Model_Trucks_Flatbed").getComponent<rr::Rigidbody>()->isKinematic());
        TearDown();
        SetUp();
    }
}

TEST_F(MissionFlow, NewLevelInstructionsMoveToTheNextGroup) {
    startMission(3);
    call("ShowNewLevelInstructions");
    EXPECT_EQ(gm().i_CurrentLevel, 4);
    EXPECT_FALSE(gm().go_Level3->activeSelf());
    EXPECT_TRUE(gm().go_Level4->activeSelf());
    gm().i_CurrentLevel = 10;
    // Switched on by hand, because the step before turned on group 4, and group 10 going off could
    // not be seen otherwise.
    gm().go_Level10->setActive(true);
    call("ShowNewLevelInstructions");
    EXPECT_EQ(gm().i_CurrentLevel, 11);
    EXPECT_FALSE(gm().go_Level10->activeSelf());
    // From mission 10 the number still moves on, but unlike the step from 3 to 4 the next group is
    // not switched on.
    EXPECT_FALSE(gm().go_Level11->activeSelf());
}

}  // namespace
}  // namespace missiontest
