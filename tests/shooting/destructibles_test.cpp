/*
 * Checks scenery that reacts over time: a collapsing bridge, a catcher of rolling objects, a
 * blinking mine, a shaking camera, smooth noise and a boat's particle bursts. Each test sets up
 * what it needs, calls a handler directly where a trigger or collision would start things, and
 * then lets time run so that routines can act. Several checks look at the state between two timed
 * steps, so their run lengths belong to the pace of the routines and have to change with it.
 */
#include <gtest/gtest.h>

#include "game/shooting/destructibles.h"
#include "game/shooting/effects.h"
#include "platform/core/noise.h"
#include "platform/graphics/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "shooting_fixture.h"

namespace {

using rr::game::Bridg;

class DestructiblesTest : public shooting_test::ShootingFixture {
protected:
    // Gives a collider on an object tagged myCar, which is what the bridge tests hand to the
    // trigger to start the collapse.
    rr::Collider* playerCar() {
        rr::Object* car = make("Car");
        car->setTag("myCar");
        return car->addComponent<rr::BoxCollider>();
    }
};

TEST_F(DestructiblesTest, TheBridgeDropsItsPlanksInOrderAndKeepsDroppingTheLast) {
    rr::Object* bridge = make("Bridge");
    std::vector<rr::Rigidbody*> planks;
    for (int k = 0; k < 3; ++k) {
        rr::Object* plank = make("Plank" + std::to_string(k), true, bridge);
        plank->addComponent<rr::BoxCollider>();
        planks.push_back(plank->addComponent<rr::Rigidbody>());
        // Kinematic and without gravity, so a plank that turns dynamic has been freed by the
        // collapse and by nothing else.
        planks.back()->setKinematic(true);
        planks.back()->setUseGravity(false);
    }
    auto* collapse = bridge->addComponent<Bridg>();
    // The planks are just children of the bridge and the test does not list them in BrigdePart, so
    // a frame passes for the component to gather them before the trigger.
    frames(1);
    collapse->onTriggerEnter(*playerCar());
    frames(1);
    EXPECT_FALSE(planks[0]->isKinematic());
    EXPECT_TRUE(planks[1]->isKinematic());
    // The first plank is freed at once. By 0.4 seconds its collider has become a trigger and the
    // second plank is free; by 0.8 seconds the third is free as well.
    run(0.4f);
    EXPECT_TRUE(planks[0]->object().getComponent<rr::BoxCollider>()->isTrigger());
    EXPECT_FALSE(planks[1]->isKinematic());
    EXPECT_TRUE(planks[2]->isKinematic());
    run(0.4f);
    EXPECT_FALSE(planks[2]->isKinematic());
    run(1);
    EXPECT_EQ(collapse->BrigdePart.size(), 1u);  // the last plank stays, the routine goes on with it
    EXPECT_TRUE(planks[2]->object().getComponent<rr::BoxCollider>()->isTrigger());
}

TEST_F(DestructiblesTest, TheCollapseEndsWhenItsPlankIsGone) {
    rr::Object* bridge = make("Bridge");
    rr::Object* plank = make("Plank", true, bridge);
    plank->addComponent<rr::Rigidbody>()->setUseGravity(false);
    auto* collapse = bridge->addComponent<Bridg>();
    frames(1);
    collapse->onTriggerEnter(*playerCar());
    run(1);
    // A single plank is also the last one, so the routine is still busy with it and is among those
    // counted here. One fewer afterwards means that it ended with its plank.
    size_t before = world.scheduler().runningRoutines();
    world.destroy(plank);
    run(1);
    EXPECT_EQ(world.scheduler().runningRoutines(), before - 1);
}

TEST_F(DestructiblesTest, TheTwentiethRollingObjectWinsAndATwentyFirstOnlyCounts) {
    rr::Object* catcher = make("Catcher");
    auto* catches = catcher->addComponent<rr::game::roller>();
    for (int k = 0; k < 7; ++k) catches->controls.emplace_back(make("Set" + std::to_string(k)));
    catches->map = make("Map");
    frames(1);
    // Noted before the first catch, because the win adds 5 to the timer; the twenty-first catch
    // must not add another 5.
    float timer = gm().timer;
    for (int k = 0; k < 21; ++k) {
        rr::Object* ball = make("Ball");
        ball->setTag("roller");
        // The contact is built by hand, so no ball has to roll. The frame after it lets the caught
        // ball be removed before the next one of the same name is made.
        rr::Collision contact;
        contact.object = ball;
        catches->onCollisionEnter(contact);
        frames(1);
        EXPECT_EQ(world.find("Ball"), nullptr);
        // k is 18 at the nineteenth ball, the last catch before the win.
        if (k == 18) EXPECT_FALSE(gm().gamewin);
    }
    EXPECT_EQ(catches->i, 21);
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FLOAT_EQ(gm().timer, timer + 5);
    // The controls are put away in two ways: set 2 is scaled to nothing, while set 6 is switched
    // off.
    EXPECT_EQ(catches->controls[2]->transform().localScale(), (rr::Vec3{0, 0, 0}));
    EXPECT_FALSE(catches->controls[6]->activeSelf());
    run(3);
    EXPECT_EQ(arrived, std::vector<std::string>{"LevelCompleteDialog"});
}

TEST_F(DestructiblesTest, TheMineBlinksOncePerSecond) {
    rr::Object* mine = make("Mine");
    auto* light = mine->addComponent<rr::Light>();
    auto* bomb = mine->addComponent<rr::game::MineBomb>();
    bomb->_light = light;
    bomb->Blink();
    bomb->Blink();  // one blinking, not two
    std::vector<bool> states;
    // The light is on at first and flips once a second, so it reads off, on, off. Two routines
    // flipping it together would cancel out and leave it on at each reading.
    for (int k = 0; k < 3; ++k) {
        run(1);
        states.push_back(light->enabled());
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
}

TEST_F(DestructiblesTest, TheShakeStaysWithinItsRadiiAndMovesSmoothly) {
    rr::Object* o = make("ShakenCamera");
    o->transform().setPosition({5, 10, 0});
    auto* shake = o->addComponent<rr::game::CameraShake>();
    shake->bigRadius = 0.5f;
    shake->bigSpeed = 1;
    shake->smallRadius = 0.1f;
    shake->smallSpeed = 10;
    frames(1);
    rr::Vec3 last = o->transform().position();
    bool moved = false;
    for (int k = 0; k < 300; ++k) {
        frames(1);
        rr::Vec3 p = o->transform().position();
        // The two movements add up, so the bound is 0.5 + 0.1 = 0.6 to either side of the starting
        // 5 and 10, with a little room for rounding.
        EXPECT_LE(std::fabs(p.x - 5), 0.6f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - 10), 0.6f + 1e-4f);
        EXPECT_EQ(p.z, 0);
        EXPECT_LT(rr::distance(p, last), 0.1f);  // no jumps from frame to frame
        // A camera that stood still would pass each bound above, so movement is checked
        // separately.
        moved = moved || rr::distance(p, last) > 0;
        last = p;
    }
    EXPECT_TRUE(moved);
}

TEST_F(DestructiblesTest, NoiseIsSmoothAndInRange) {
    EXPECT_EQ(rr::perlinNoise(3.3f, 7.1f), rr::perlinNoise(3.3f, 7.1f));
    // Both start at the wrong end of the range, so the spread of 0.4 demanded below has to come
    // from the samples.
    float lowest = 1, highest = 0;
    for (int k = 0; k < 2000; ++k) {
        // The samples run to about 74 in x and 106 in y, so they cross many cells of the noise.
        float x = k * 0.037f, y = k * 0.053f;
        float v = rr::perlinNoise(x, y);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        // Less than 0.01 over a step of 0.001 limits the slope to 10, which rules out a jump at
        // the sampled points.
        EXPECT_LT(std::fabs(rr::perlinNoise(x + 0.001f, y) - v), 0.01f);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 1);
    EXPECT_GT(highest - lowest, 0.4f);  // it does vary
    // A fixed seed makes the hundred steps the same on each run.
    rr::Random random(7);
    rr::game::Noise noise(2, random);
    for (int k = 0; k < 100; ++k) {
        float v = noise.step(0.02f);
        EXPECT_GE(v, -1);
        EXPECT_LE(v, 1);
    }
}

// Counts how often its object is switched off and on.
struct SwitchCount : rr::Behaviour {
    // Restarting particles in place leaves both counts alone, while restarting them by switching
    // the object would raise them.
    int enabled = 0, disabled = 0;
    void onEnable() override { ++enabled; }
    void onDisable() override { ++disabled; }
};

TEST_F(DestructiblesTest, TheBoatEffectRestartsItsParticlesAndLevelsItselfEveryFrameWithoutSwitchingThem) {
    rr::Object* boat = make("Boat");
    boat->transform().setLocalEulerAngles({10, 20, 30});
    auto* effect = boat->addComponent<rr::game::BarrelEffect>();
    effect->particels = make("Wake", false);
    effect->partic = make("Spray");
    std::vector<rr::ParticleSystem*> bursts;
    for (rr::Object* o : {effect->particels.get(), effect->partic.get()}) {
        auto* p = o->addComponent<rr::ParticleSystem>();
        // A burst emits for 1 second and its particles live for half a second, so without restarts
        // it would be over after 1.5 seconds.
        p->loop = false;
        p->duration = 1;
        p->startLifetime = 0.5f;
        p->emissionRate = 100;
        bursts.push_back(p);
    }
    auto* spraySwitches = effect->partic->addComponent<SwitchCount>();
    frames(1);
    EXPECT_TRUE(effect->particels->activeSelf());  // an effect found off is switched on
    EXPECT_TRUE(effect->partic->activeSelf());
    EXPECT_TRUE(rr::approx(boat->transform().localEulerAngles(), rr::Vec3{0, 0, 0}));

    // Read after the first frame, so that the activation at the start is not taken for a later
    // switch.
    const int switchedOn = spraySwitches->enabled;

    // Far past a burst's length: restarted each frame, each is still at its beginning, emitting.
    run(3);
    for (rr::ParticleSystem* p : bursts) {
        EXPECT_TRUE(p->isEmitting());
        EXPECT_GT(p->particleCount(), 0);
        EXPECT_LT(p->time(), 0.1f);
    }
    EXPECT_EQ(spraySwitches->enabled, switchedOn);
    EXPECT_EQ(spraySwitches->disabled, 0);

    // Left alone (the effect off, as in cannon mode) a burst spends itself.
    effect->setEnabled(false);
    // Two seconds are more than the 1.5 a burst needs to emit and fade out.
    run(2);
    for (rr::ParticleSystem* p : bursts) {
        EXPECT_FALSE(p->isEmitting());
        EXPECT_EQ(p->particleCount(), 0);
    }
    // The bursts are spent by now, so this shows that a restart does not depend on one still
    // running.
    effect->setEnabled(true);
    frames(2);
    for (rr::ParticleSystem* p : bursts) EXPECT_TRUE(p->isEmitting());
}

}  // namespace
