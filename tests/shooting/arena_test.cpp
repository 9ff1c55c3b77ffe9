/*
 * Checks how ramming enemy cars wears down their bars, wrecks them and moves a gate, and how
 * contact with AI cars drains the player's own bar. The tests build the scene by hand and call
 * onTriggerEnter directly, so no physical collision is needed for a hit. A hit goes from a tagged
 * collider into enemyhealth, which picks a bar slot from the mission number and the tag; once a
 * mission's enemies are beaten, the gate moves. The mission number has to be set before ramming,
 * because the same tag stands for another slot in another mission.
 */
#include <gtest/gtest.h>

#include "game/mission/mission_interface.h"
#include "game/shooting/arena.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "shooting_fixture.h"

namespace {

using rr::game::enemyhealth;
using rr::game::moveup;

// The arena as the missions hold it: 24 bar and fire slots, 23 enemy cars, the gate with its
// camera, and one tagged car body per enemy that rams into the player's trigger.
class ArenaTest : public shooting_test::ShootingFixture {
protected:
    enemyhealth* health = nullptr;
    moveup* gate = nullptr;
    rr::Object* gateObject = nullptr;
    std::vector<rr::Collider*> rammers;  // "enemy1" ... "enemy5"

    void SetUp() override {
        ShootingFixture::SetUp();
        rr::Object* player = make("PlayerCar");
        health = player->addComponent<enemyhealth>();
        for (int s = 0; s < 24; ++s) {
            health->barfilling.emplace_back(make("Bar" + std::to_string(s))->addComponent<rr::UiImage>());
            // Starts inactive, so world.find tells whether an enemy burns: it gives null for Fire1
            // until the third hit.
            health->fire.emplace_back(make("Fire" + std::to_string(s), false));
        }
        // Cars and slots are indexed differently: enemy1 of mission 2 uses bar and fire slot 1 but
        // car 0.
        for (int s = 0; s < 23; ++s) {
            rr::Object* car = make("EnemyCar" + std::to_string(s));
            car->addComponent<rr::Rigidbody>();
            health->cars.emplace_back(car);
        }
        for (int k = 1; k <= 5; ++k) {
            rr::Object* o = make("Rammer" + std::to_string(k));
            o->setTag("enemy" + std::to_string(k));
            rammers.push_back(o->addComponent<rr::BoxCollider>());
        }
        gateObject = make("Gate");
        // The gate component sits on an inactive object, so a test decides when it starts.
        rr::Object* winpoint = make("WinPoint", false);
        gate = winpoint->addComponent<moveup>();
        gate->win = gateObject;
        gate->camer = make("GateCamera", false);
        for (int k = 0; k < 25; ++k) gate->car.emplace_back(make("ArenaCar" + std::to_string(k)));
        health->winpoint = winpoint;
    }
    float bar(int slot) { return health->barfilling[slot]->fillAmount(); }
    // Takes the enemy's number from 1 to 5 as in its tag, so enemy 1 is rammers[0]; 0 or 6 would
    // index outside the vector.
    void ram(int enemy) { health->onTriggerEnter(*rammers[enemy - 1]); }
};

TEST_F(ArenaTest, SlowRamsInMissionTwoBurnTheEnemyAfterTheThirdAndWreckItWithTheFourth) {
    gm().i_CurrentLevel = 2;
    const float bars[] = {0.75f, 0.5f, 0.25f, 0.f};
    for (int hit = 0; hit < 4; ++hit) {
        ram(1);
        EXPECT_NEAR(bar(1), bars[hit], 1e-5f);
        frames(1);
        EXPECT_EQ(world.find("Fire1") != nullptr, hit >= 2) << "after hit " << hit + 1;
    }
    EXPECT_TRUE(health->check);
    EXPECT_EQ(gm().enemy, 1);
    EXPECT_TRUE(health->cars[0]->getComponent<rr::Rigidbody>()->isKinematic());
    EXPECT_TRUE(happened("enemy wrecked", "EnemyCar0"));
    ram(1);  // a wreck is not counted twice
    EXPECT_EQ(gm().enemy, 1);
    // The wreck is not removed at once, so time has to pass before the car is found switched off.
    run(3.1f);
    EXPECT_FALSE(health->cars[0]->activeSelf());
}

// Slot and damage depend on mission, enemy and speed together. Enemy 4 of mission 12 loses 0.25 at
// speed 50 but 0.333 at speed 0, so the faster ram is not the harder one there. The tolerance of
// 1e-5 also keeps 0.67 and 0.667 apart in mission 4.
TEST_F(ArenaTest, DamagePerEnemyAndSpeed) {
    struct Case {
        int level, enemy, slot;
        float speed, bar;
    } cases[] = {
        {12, 1, 19, 50, 0.5f}, {12, 4, 22, 50, 0.75f}, {12, 4, 22, 0, 0.667f}, {12, 5, 23, 41, 0.5f},
        {4, 1, 3, 50, 0.67f},  {4, 2, 4, 50, 0.667f},  {10, 3, 17, 0, 0.667f}, {2, 2, 2, 40, 0.75f},
    };
    for (const Case& c : cases) {
        gm().i_CurrentLevel = c.level;
        health->carspeed = c.speed;
        // Slot 22 appears in two cases, so the bar is refilled first; otherwise the second case
        // would start from 0.75.
        health->barfilling[c.slot]->setFillAmount(1);
        ram(c.enemy);
        EXPECT_NEAR(bar(c.slot), c.bar, 1e-5f) << "mission " << c.level << " enemy" << c.enemy;
    }
}

TEST_F(ArenaTest, MissionsWithoutAnArenaIgnoreHits) {
    for (int level : {3, 6, 9, 11, 13, 17}) {
        gm().i_CurrentLevel = level;
        for (int k = 1; k <= 5; ++k) ram(k);
    }
    // Checking all 24 slots also catches a hit that strays into another mission's bar.
    for (int s = 0; s < 24; ++s) EXPECT_EQ(bar(s), 1) << s;
}

TEST_F(ArenaTest, TheGateOpensAtTheStartReleasesTheCarsAndMovesBackWhenAllAreWrecked) {
    gm().i_CurrentLevel = 2;
    // Held kinematic at first, so that false later proves a release and true on car 4 proves it
    // was passed over.
    for (int k : {0, 2, 3, 4}) gate->car[k]->addComponent<rr::Rigidbody>()->setKinematic(true);
    gate->object().setActive(true);
    run(5.5f);
    EXPECT_NEAR(gateObject->transform().position().y, 15.68f, 1e-3f);
    EXPECT_FALSE(gate->car[0]->getComponent<rr::Rigidbody>()->isKinematic());
    EXPECT_FALSE(gate->car[2]->getComponent<rr::Rigidbody>()->isKinematic());
    EXPECT_TRUE(gate->car[4]->getComponent<rr::Rigidbody>()->isKinematic());  // mission 4's

    // Mission 2 has two enemies to beat at four slow rams each, so wrecking enemy1 alone must not
    // move the gate.
    for (int hit = 0; hit < 4; ++hit) ram(1);
    EXPECT_FALSE(happened("gate opened", "Gate"));
    for (int hit = 0; hit < 4; ++hit) ram(2);
    EXPECT_TRUE(happened("gate opened", "Gate"));
    EXPECT_TRUE(gate->camer->activeSelf());
    EXPECT_FALSE(rr::game::pauseButtonUsable(world));  // while the gate's camera shows it
    run(5.5f);
    EXPECT_NEAR(gateObject->transform().position().y, 14, 1e-3f);
    EXPECT_FALSE(gate->camer->activeSelf());
    EXPECT_TRUE(rr::game::pauseButtonUsable(world));  // back with the driving view

    // The car drives on through checkpoints: the gate and its camera stay as they are.
    rr::Collider* checkpoint = make("Checkpoint")->addComponent<rr::BoxCollider>();
    health->onTriggerEnter(*checkpoint);
    ram(1);
    int opened = 0;
    // The comparison adds 1 for a matching event and 0 for another, so this counts the openings.
    for (const auto& [kind, detail] : events) opened += kind == "gate opened";
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(gate->camer->activeSelf());
}

TEST_F(ArenaTest, InMissionOneEveryHitOnTheBeatenEnemyMovesTheGateAgain) {
    gm().i_CurrentLevel = 1;
    gate->object().setActive(true);
    // Rams one to three move nothing, the fourth moves the gate and the fifth moves it again,
    // which makes the two events counted below.
    for (int hit = 0; hit < 3; ++hit) ram(1);
    EXPECT_FALSE(happened("gate opened", "Gate"));
    ram(1);
    ram(1);
    int opened = 0;
    for (const auto& [kind, detail] : events) opened += kind == "gate opened";
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(gate->car[1]->activeSelf());
}

TEST_F(ArenaTest, AiCarsWearDownThePlayerAndTheFailureComesOnce) {
    struct Case {
        float speed;
        int level;
        float damage;
    } cases[] = {{31, 7, 0.2f}, {31, 8, 0.125f}, {30, 7, 0.1f}, {30, 8, 0.0675f}, {0, 1, 0.1f}};
    // The higher damage begins above speed 30: in mission 7 a speed of 31 costs 0.2 and 30 costs
    // 0.1. Mission 8 is milder, with 0.125 and 0.0675.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rr::game::PlayerHealth::contactDamage(c.speed, c.level), c.damage) << c.speed << " " << c.level;

    gm().i_CurrentLevel = 7;
    rr::Object* ai = make("AiCar");
    auto* playerHealth = ai->addComponent<rr::game::PlayerHealth>();
    playerHealth->bar = make("PlayerBar")->addComponent<rr::Sprite>();
    rr::Object* mine = make("Bumper");
    mine->setTag("myCar");
    auto* bumper = mine->addComponent<rr::BoxCollider>();
    frames(1);
    // Five contacts at 0.1 each bring the clip width from 1 to 0.5; seven more would make 1.2 in
    // total, more than the bar holds.
    for (int hit = 0; hit < 5; ++hit) playerHealth->onTriggerEnter(*bumper);
    EXPECT_NEAR(playerHealth->bar->clipRect().width, 0.5f, 1e-5f);
    for (int hit = 0; hit < 7; ++hit) playerHealth->onTriggerEnter(*bumper);  // past empty: one failure
    EXPECT_LE(gm().barfilling, 0);
    run(3);
    EXPECT_EQ(gm().popcheck, 1);
    EXPECT_EQ(arrived, std::vector<std::string>{"GameOverDialog"});
}

}  // namespace
