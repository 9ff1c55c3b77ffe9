/*
 * Checks a sea battle in which two enemy ships lose health, burn and sink, and a station that
 * hands a truck's driver the cannon in the middle of a road mission. No shells fly here: a helper
 * makes the calls of a hit in their order, first damage, then the count and the sinking once
 * health is gone. Both ships share the hulls, fires, wrecks and enemy bars, while the mission
 * number and the count of sunk ships lie in the game manager. The remaining tests cover the
 * player's failure, the throttle and a pulsed part.
 */
#include <gtest/gtest.h>

#include "game/machines/ships.h"
#include "game/mission/controlshide.h"
#include "game/shooting/sea_battle.h"
#include "platform/physics/physics.h"
#include "platform/ui/canvas.h"
#include "shooting_fixture.h"

namespace {

using rr::game::shiphealth;

// Two enemy ships as the sea battle's scene holds them: a health bar each, a visible hull, a
// wreck destroyed at the sinking and a fire effect.
class ShipsTest : public shooting_test::ShootingFixture {
protected:
    shiphealth* first = nullptr;
    shiphealth* second = nullptr;
    rr::Object *hullOne = nullptr, *hullTwo = nullptr, *enemyBars = nullptr;

    void SetUp() override {
        ShootingFixture::SetUp();
        // A sea battle mission; the test with mission 4 shows that sinking leaves the scene alone
        // elsewhere.
        gm().i_CurrentLevel = 7;
        enemyBars = make("EnemyBars");
        hullOne = make("Hull1");
        hullTwo = make("Hull2");
        std::vector<rr::Object*> fires = {make("Fire1", false), make("Fire2", false)};
        std::vector<rr::Object*> wrecks = {make("Wreck1"), make("Wreck2")};
        first = ship("passangership1", fires, wrecks);
        second = ship("passangership2", fires, wrecks);
        frames(1);
    }
    // Gives a ship its own bar, player bar, cannon set and four controls, and links it to the
    // shared hulls and enemy bars. SetUp has to make those first, or the ship would be given null
    // pointers.
    shiphealth* ship(const std::string& name, const std::vector<rr::Object*>& fires,
                     const std::vector<rr::Object*>& wrecks) {
        rr::Object* o = make(name);
        auto* health = o->addComponent<shiphealth>();
        health->bar = make(name + " Bar")->addComponent<rr::UiImage>();
        health->one = hullOne;
        health->two = hullTwo;
        health->enemybar = enemyBars;
        health->playerbar = make(name + " PlayerBar");
        health->toop = make(name + " CannonSet");
        for (auto* f : fires) health->fires.emplace_back(f);
        for (auto* w : wrecks) health->arr.emplace_back(w);
        for (int k = 0; k < 4; ++k) health->controls.emplace_back(make(name + " Control" + std::to_string(k)));
        return health;
    }
    // What a shell's hit does to the first (k 0) or second ship.
    void shell(int k) {
        if (k == 0) {
            first->damagehealth();
            first->ok();
            // The count goes up before the sinking starts. A further hit on a ship already at zero
            // would count it again, so a test has to stop at three hits a ship.
            if (first->health() <= 0) {
                gm().enemy += 1;
                first->ist();
            }
        } else {
            second->damagehealth1();
            // This call goes to the first ship although the second is hit, so both ships have to
            // exist.
            first->ok1();
            if (second->health() <= 0) {
                gm().enemy += 1;
                second->second();
            }
        }
    }
};

TEST_F(ShipsTest, EachHitTakesFortyHundredthsAndAFourthChangesNothing) {
    // A full bar of 1 loses 0.4 a hit: 0.6, 0.2, then 0 and not -0.2, and the fourth hit leaves it
    // at 0.
    const float expected[] = {0.6f, 0.2f, 0.f, 0.f};
    for (float bar : expected) {
        first->damagehealth();
        EXPECT_NEAR(first->health(), bar, 1e-5f);
    }
}

TEST_F(ShipsTest, OneShipSunkIsNoWinTheSecondSinkingWinsOnce) {
    for (int hit = 0; hit < 3; ++hit) shell(0);
    EXPECT_TRUE(world.find("Fire1")->activeSelf());
    run(1);
    EXPECT_FALSE(hullOne->activeSelf());
    EXPECT_EQ(world.find("Wreck1"), nullptr);
    EXPECT_TRUE(happened("ship sunk", "Hull1"));
    EXPECT_FALSE(gm().gamewin);
    // The enemy bars are shared, so they stay up until the second ship has sunk too.
    EXPECT_TRUE(enemyBars->activeSelf());

    for (int hit = 0; hit < 3; ++hit) shell(1);
    EXPECT_TRUE(world.find("Fire2")->activeSelf());  // the second ship's hits light its fire too
    run(0.5f);
    EXPECT_TRUE(hullTwo->activeSelf());  // sinking, not sunk yet
    // Covers the rest of the sinking and the arrival of the win dialog.
    run(5);
    EXPECT_FALSE(hullTwo->activeSelf());
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FALSE(enemyBars->activeSelf());
    EXPECT_EQ(arrived, std::vector<std::string>{"LevelCompleteDialog"});
}

TEST_F(ShipsTest, SinkingOutsideTheSeaBattleMissionsChangesNothingButTheCount) {
    gm().i_CurrentLevel = 4;
    for (int hit = 0; hit < 3; ++hit) shell(0);
    run(1);
    EXPECT_TRUE(hullOne->activeSelf());
    EXPECT_NE(world.find("Wreck1"), nullptr);
    // This 1 comes from the shell helper, so the sinking itself has added nothing.
    EXPECT_EQ(gm().enemy, 1);
}

// The battle as a road mission's side stage: the truck drives onto the station, plays the cannon
// until both ships have sunk, then has its controls back and no outcome has come.
TEST_F(ShipsTest, AStationHandsTheCannonOverAndTheVehicleBackWithoutAFinish) {
    gm().i_CurrentLevel = 10;
    rr::Object* truck = make("Truck");
    auto* body = truck->addComponent<rr::Rigidbody>();
    auto* truckBox = truck->addComponent<rr::BoxCollider>();
    rr::Object* passer = make("Passer");
    // The passer has the same parts as the truck, so the station has to go by which object it is
    // and not by its having a body.
    passer->addComponent<rr::Rigidbody>();
    auto* passerBox = passer->addComponent<rr::BoxCollider>();
    rr::Object *driveCam = make("DriveCam"), *cannonCam = make("CannonCam", false);
    rr::Object *buttons = make("CannonButtons", false), *map = make("Map");
    auto* hand = gamePlay->getComponent<rr::game::controlshide>();
    for (int k = 0; k < 4; ++k) {
        rr::Object* set = make("Set" + std::to_string(k));
        // Just set 1 is visible at the start, so the end of the battle can show that each set gets
        // its earlier scale back and is not simply scaled to 1.
        set->transform().setLocalScale(k == 1 ? rr::Vec3{1, 1, 1} : rr::Vec3{0, 0, 0});
        hand->controls.emplace_back(set);
    }
    hand->map = map;
    rr::Object* post = make("Station");
    auto* station = post->addComponent<rr::game::seabattle>();
    // Mission 4, tried below, is left out of this list on purpose, so the truck itself gets turned
    // away there.
    station->levels = {7, 10};
    station->vehicle = truck;
    station->vehicleCamera = driveCam;
    station->cannonCamera = cannonCam;
    station->cannonParts.emplace_back(buttons);
    // Both ships are given the station, and both have to sink before the battle there is over.
    first->station = post;
    second->station = post;
    frames(1);

    station->onTriggerEnter(*passerBox);  // another car starts nothing
    EXPECT_FALSE(station->underway());
    gm().i_CurrentLevel = 4;
    station->onTriggerEnter(*truckBox);  // nor does a mission it is not placed for
    EXPECT_FALSE(station->underway());

    gm().i_CurrentLevel = 10;
    station->onTriggerEnter(*truckBox);
    // Stops the test here on failure, since the checks after it mean nothing without a battle
    // underway.
    ASSERT_TRUE(station->underway());
    EXPECT_TRUE(happened("sea battle started", ""));
    EXPECT_EQ(gm().i, 2);
    // The truck is held kinematic while the cannon is played, so forces do not move it, and it is
    // released when the battle ends.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(hand->controls[1]->transform().localScale().x, 0);
    EXPECT_FALSE(map->activeSelf() || driveCam->activeSelf());
    EXPECT_TRUE(cannonCam->activeSelf() && buttons->activeSelf());

    for (int hit = 0; hit < 3; ++hit) shell(0);
    run(1);
    EXPECT_TRUE(station->underway());  // one ship is no end
    // The second sinking takes longer than the first, so two seconds are run after these hits
    // where one was enough before.
    for (int hit = 0; hit < 3; ++hit) shell(1);
    run(2);
    EXPECT_FALSE(station->underway());
    EXPECT_TRUE(happened("ship sunk", "Hull1") && happened("ship sunk", "Hull2"));
    EXPECT_TRUE(happened("sea battle won", ""));
    EXPECT_EQ(gm().i, 1);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(hand->controls[1]->transform().localScale().x, 1);
    EXPECT_EQ(hand->controls[0]->transform().localScale().x, 0);  // hidden before stays hidden
    EXPECT_TRUE(map->activeSelf() && driveCam->activeSelf());
    EXPECT_FALSE(cannonCam->activeSelf() || buttons->activeSelf());
    // Winning at the station does not complete mission 10. The three seconds run below would be
    // enough for a dialog to arrive, as they are in the failure tests.
    EXPECT_FALSE(gm().gamewin);
    EXPECT_FALSE(enemyBars->activeSelf());
    run(3);
    EXPECT_TRUE(arrived.empty());
    station->onTriggerEnter(*truckBox);  // one battle a mission
    EXPECT_FALSE(station->underway());
}

TEST_F(ShipsTest, ThePlayersSideFailsOnceAndNotAfterAWin) {
    gm().i = 1;
    // The second call has to be ignored: popcheck stays at 1 and a single dialog arrives.
    first->gameover();
    first->gameover();
    EXPECT_EQ(gm().popcheck, 1);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(first->controls[0]->transform().localScale(), (rr::Vec3{0, 0, 0}));
    EXPECT_TRUE(first->toop->activeSelf());  // steering the ship: the cannon set is left alone
    run(3);
    EXPECT_EQ(arrived, std::vector<std::string>{"GameOverDialog"});

    // A new manager drops the failure recorded above, so the last check shows whether a win keeps
    // gameover from being set.
    rr::game::GameManager::recreateForTesting();
    gm().gamewin = true;
    second->gameover();
    EXPECT_FALSE(gm().gameover);
}

TEST_F(ShipsTest, TheThrottleStartsAtAThirdAndIsClampedByForwad) {
    rr::Object* o = make("Throttle");
    auto* slider = o->addComponent<rr::Slider>();
    auto* throttle = o->addComponent<rr::game::shipconrols>();
    throttle->slid = slider;
    // The starting position is set by the throttle in its first frame and not by the test.
    frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.35f);
    // Forwad pulls the slider into the range from 0.1 to 0.75: 0 becomes 0.1 and 1 becomes 0.75,
    // while 0.5 and the two limits stay as they are.
    const std::pair<float, float> cases[] = {{0.f, 0.1f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1.f, 0.75f}};
    for (auto [set, expected] : cases) {
        slider->setValue(set);
        throttle->Forwad();
        EXPECT_FLOAT_EQ(slider->value(), expected) << "from " << set;
    }
}

// Counts activations, because a part switched on and off again within one frame would look as if
// it had stayed off.
struct EnableCounter : rr::Behaviour {
    int enables = 0;
    void onEnable() override { ++enables; }
};

TEST_F(ShipsTest, BoasGivesItsPartOneActivationAFrameAndLeavesItOff) {
    rr::Object* part = make("Part", false);
    // Added while the part is off, so the count starts at zero and five frames have to give
    // exactly five.
    auto* counter = part->addComponent<EnableCounter>();
    make("Pulse")->addComponent<rr::game::boas>()->part = part;
    frames(5);
    EXPECT_FALSE(part->activeSelf());
    EXPECT_EQ(counter->enables, 5);
}

}  // namespace
