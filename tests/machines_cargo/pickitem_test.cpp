// Pickup and delivery of cargo per mission, the carrying rule, the finish and the fade into the
// lift phase of missions 4 and 13.
#include <gtest/gtest.h>

#include "game/machines/pickitem.h"
#include "machine_fixture.h"
#include "platform/packages/vehicle/vehicle_settings.h"

namespace {

using rr::game::pickitem;

class CargoTest : public machines_test::MachineFixture {
protected:
    pickitem* pi = nullptr;
    rr::Object* carrier = nullptr;

    void build(int level) {
        gm().i_CurrentLevel = level;
        gm().timer = 100;
        makeTimerAndPauseButton();
        carrier = make("Cargo Trigger");
        pi = carrier->addComponent<pickitem>();
        pi->obj = many("obj", 21, true);
        pi->obj1 = many("obj1_", 15, false);
        pi->stops = many("stops", 24, false);
        pi->activ = many("activ", 21, false);
        pi->controls = many("controls", 14, false);
        for (int k = 0; k < 4; ++k) pi->controls[k]->transform().setLocalScale({0, 0, 0});
        pi->controls[4]->setActive(true);
        pi->obj11 = many("obj11_", 14, true);
        pi->obj12 = many("obj12_", 10, false);
        pi->stops1 = many("stops1_", 17, false);
        pi->activ1 = many("activ1_", 16, false);
        pi->stops1[5]->setActive(true);
        pi->activ1[12]->setActive(true);
        pi->activ1[13]->setActive(true);
        pi->fadeImg = fadeImage();
        frames(1);
    }
    void touch(const std::string& name, const std::string& tag) { pi->onTriggerStay(body(name, tag)); }
    bool late() { return gm().i_CurrentLevel >= 13; }
    std::vector<rr::Ref<rr::Object>>& waiting() { return late() ? pi->obj11 : pi->obj; }
    std::vector<rr::Ref<rr::Object>>& carried() { return late() ? pi->obj12 : pi->obj1; }
    std::vector<rr::Ref<rr::Object>>& markers() { return late() ? pi->stops1 : pi->stops; }
    std::vector<rr::Ref<rr::Object>>& delivered() { return late() ? pi->activ1 : pi->activ; }
};

struct Delivery {
    const char* pickup;
    int hidden, carried, shown;
    const char* drop;
    int delivered;
};
struct LevelCase {
    int level;
    std::vector<Delivery> rows;
};

// Every mission's cargo table, played in order: each pickup and delivery switches its own
// entries, the count climbs, and the last delivery finishes (or, in 13, starts the lift phase).
TEST_F(CargoTest, EachMissionsDeliveriesSwitchTheirEntriesAndTheLastOneFinishes) {
    const std::vector<LevelCase> cases = {
        {5, {{"Bc1", 5, 5, 8, "B1", 5}, {"Bc2", 6, 6, 9, "B2", 6}, {"Bc3", 7, 7, 10, "B3", 7}}},
        {6, {{"L1", 8, 8, 11, "Ld1", 8}, {"L2", 9, 9, 12, "Ld2", 9}, {"L3", 10, 9, 13, "Ld3", 10},
             {"L4", 11, 9, 14, "Ld4", 11}, {"L5", 12, 9, 15, "Ld5", 12}, {"L6", 13, 10, 16, "Ld6", 13}}},
        {8, {{"R1", 16, 4, 19, "Rd1", 16}, {"R2", 17, 12, 20, "Rd2", 17}, {"R3", 18, 13, 21, "Rd3", 18}}},
        {9, {{"S1", 19, 14, 22, "Sd1", 19}, {"S2", 20, 0, 23, "Sd2", 20}}},
        {14, {{"PP1", 5, 5, 8, "PD1", 5}, {"PP2", 6, 5, 9, "PD2", 6}, {"PP3", 7, 6, 10, "PD3", 7}}},
        {15, {{"PN1", 8, 7, 11, "DN1", 8}, {"PN2", 9, 7, 12, "DN2", 9}}},
        {16, {{"CHB1", 10, 8, 13, "Chd1", 10}, {"CHB2", 11, 8, 14, "Chd2", 11}}},
        {17, {{"SS1", 12, 9, 15, "ssd1", 14}, {"SS2", 13, 0, 16, "ssd2", 15}}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.level));
        reset();
        build(c.level);
        int n = 0;
        for (const Delivery& d : c.rows) {
            SCOPED_TRACE(d.pickup);
            EXPECT_FALSE(gm().gamewin);
            touch(d.pickup, "Collect");
            EXPECT_FALSE(on(waiting()[d.hidden]));
            EXPECT_TRUE(on(carried()[d.carried]));
            EXPECT_TRUE(on(markers()[d.shown]));
            EXPECT_TRUE(pi->check);
            touch(d.drop, "Drop");
            EXPECT_EQ(pi->i, ++n);
            EXPECT_FALSE(on(markers()[d.shown]));
            EXPECT_FALSE(on(carried()[d.carried]));
            EXPECT_TRUE(on(delivered()[d.delivered]));
            EXPECT_FALSE(pi->check);
        }
        EXPECT_EQ(n, pickitem::target(c.level));
        // The finish: the win, five seconds more, the hint and the countdown hidden.
        EXPECT_TRUE(gm().gamewin);
        EXPECT_FLOAT_EQ(gm().timer, 105);
        EXPECT_FALSE(on(pi->controls[4]));
        EXPECT_FALSE(pauseButtonShown());
        // Any later call while a body stays repeats it.
        touch("Ground", "Untagged");
        EXPECT_FLOAT_EQ(gm().timer, 110);
    }
}

TEST_F(CargoTest, OneCargoAtATimeAndOnlyTheRightTagsAndLevelsCount) {
    build(14);
    touch("PP1", "Collect");
    touch("PP3", "Collect");  // carrying already: both stay as they are
    EXPECT_TRUE(on(pi->obj11[7]));
    EXPECT_FALSE(on(pi->stops1[10]));
    EXPECT_TRUE(on(pi->obj12[5]));
    touch("PD1", "Untagged");  // the drop's name without its tag
    EXPECT_EQ(pi->i, 0);
    touch("PP2", "Drop");  // a pickup's name is no drop
    EXPECT_EQ(pi->i, 0);
    touch("PN1", "Collect");  // mission 15's cargo in mission 14
    EXPECT_TRUE(on(pi->obj11[8]));
    touch("PD1", "Drop");
    EXPECT_EQ(pi->i, 1);
    touch("PP3", "Untagged");  // a cargo's name without "Collect"
    EXPECT_TRUE(on(pi->obj11[7]));
    touch("PP3", "Collect");
    EXPECT_FALSE(on(pi->obj11[7]));
}

TEST_F(CargoTest, MissionSevensFirstDeliveryBringsOutTheSecondCargo) {
    build(7);
    pi->obj[15]->setActive(false);
    touch("P1", "Collect");
    EXPECT_TRUE(on(pi->obj1[3]));
    touch("Pd1", "Drop");
    EXPECT_TRUE(on(pi->obj[15]));
    EXPECT_TRUE(on(pi->activ[14]));
    touch("P2", "Collect");
    EXPECT_FALSE(on(pi->obj[15]));
    EXPECT_TRUE(on(pi->obj1[11]));
}

TEST_F(CargoTest, MissionSixteensDeliveriesTakeTheStandInsAway) {
    build(16);
    touch("CHB1", "Collect");
    touch("Chd1", "Drop");
    EXPECT_FALSE(on(pi->activ1[12]));
    EXPECT_TRUE(on(pi->activ1[13]));
    EXPECT_TRUE(on(pi->activ1[10]));
    touch("CHB2", "Collect");
    touch("Chd2", "Drop");
    EXPECT_FALSE(on(pi->activ1[13]));
    EXPECT_TRUE(on(pi->activ1[11]));
}

// Mission 13 (and 4): the fifth delivery fades the screen out and into the lift phase.
TEST_F(CargoTest, TheLastDeliveryOfThirteenFadesIntoTheLiftPhase) {
    for (int level : {13, 4}) {
        SCOPED_TRACE(level);
        reset();
        rr::vehicle::setUseSteeringWheel(true);
        build(level);
        const char* names[] = {"1", "2", "3", "4", "5"};
        for (int k = 0; k < 5; ++k) {
            touch(std::string(level == 13 ? "A" : "I") + names[k], "Collect");
            touch(std::string(level == 13 ? "BB" : "C") + names[k], "Drop");
        }
        EXPECT_FALSE(gm().gamewin);
        EXPECT_TRUE(on(pi->fadeImg));
        // Two steps of 0.1 s to black, 0.2 s held: the lift phase is set up behind the fade.
        run(0.45f);
        EXPECT_FALSE(rr::vehicle::useSteeringWheel());
        EXPECT_EQ(gm().i, 1);
        EXPECT_FLOAT_EQ(scaleX(pi->controls[0]), 1.25f);
        EXPECT_FLOAT_EQ(scaleX(pi->controls[1]), 1.25f);
        EXPECT_FLOAT_EQ(scaleX(pi->controls[2]), 1.5f);
        EXPECT_FLOAT_EQ(scaleX(pi->controls[3]), 1.5f);
        EXPECT_FALSE(on(pi->controls[4]));
        for (int k : {5, 6, 7, 8, 9, 13}) EXPECT_TRUE(on(pi->controls[k])) << k;
        EXPECT_FALSE(on(pi->controls[12]));
        EXPECT_EQ(on(pi->controls[10]), level == 4);
        EXPECT_EQ(on(pi->controls[11]), level == 13);
        auto& marks = level == 13 ? pi->stops1 : pi->stops;
        if (level == 13) {
            EXPECT_FALSE(on(marks[5]));
        }
        EXPECT_TRUE(on(marks[6]));
        EXPECT_TRUE(on(marks[7]));
        // Two steps of 0.05 s to clear: the pickup is over.
        run(0.2f);
        EXPECT_FALSE(on(pi->fadeImg));
        EXPECT_TRUE(gm().FadeProcess);
        EXPECT_TRUE(pauseButtonShown());
        EXPECT_FALSE(carrier->activeSelf());
        EXPECT_FALSE(audio.paused());
    }
    rr::vehicle::setUseSteeringWheel(true);
}

TEST_F(CargoTest, NoLiftPhaseWhileTheGameIsPaused) {
    build(13);
    gm().pause = true;
    for (const char* k : {"1", "2", "3", "4", "5"}) {
        touch(std::string("A") + k, "Collect");
        touch(std::string("BB") + k, "Drop");
    }
    EXPECT_FALSE(on(pi->fadeImg));
    gm().pause = false;
    touch("Ground", "Untagged");  // tried again on the next call
    EXPECT_TRUE(on(pi->fadeImg));
}

}  // namespace
