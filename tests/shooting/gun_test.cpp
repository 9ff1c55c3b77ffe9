/*
 * Checks a gun's firing modes, rate, reloading, damage and tracer, and the flicker of a shot
 * light. The gun fires along z at a wall whose Target records the hits, so shots are counted by
 * what arrives and not by what the gun reports. It starts inactive because a test sets its values
 * first and then enables it, which loads a clip. After that the trigger is pulled anew on each
 * frame.
 */
#include <gtest/gtest.h>

#include "game/shooting/gun.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "shooting_fixture.h"

namespace {

using rr::game::FireMode;
using rr::game::GunController;

// Keeps the damage of each hit in order, so the size of the vector is the number of shots that
// landed.
struct Target : rr::Behaviour, rr::game::DamageReceiver {
    std::vector<float> hits;
    void Hit(const rr::game::Damage& damage) override { hits.push_back(damage.damage); }
};

class GunTest : public shooting_test::ShootingFixture {
protected:
    GunController* gun = nullptr;
    Target* target = nullptr;
    rr::ParticleSystem* tracer = nullptr;

    void SetUp() override {
        ShootingFixture::SetUp();
        rr::Object* wall = make("Wall");
        wall->transform().setPosition({0, 0, 30});
        // With a depth of 1 around z = 30, the near face lies at 29.5, well within the range of
        // 100.
        wall->addComponent<rr::BoxCollider>()->setSize({10, 10, 1});
        target = wall->addComponent<Target>();
        rr::Object* o = make("Gun", false);
        rr::Object* tip = make("Tip", true, o);
        tracer = make("Tracer", true, o)->addComponent<rr::ParticleSystem>();
        gun = o->addComponent<GunController>();
        gun->muzzleTip = tip;
        gun->traceFire = tracer;
        // Ten shots a second with five in a clip means that a held trigger empties the clip in
        // half a second.
        gun->fireRate = 10;
        gun->fireRange = 100;
        gun->clipSize = 5;
        gun->totalClips = 3;
        gun->reloadTime = 1;
        gun->burstRate = 3;
    }
    // The gun has to be inactive on entry, since activating an active object would not enable it
    // again; tests that reuse the gun switch it off first.
    void enable(FireMode mode) {
        gun->fireMode = mode;
        gun->object().setActive(true);
        frames(1);
    }
    // Pulls the trigger every frame for that many seconds; the shots fired.
    int hold(float seconds) {
        int before = static_cast<int>(target->hits.size());
        // Adding 0.5 before the cast rounds to the nearest frame; plain truncation could lose one
        // when the division lands just below a whole number.
        for (int k = 0; k < static_cast<int>(seconds / step + 0.5f); ++k) {
            gun->Fire({0, 0, 30});
            world.frame(step);
        }
        return static_cast<int>(target->hits.size()) - before;
    }
};

TEST_F(GunTest, ShotsPerModeWhileTheTriggerIsHeldForHalfASecondAtTenAShot) {
    struct Case {
        FireMode mode;
        int shots;
    } cases[] = {{FireMode::SEMI_AUTO, 1}, {FireMode::FULL_AUTO, 5}, {FireMode::BURST, 5}};
    for (const Case& c : cases) {
        gun->object().setActive(false);
        target->hits.clear();
        enable(c.mode);
        EXPECT_EQ(hold(0.5f), c.shots) << static_cast<int>(c.mode);
    }
}

TEST_F(GunTest, ASemiAutomaticGunFiresAgainOnlyAfterItIsEnabledAgain) {
    enable(FireMode::SEMI_AUTO);
    EXPECT_EQ(hold(1), 1);
    gun->object().setActive(false);
    gun->object().setActive(true);
    EXPECT_EQ(hold(1), 1);
}

TEST_F(GunTest, AnEmptyClipReloadsForItsTimeAndUnlimitedClipsAreNotUsedUp) {
    enable(FireMode::FULL_AUTO);
    EXPECT_EQ(gun->totalClips, 2);  // one clip goes into the gun when it is enabled
    EXPECT_EQ(hold(0.5f), 5);
    EXPECT_TRUE(gun->Reloading());
    // 0.9 seconds stay inside the reload of 1 second. The frames after it pass without a pull, so
    // the refilled clip still holds its five rounds when it is checked.
    EXPECT_EQ(hold(0.9f), 0);
    frames(15);
    EXPECT_FALSE(gun->Reloading());
    EXPECT_EQ(gun->currentRounds, 5);
    EXPECT_EQ(gun->totalClips, 2);
}

TEST_F(GunTest, ANonPositiveFireRateFiresNothing) {
    gun->fireRate = 0;
    enable(FireMode::FULL_AUTO);
    EXPECT_EQ(hold(1), 0);
    // The full clip shows that no round is spent unseen either.
    EXPECT_EQ(gun->currentRounds, 5);
}

TEST_F(GunTest, AHitSendsTheDamageAndSetsTheTracerLifetime) {
    gun->baseDamage = 7;
    tracer->startSpeed = 10;
    enable(FireMode::SEMI_AUTO);
    hold(0.1f);
    ASSERT_EQ(target->hits, std::vector<float>{7});
    ASSERT_TRUE(gun->lastHit());
    // The lifetime is the distance less 10, divided by 10: a hit at 30 would give 2 seconds.
    EXPECT_NEAR(tracer->startLifetime, (gun->lastHit()->distance - 10) / 10, 1e-4f);
    EXPECT_TRUE(happened("gun hit", "Wall"));
    EXPECT_NE(world.find("ParticleGarbage"), nullptr);

    // A tracer that does not move gets no lifetime, not a division by zero.
    tracer->startSpeed = 0;
    // The semi-automatic gun has used its one shot, so it is enabled again before the next.
    gun->object().setActive(false);
    enable(FireMode::SEMI_AUTO);
    hold(0.1f);
    EXPECT_EQ(tracer->startLifetime, 0);
}

TEST_F(GunTest, TheShotLightFlickersEveryHalfPeriodAndLeavesWithoutALight) {
    rr::Object* o = make("Flash", false);
    auto* light = o->addComponent<rr::Light>();
    auto* flicker = o->addComponent<rr::game::ShotLight>();
    flicker->time = 0.1f;
    o->setActive(true);
    EXPECT_FALSE(light->enabled());
    std::vector<bool> states;
    // The readings then fall at 0.15, 0.25, 0.35 and 0.45 seconds, clear of the switches at each
    // tenth, where a frame more or less could tip the result.
    run(0.05f);  // sampled halfway through each half-period
    for (int k = 0; k < 4; ++k) {
        run(0.1f);
        states.push_back(light->enabled());
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));

    rr::Object* bare = make("NoLight");
    bare->addComponent<rr::game::ShotLight>();
    frames(1);
    // The component has removed itself, while its object is still there.
    EXPECT_EQ(bare->getComponent<rr::game::ShotLight>(), nullptr);
}

}  // namespace
