// The excavator's joints (timed and continuous turns, stops, restarts) and the dig and tip stages
// of the bucket up to the finish.
#include <gtest/gtest.h>

#include <cmath>

#include "game/machines/excavatorMove.h"
#include "machine_fixture.h"
#include "platform/graphics/particle_system.h"

namespace {

using rr::game::digobj;
using rr::game::excavatorMove;

class ExcavatorTest : public machines_test::MachineFixture {
protected:
    static float gap(float a, float b) { return std::fabs(std::remainder(a - b, 360.f)); }
    static rr::Vec3 angles(const rr::Ref<rr::Object>& o) { return o->transform().localEulerAngles(); }
};

TEST_F(ExcavatorTest, JointsTurnInTwoSecondsAfterTheDelayAndStopWhereReleased) {
    auto* ex = make("Excavator")->addComponent<excavatorMove>();
    ex->fingers = make("Fingers");
    ex->turn = make("Cab");
    ex->hand = make("Hand");
    ex->arm = make("Arm");
    ex->colliderFinger = make("FingerCollider", false);
    ex->map = make("MiniMap");
    ex->arm->transform().setLocalEulerAngles({0, 20, 0});
    frames(1);
    EXPECT_FALSE(on(ex->map));
    ex->map->setActive(true);
    frames(1);
    EXPECT_FALSE(on(ex->map));  // kept hidden every frame

    ex->armDown();
    run(0.2f);
    EXPECT_LT(gap(angles(ex->arm).x, 0), 0.5f);  // the start delay
    run(1);
    EXPECT_LT(gap(angles(ex->arm).x, 25.75f / 2), 0.5f);
    EXPECT_LT(gap(angles(ex->arm).y, 10), 0.5f);  // y driven to 0 alongside
    ex->pauseArm();
    run(1);
    EXPECT_LT(gap(angles(ex->arm).x, 25.75f / 2), 0.5f);
    // A new press: a whole two-second turn again from where it stopped.
    ex->armDown();
    run(1.2f);
    EXPECT_LT(gap(angles(ex->arm).x, 25.75f * 3 / 4), 0.5f);
    run(1.1f);
    EXPECT_LT(gap(angles(ex->arm).x, 25.75f), 0.01f);
    EXPECT_LT(gap(angles(ex->arm).y, 0), 0.01f);
    ex->armUp();
    run(2.3f);
    EXPECT_LT(gap(angles(ex->arm).x, -19.2f), 0.01f);

    for (auto [op, target] : {std::pair{&excavatorMove::handUp, -89.64063f}, std::pair{&excavatorMove::handDown, 4.f}}) {
        (ex->*op)();
        run(2.3f);
        EXPECT_LT(gap(angles(ex->hand).x, target), 0.05f);
    }
    ex->fingersUp();
    EXPECT_TRUE(on(ex->colliderFinger));
    run(1.2f);
    ex->pauseFingers();
    EXPECT_FALSE(on(ex->colliderFinger));
    EXPECT_LT(gap(angles(ex->fingers).x, -45), 0.5f);
    ex->fingersDown();
    EXPECT_TRUE(on(ex->colliderFinger));
    run(2.3f);
    EXPECT_LT(gap(angles(ex->fingers).x, 0), 0.01f);

    // The cab turns on at 30 degrees a second for as long as the button is held.
    ex->rightTurn();
    run(4.2f);
    ex->pauseTurn();
    EXPECT_LT(gap(angles(ex->turn).z, 120), 0.5f);
    run(1);
    EXPECT_LT(gap(angles(ex->turn).z, 120), 0.5f);
    ex->leftTurn();
    run(1.2f);
    EXPECT_LT(gap(angles(ex->turn).z, 90), 0.5f);
}

class DigTest : public ExcavatorTest {
protected:
    digobj* bucket = nullptr;
    rr::ParticleSystem* dust = nullptr;

    void build(int level) {
        gm().i_CurrentLevel = level;
        gm().timer = 100;
        makeTimerAndPauseButton();
        bucket = make("Bucket")->addComponent<digobj>();
        bucket->obje = many("obje", 8, false);
        bucket->obje[3]->transform().setLocalScale({0.001f, 0.0005f, 0.001f});
        bucket->stops = many("stops", 6, false);
        bucket->stops[0]->setActive(true);
        bucket->controls = many("controls", 2, true);
        bucket->part = make("TipDust");
        dust = bucket->part->addComponent<rr::ParticleSystem>();
        dust->stop();  // it played on waking
        frames(1);
    }
    // Lowers the bucket into a site for one physics step, then lifts it out.
    void dig(const std::string& site, const std::string& tag = "Dig") {
        gm().down = true;
        bucket->onTriggerStay(body(site, tag));
        gm().down = false;
    }
    void tip() {
        gm().up = true;
        bucket->onTriggerStay(body("Tipping Zone", "Enter"));
    }
    float heap() { return bucket->obje[3]->transform().localScale().y; }
};

TEST_F(DigTest, FiveDigsAndTipsFillTheHeapAndFinish) {
    build(12);
    const char* sites[] = {"11complete", "12complete", "13complete", "14complete", "15complete"};
    const float heaps[] = {0.0005f, 0.001f, 0.0012f, 0.0013f, 0.0015f};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(sites[k - 1]);
        dig(sites[k - 1]);
        EXPECT_EQ(gm().dig, k);
        run(1.4f);
        EXPECT_FALSE(on(bucket->obje[0]));
        run(0.2f);  // the dig result after 1.5 s
        EXPECT_TRUE(on(bucket->obje[0]));
        EXPECT_TRUE(on(bucket->obje[k == 1 ? 1 : k + 2]));
        if (k == 1) EXPECT_TRUE(on(bucket->obje[2]));
        EXPECT_FALSE(on(bucket->stops[k == 1 ? 0 : k]));
        if (k == 1) EXPECT_TRUE(on(bucket->stops[1]));
        tip();
        EXPECT_FALSE(gm().up);
        EXPECT_TRUE(dust->isPlaying());
        run(1.6f);  // the tip result after 1.5 s
        EXPECT_FALSE(on(bucket->obje[0]));
        EXPECT_FALSE(dust->isPlaying());
        if (k == 1) {
            EXPECT_TRUE(on(bucket->obje[3]));
            EXPECT_EQ(bucket->stops[1].get(), nullptr);  // destroyed, not hidden
        }
        if (k < 5) EXPECT_TRUE(on(bucket->stops[k + 1]));
        run(0.5f);  // the heap grows in 0.5 s, its other axes kept
        EXPECT_FLOAT_EQ(heap(), heaps[k - 1]);
        EXPECT_FLOAT_EQ(bucket->obje[3]->transform().localScale().x, 0.001f);
        EXPECT_EQ(gm().gamewin, k == 5);
    }
    EXPECT_FLOAT_EQ(gm().timer, 105);
    EXPECT_FALSE(on(bucket->controls[0]));
    EXPECT_FALSE(on(bucket->controls[1]));
    EXPECT_FALSE(pauseButtonShown());
}

TEST_F(DigTest, MissionOneFinishesAfterThreeTips) {
    build(1);
    for (const char* site : {"11complete", "12complete", "13complete"}) {
        dig(site);
        run(1.6f);
        tip();
        run(1.6f);
    }
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FLOAT_EQ(gm().timer, 105);
    run(0.5f);
    EXPECT_FLOAT_EQ(heap(), 0.0015f);
    EXPECT_FALSE(on(bucket->stops[4]));
}

TEST_F(DigTest, OnlyLoweredBucketsInTaggedSitesDigAndOnlyRaisedFullOnesTip) {
    build(12);
    dig("11complete", "MissionCollider");  // the finish trigger's tag, not a dig site
    gm().down = false;
    bucket->onTriggerStay(body("11complete", "Dig"));  // not lowered
    dig("Rock", "Dig");  // no site number
    tip();  // nothing dug yet
    run(2);
    EXPECT_EQ(gm().dig, 0);
    EXPECT_TRUE(gm().up);
    EXPECT_FALSE(on(bucket->obje[0]));
    EXPECT_FALSE(dust->isPlaying());
    // A site number left from an earlier run of the mission is tipped all the same, and tipping
    // twice for one dig repeats its result.
    gm().dig = 2;
    tip();
    run(1.6f);
    EXPECT_TRUE(on(bucket->stops[3]));
    bucket->stops[3]->setActive(false);
    tip();
    run(1.6f);
    EXPECT_TRUE(on(bucket->stops[3]));
}

}  // namespace
