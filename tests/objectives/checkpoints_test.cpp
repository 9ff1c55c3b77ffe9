// The checkpoints of GameWin, as a table of cases, and mission 4 played through its stages:
// the oil rail with the fuel gauge, the pump's cut-scene, the factory's finish.
#include <gtest/gtest.h>

#include "game/objectives/GameWin.h"
#include "game/objectives/fuel.h"
#include "objectives_fixture.h"
#include "platform/ui/canvas.h"

namespace objectives_test {
namespace {

using rr::Object;
using rr::game::GameWin;

// The truck with its GameWin and the objects GameWin switches on, hides or removes. The raw
// pointers are kept beside GameWin's own lists so that a test can still ask about a stop after a
// checkpoint has removed it. A test has to call build before it uses any of them.
class Checkpoints : public ObjectivesFixture {
protected:
    Object* truck = nullptr;
    GameWin* win = nullptr;
    std::vector<Object*> stops, controls, anima, charts;

    // Objects that a checkpoint should switch on start inactive, so that a later activeSelf check
    // proves a change. The lists are filled before the first frame runs, and the countdown is set
    // after it, because that frame resets the controller's flags.
    void build(int level) {
        gm().i_CurrentLevel = level;
        truck = body("Model_Truck", {0, 0, 0});
        win = truck->addComponent<GameWin>();
        for (int k = 0; k < 10; ++k) {
            stops.push_back(object("stop" + std::to_string(k)));
            stops.back()->setActive(false);
            win->stops.push_back(stops.back());
        }
        for (int k = 0; k < 7; ++k) {
            // Entry 4 is the truck itself, so whatever GameWin does to controls[4] it does to the
            // vehicle.
            controls.push_back(k == 4 ? truck : object("control" + std::to_string(k)));
            if (k == 1 || k == 3 || k == 5) controls.back()->setActive(false);
            win->controls.push_back(controls.back());
        }
        // This entry is hidden by scale and stays active: x is 0 while hidden and 1 while shown,
        // which is what the mission 4 test reads.
        controls[2]->transform().setLocalScale({0, 0, 0});
        for (int k = 0; k < 4; ++k) {
            anima.push_back(object("anima" + std::to_string(k)));
            anima.back()->setActive(false);
            win->anima.push_back(anima.back());
        }
        for (int k = 0; k < 8; ++k) {
            charts.push_back(object("chart" + std::to_string(k)));
            charts.back()->setActive(false);
            win->chart.push_back(charts.back());
        }
        frames(1);  // first frames: the controller's set-up, the flags cleared
        countdown(level, 300);
    }
    // Calls the handler directly instead of driving the truck in. The volume stands at (100, 0,
    // 100), far from the truck at the origin, so the call does not depend on a physics contact.
    // Each call makes a new volume, so a repeated entry has to be refused by GameWin's own state
    // and not by anything kept on the volume.
    void enter(const char* volumeName, const char* tag = "MissionCollider") {
        Object* v = volume(volumeName, {100, 0, 100}, tag);
        frames(1);
        win->onTriggerEnter(*v->getComponent<rr::BoxCollider>());
    }
    bool kinematic() { return truck->getComponent<rr::Rigidbody>()->isKinematic(); }
};

struct CheckpointCase {
    const char* volume;
    int mission;
    bool down;
    // The one flag expected to be set; the other four have to stay clear. With null the comparison
    // in the test is false for all five, so none may be set.
    bool GameWin::*flag;  // null: the row does not apply
    // -1 equals no index from 0 to 9, so such a row demands that all ten stops survive.
    int removedStop;      // -1: none
    bool stopsTheClock;
};

class CheckpointTable : public Checkpoints, public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(CheckpointTable, TheFirstMatchingRowWithItsFlagClearApplies) {
    const CheckpointCase c = GetParam();
    build(c.mission);
    gm().down = c.down;
    enter(c.volume);
    for (bool GameWin::*flag : {&GameWin::check, &GameWin::check1, &GameWin::check2, &GameWin::check3,
                                &GameWin::check4})
        EXPECT_EQ(win->*flag, flag == c.flag);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(stops[k]->destroyed(), k == c.removedStop) << "stop " << k;
    EXPECT_EQ(gm().b_IsTimeEnable, !c.stopsTheClock);
    // A row that does not apply must also leave the truck free to drive, and it has no second
    // entry to try.
    if (!c.flag) {
        EXPECT_FALSE(kinematic());
        return;
    }
    // A checkpoint entered a second time does nothing.
    gm().b_IsTimeEnable = true;
    enter(c.volume);
    EXPECT_TRUE(gm().b_IsTimeEnable) << "the second entry stopped the countdown again";
}

// The same volume can mean different things by mission and by down. Point5 in mission 5 does
// nothing while down is false; with down true it sets check and removes stop 0, yet the clock runs
// on. Finish Line sets check1 in mission 7 but check2 in mission 8, and 13complete counts in
// mission 12 but not in 13.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckpointTable,
    ::testing::Values(CheckpointCase{"Point4", 4, false, &GameWin::check, 0, true},
                      CheckpointCase{"Point41", 4, false, &GameWin::check1, 1, true},
                      CheckpointCase{"Point42", 4, false, &GameWin::check2, 2, true},
                      CheckpointCase{"Point4", 5, false, nullptr, -1, false},
                      CheckpointCase{"Point5", 5, false, nullptr, -1, false},
                      CheckpointCase{"Point5", 5, true, &GameWin::check, 0, false},
                      CheckpointCase{"Point54", 5, false, &GameWin::check4, 3, true},
                      CheckpointCase{"Point6", 6, false, &GameWin::check, 4, true},
                      CheckpointCase{"Point7", 7, false, &GameWin::check1, 5, true},
                      CheckpointCase{"Point71", 7, false, &GameWin::check, 6, true},
                      CheckpointCase{"Finish Line", 7, false, &GameWin::check1, -1, true},
                      CheckpointCase{"Collider72", 7, false, &GameWin::check2, -1, false},
                      CheckpointCase{"Point8", 8, false, &GameWin::check2, 7, true},
                      CheckpointCase{"Finish Line", 8, false, &GameWin::check2, -1, true},
                      CheckpointCase{"Point10", 10, false, &GameWin::check1, 8, true},
                      CheckpointCase{"Point101", 10, false, &GameWin::check2, 9, true},
                      CheckpointCase{"13complete", 12, false, &GameWin::check, -1, true},
                      CheckpointCase{"13complete", 13, false, nullptr, -1, false}),
    [](const auto& info) {
        // GoogleTest accepts no spaces in a parameter name, so "Finish Line" becomes FinishLine.
        // The mission and the Down suffix keep names unique: Point5InMission5 and
        // Point5InMission5Down.
        std::string name = info.param.volume;
        std::erase(name, ' ');
        return name + "InMission" + std::to_string(info.param.mission) + (info.param.down ? "Down" : "");
    });

TEST_F(Checkpoints, AVolumeNotTaggedAsACheckpointDoesNothing) {
    build(4);
    enter("Point4", "Untagged");
    EXPECT_FALSE(win->check);
    EXPECT_FALSE(stops[0]->destroyed());
}

// An entry that comes too early must not use the checkpoint up: check stays clear, so the same
// volume counts once down is true.
TEST_F(Checkpoints, ADownRowEnteredWithoutDownStillCountsLater) {
    build(5);
    enter("Point5");
    EXPECT_FALSE(win->check);
    gm().down = true;
    enter("Point5");
    EXPECT_TRUE(win->check);
    EXPECT_TRUE(charts[0]->activeSelf());
    EXPECT_TRUE(stops[1]->activeSelf());
}

TEST_F(Checkpoints, AFinishAfterAFailureBringsInNoSecondDialog) {
    build(6);
    gm().time = true;  // the countdown ran out first: the time-over dialog is on its way
    controller->ShowTimeOver();
    enter("Point6");
    // Two seconds is longer than the 1.5 s after which the next test finds this same finish dialog
    // in, so its absence here is a real result.
    run(2);
    EXPECT_FALSE(win->check);
    EXPECT_FALSE(dialogIn("LevelCompleteDialog"));
    EXPECT_EQ(dialogsIn(), 1);
}

// Unlike the tests that use enter, this one goes through physics, so it also covers the way from
// an overlap to the handler.
TEST_F(Checkpoints, TheTruckEnteringAVolumeIsStoppedAndTheMissionWon) {
    build(6);
    Object* point = volume("Point6", {0, 0, 30}, "MissionCollider");
    // Six deep around z = 30, the box covers z from 27 to 33: clear of the truck at the origin,
    // and around it after the move.
    point->getComponent<rr::BoxCollider>()->setSize({6, 4, 6});
    frames(2);
    moveTo(truck, {0, 0, 30});
    frames(2);
    EXPECT_TRUE(win->check);
    EXPECT_TRUE(kinematic());
    EXPECT_TRUE(gm().gamewin);
    run(1.5f);
    EXPECT_TRUE(dialogIn("LevelCompleteDialog"));
    EXPECT_EQ(dialogsIn(), 1);
}

// Mission 4: the oil rail stops the truck and offers the fill button; the gauge fills in 10 s and
// starts the second part; the pump's cut-scene leads to the third; the factory finishes.
TEST_F(Checkpoints, MissionFourRunsThroughItsStagesToTheCompletionDialog) {
    build(4);
    Object* gauge = object("gauge", controls[3]);
    auto* fill = gauge->addComponent<rr::UiImage>();
    fill->setFillAmount(0);
    // The component sits on controls[3], which build left inactive, so the filling begins when
    // AnimationBtn switches that holder on.
    auto* tank = controls[3]->addComponent<rr::game::fuel>();
    tank->Truck = truck;
    Object* map = object("map");
    for (Object* o : {controls[3], controls[1], stops[1], map, controls[0], controls[5], truck, controls[6]})
        tank->controls.push_back(o);
    tank->filling = gauge;

    enter("Point4");
    EXPECT_TRUE(kinematic());
    EXPECT_TRUE(controls[1]->activeSelf());
    EXPECT_EQ(controls[2]->transform().localScale().x, 1) << "the hand-over button shows";
    EXPECT_EQ(controls[0]->transform().localScale().x, 0) << "the driving set is hidden";

    win->AnimationBtn();
    EXPECT_EQ(controls[2]->transform().localScale().x, 0);
    EXPECT_TRUE(controls[3]->activeSelf());
    const double pressed = world.clock().preciseTime();
    // The count reaching 2 marks the start of the second part. The limit of 12 leaves two seconds
    // beyond the expected ten.
    const double full = runUntil([&] { return gm().count == 2; }, 12);
    EXPECT_NEAR(full - pressed, 10, 0.1) << "the gauge fills in 10 s";
    EXPECT_GT(fill->fillAmount(), 0.99f);
    EXPECT_TRUE(gm().b_IsTimeEnable) << "the countdown runs again";
    EXPECT_FALSE(controls[3]->activeSelf()) << "the gauge went with its holder, so it starts the part once";
    EXPECT_TRUE(stops[1]->activeSelf());
    EXPECT_EQ(controls[0]->transform().localScale().x, 1);
    EXPECT_FALSE(kinematic());

    enter("Point41");
    EXPECT_TRUE(anima[0]->activeSelf());
    // The cut-scene has to be over within 4.2 s; this sets an upper bound and does not fix the
    // exact moment.
    run(4.2f);
    EXPECT_EQ(gm().count, 3);
    EXPECT_FALSE(anima[0]->activeSelf());
    EXPECT_TRUE(stops[2]->activeSelf());
    EXPECT_TRUE(gm().b_IsTimeEnable);

    enter("Point42");
    EXPECT_TRUE(gm().gamewin);
    EXPECT_TRUE(anima[1]->activeSelf());
    // The win is flagged on entry, but the dialog waits for the second cut-scene: it must come
    // between 3.8 s and 4.3 s after the entry.
    run(3.8f);
    EXPECT_FALSE(dialogIn("LevelCompleteDialog"));
    run(0.5f);
    EXPECT_TRUE(dialogIn("LevelCompleteDialog"));
    EXPECT_EQ(dialogsIn(), 1);
}

struct FuelCase {
    int level;
    bool finishes;
};

// There is no truck and no GameWin here, so the win has to come from the fuel component alone.
class FuelGauge : public ObjectivesFixture, public ::testing::WithParamInterface<FuelCase> {};

// Levels 1 and 9: the full gauge wins, once; its holder is hidden.
TEST_P(FuelGauge, AFullGaugeFinishesTheTrainMissions) {
    gm().i_CurrentLevel = GetParam().level;
    Object* holder = object("holder");
    Object* gauge = object("gauge", holder);
    auto* fill = gauge->addComponent<rr::UiImage>();
    fill->setFillAmount(0);
    auto* tank = holder->addComponent<rr::game::fuel>();
    tank->controls = {holder};
    tank->filling = gauge;
    frames(1);
    countdown(GetParam().level, 100);
    // The fill takes 10 s and the finish follows 0.1 s later, at about 10.1 s. The checks at 9.8 s
    // and 10.2 s stand on either side of it.
    run(9.8f);
    EXPECT_FALSE(gm().gamewin);
    run(0.4f);
    EXPECT_TRUE(tank->check);
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FALSE(holder->activeSelf());
    run(0.5f);
    EXPECT_EQ(dialogIn("LevelCompleteDialog"), GetParam().finishes);
}

// The countdown running out in the 0.1 s between the full gauge and its finish: one dialog.
TEST_F(Checkpoints, ATimeOutJustAfterTheGaugeFillsLeavesOneDialog) {
    gm().i_CurrentLevel = 1;
    Object* holder = object("holder");
    Object* gauge = object("gauge", holder);
    // At a tenth of the gauge per second the missing 0.001 takes 0.01 s, less than one 0.02 s
    // step. The gauge is therefore full in the first frame, and the time-out can fall before its
    // finish.
    gauge->addComponent<rr::UiImage>()->setFillAmount(0.999f);
    auto* tank = holder->addComponent<rr::game::fuel>();
    tank->controls = {holder};
    tank->filling = gauge;
    frames(1);
    countdown(1, 0.99f);  // below 1: the controller's next frame calls the time-out
    run(2);
    // Proves that the gauge did fill, so the missing completion dialog below is not merely a gauge
    // that fell short.
    EXPECT_TRUE(tank->check);
    EXPECT_TRUE(dialogIn("TimeOverDialog"));
    EXPECT_FALSE(dialogIn("LevelCompleteDialog"));
}

INSTANTIATE_TEST_SUITE_P(Levels, FuelGauge, ::testing::Values(FuelCase{1, true}, FuelCase{9, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace objectives_test
