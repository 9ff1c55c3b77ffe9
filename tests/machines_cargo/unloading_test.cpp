// The dumper's unloading timeline (swings, sink and rise, the dust, the fade, the next part) and
// the jacks' up-and-down loops.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/machines/damperdust.h"
#include "game/machines/jack.h"
#include "machine_fixture.h"
#include "platform/graphics/particle_system.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/rigidbody.h"

namespace {

using rr::game::damperdust;

// Builds a dumper with its fourteen controls and the objects its timeline switches, so that a test
// calls dust() once and then reads the state at chosen seconds. The jack test uses only the base
// fixture. The pointers belong to the world: reset() destroys what they point to, so build() must
// run again before they are used.
class UnloadingTest : public machines_test::MachineFixture {
protected:
    damperdust* dd = nullptr;
    rr::ParticleSystem* dust = nullptr;
    rr::Minimap* minimap = nullptr;
    rr::Rigidbody* carBody = nullptr;

    // Level and stage are set before the components are added, so they already hold when the first
    // frame runs and when dust() is called.
    void build(int level, int stage) {
        gm().i_CurrentLevel = level;
        gm().i = stage;
        makeTimerAndPauseButton();
        rr::Object* dumper = make("Dumper");
        // Away from the origin, so that the return to zero at the hand-over can be seen.
        dumper->transform().setLocalPosition({3, 0, 4});
        dd = dumper->addComponent<damperdust>();
        dd->controls = many("part", 14, false);
        for (int k : {0, 1, 2, 3}) dd->controls[k]->setActive(true);
        // Zero scale marks the controls a hand-over may enlarge; those a mission leaves alone
        // still read 0 at the end.
        for (int k : {4, 5, 6, 7, 11, 12}) dd->controls[k]->transform().setLocalScale({0, 0, 0});
        // Flat in y only: the height grows from 0 while the width stays 1.
        dd->controls[9]->transform().setLocalScale({1, 0, 1});
        dd->fadeImg = fadeImage();
        dd->car = make("NextCar", false);
        carBody = dd->car->addComponent<rr::Rigidbody>();
        // Starts kinematic so that the tests can tell a mission that frees the body (11) from one
        // that leaves it (12).
        carBody->setKinematic(true);
        dd->cam = make("NextCam", false);
        dd->map = make("MiniMap", false);
        minimap = dd->map->addComponent<rr::Minimap>();
        dd->stop = make("Stop", false);
        dd->stop1 = make("Stop1", false);
        dd->dus = make("UnloadingStage");
        dd->su1 = make("Su1", false);
        // Elsewhere the dust object starts switched off, and the timeline has to bring it on
        // before it can pour.
        dd->particles = make("Dust", level == 3 || level == 12);
        dust = dd->particles->addComponent<rr::ParticleSystem>();
        dust->stop();  // it played on waking
        frames(1);
    }
    // Euler angles read from 0 to 360, so a swing to -75 is seen as 285 and one to -60 as 300.
    float turnZ(int k) { return dd->controls[k]->transform().localEulerAngles().z; }
    float height(int k) { return dd->controls[k]->transform().localScale().y; }
};

TEST_F(UnloadingTest, MissionElevenTipsPoursFadesAndHandsOverToTheTruck) {
    build(11, 1);
    dd->dust();
    EXPECT_FALSE(on(dd->controls[3]));
    run(2.5f);  // the first swing, 15 degrees a second towards -75
    EXPECT_NEAR(turnZ(0), 360 - 37.5f, 0.5f);
    EXPECT_NEAR(turnZ(1), 0, 0.01f);
    run(4.5f);  // the first swing ended at 5 s; the second is half way at 7 s
    EXPECT_NEAR(turnZ(0), 285, 0.01f);
    EXPECT_NEAR(turnZ(1), 360 - 30, 0.5f);
    EXPECT_FALSE(dust->isPlaying());
    run(4);  // at 11 s: pouring since 9 s
    EXPECT_NEAR(turnZ(1), 300, 0.01f);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_TRUE(on(dd->controls[9]));
    // Both scalings run at about 0.25 a second: two seconds after 9 s, one has sunk from 1 to 0.5
    // and the other has risen from 0 to 0.5.
    EXPECT_NEAR(height(2), 0.5f, 0.02f);
    EXPECT_NEAR(height(9), 0.5f, 0.02f);
    EXPECT_FALSE(on(dd->fadeImg));
    EXPECT_FALSE(on(dd->car));
    run(2.1f);  // at 13.1 s both scalings are done: dust stopped, the screen going dark
    EXPECT_FLOAT_EQ(height(2), 0);
    // The rise ends short of 1: 0.9948 at 0.25 a second takes about 3.98 s, just inside the
    // sinking part's four.
    EXPECT_FLOAT_EQ(height(9), 0.9948f);
    EXPECT_FALSE(dust->isPlaying());
    EXPECT_TRUE(on(dd->fadeImg));
    EXPECT_TRUE(audio.paused());
    run(0.6f);  // black, the next part set up, cleared again
    EXPECT_TRUE(on(dd->car));
    EXPECT_FALSE(carBody->isKinematic());
    EXPECT_TRUE(on(dd->controls[8]));
    EXPECT_TRUE(on(dd->controls[12]));
    EXPECT_FALSE(on(dd->controls[10]));
    EXPECT_FLOAT_EQ(scaleX(dd->controls[4]), 1.25f);
    EXPECT_FLOAT_EQ(scaleX(dd->controls[5]), 1.25f);
    EXPECT_FLOAT_EQ(scaleX(dd->controls[6]), 1.5f);
    EXPECT_FLOAT_EQ(scaleX(dd->controls[7]), 1.5f);
    // Left at zero here; mission 12 switches on a different set of controls.
    EXPECT_FLOAT_EQ(scaleX(dd->controls[11]), 0);
    for (rr::Object* o : {dd->map.get(), dd->stop.get(), dd->stop1.get(), dd->cam.get()}) EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(on(dd->dus));
    EXPECT_EQ(dd->transform().localPosition(), (rr::Vec3{0, 0, 0}));
    EXPECT_EQ(gm().count, 1);
    EXPECT_FALSE(on(dd->fadeImg));
    EXPECT_TRUE(gm().FadeProcess);
    EXPECT_FALSE(dd->object().activeSelf());
    EXPECT_TRUE(pauseButtonShown());
    EXPECT_FALSE(audio.paused());
}

TEST_F(UnloadingTest, MissionTwelveFillsTheTankAndMovesTheMissionOn) {
    build(12, 2);
    dd->dust();
    // Five seconds for 75 degrees and four for 60, plus one frame's margin.
    run(9.02f);  // both swings
    EXPECT_TRUE(on(dd->particles));
    EXPECT_FALSE(on(dd->fadeImg));
    // The tank's rise to 0.00185 at 0.05 a second takes under 0.04 s and leads on; the sinking
    // level goes on sinking behind the fade, with no completion of its own.
    run(0.1f);
    EXPECT_TRUE(on(dd->fadeImg));
    EXPECT_GT(height(2), 0.9f);
    run(0.5f);
    // Some 0.6 s of sinking at 0.25 a second takes about 0.15 off the full height, so the
    // hand-over did not cut it short.
    EXPECT_NEAR(height(2), 0.85f, 0.02f);
    EXPECT_EQ(gm().count, 2);
    EXPECT_FALSE(on(dd->dus));
    EXPECT_TRUE(on(dd->su1));
    EXPECT_TRUE(on(dd->controls[10]));
    EXPECT_TRUE(on(dd->controls[11]));
    EXPECT_TRUE(on(dd->controls[13]));
    EXPECT_FALSE(on(dd->controls[8]));
    EXPECT_FLOAT_EQ(scaleX(dd->controls[12]), 1.5f);
    // Mission 11 enlarges this one to 1.5; here control 12 gets that size instead.
    EXPECT_FLOAT_EQ(scaleX(dd->controls[6]), 0);
    EXPECT_EQ(minimap->target.get(), dd->car.get());
    EXPECT_TRUE(on(dd->car));
    EXPECT_TRUE(carBody->isKinematic());  // not made dynamic in 3 and 12
    EXPECT_FALSE(dd->object().activeSelf());
}

TEST_F(UnloadingTest, OtherMissionsOnlySwingAndAPendingOutcomeStopsBeforeTheFade) {
    build(5, 1);
    dd->dust();
    run(12);
    EXPECT_NEAR(turnZ(0), 285, 0.01f);
    EXPECT_NEAR(turnZ(1), 300, 0.01f);
    EXPECT_FALSE(on(dd->controls[9]));
    EXPECT_FALSE(on(dd->fadeImg));
    // The dumper switches itself off only as part of the hand-over, which this mission never
    // reaches.
    EXPECT_TRUE(dd->object().activeSelf());

    // Clears the first dumper and the game state, so that the second case starts its own timeline
    // from zero.
    reset();
    build(2, 1);
    dd->dust();
    run(12);
    // Set after the nine seconds of swings but before the fade; three more seconds would otherwise
    // be enough to reach the next car.
    gm().pause = true;
    run(3);
    EXPECT_FALSE(on(dd->fadeImg));
    EXPECT_FALSE(on(dd->car));
    EXPECT_FALSE(dust->isPlaying());
}

TEST_F(UnloadingTest, JacksMoveBetweenTheirLevelsHeights) {
    struct Case {
        const char* kind;
        int level;
        float top, bottom;
    };
    for (Case c : {Case{"jack", 3, -0.5f, -1.45f}, Case{"jack", 12, -0.5f, -1.4f}, Case{"jack1", 7, 0.7f, -0.2f},
                   Case{"jack1", 6, -0.2f, -1.3f}, Case{"jack1", 1, -0.5f, -1.25f}}) {
        SCOPED_TRACE(std::string(c.kind) + " in mission " + std::to_string(c.level));
        reset();
        gm().i_CurrentLevel = c.level;
        rr::Object* o = make("Jack");
        // Compared as strings, because comparing the char pointers would test addresses and not
        // text.
        if (std::string(c.kind) == "jack") o->addComponent<rr::game::jack>();
        else o->addComponent<rr::game::jack1>();
        frames(1);
        // Outside every height in the table, so the first sample replaces both.
        float low = 10, high = -10;
        for (int k = 0; k < 400; ++k) {
            frames(1);
            float y = o->transform().localPosition().y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        // For mission 7 the top of 0.7 wins; for mission 3 the top is -0.5, so the highest sample
        // is the starting 0.
        EXPECT_FLOAT_EQ(high, std::max(c.top, 0.f));  // it starts at 0, above some tops
        EXPECT_FLOAT_EQ(low, c.bottom);
        // The level is read at each move.
        if (c.level == 3) {
            gm().i_CurrentLevel = 1;
            // Forgets the -1.45 already reached in mission 3, which would otherwise remain the
            // minimum and hide the new bottom of -1.4.
            low = 10;
            for (int k = 0; k < 200; ++k) {
                frames(1);
                low = std::min(low, o->transform().localPosition().y);
            }
            EXPECT_FLOAT_EQ(low, -1.4f);
        }
    }
}

}  // namespace
