// The smaller objective behaviours: the shell's hits, the walker's goals, the ship's arrival, the
// slow-motion and float zones, the reset place, the hint tag and the one-button helpers.
#include <gtest/gtest.h>

#include "game/objectives/GameWin.h"
#include "game/objectives/LevelComplete.h"
#include "game/objectives/characterCollider.h"
#include "game/objectives/echeckingdistanc.h"
#include "game/objectives/hazards.h"
#include "game/objectives/hints.h"
#include "game/objectives/pickups.h"
#include "game/machines/ships.h"
#include "game/mission/controlshide.h"
#include "objectives_fixture.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace objectives_test {
namespace {

using rr::Object;
using rr::Vec3;

class Small : public ObjectivesFixture {
protected:
    // The countdown is set after the first frame, because the controller's set-up runs in that
    // frame and resets its flags.
    void begin(int level, float seconds = 100) {
        gm().i_CurrentLevel = level;
        frames(1);
        countdown(level, seconds);
    }
    rr::Collider& colliderOf(Object* o) { return *o->getComponent<rr::BoxCollider>(); }
};

// A shell on a target car in mission 2: the car is wrecked, the mission won, five seconds more;
// on water it is only spent.
TEST_F(Small, AShellHitScoresInMissionTwoAndIsSpentOnWater) {
    gamePlay->addComponent<rr::game::controlshide>();
    // A Ref reads as null once its object is destroyed, which is how the test sees that the shell
    // is gone.
    rr::Ref<Object> shell = body("Shell", {0, 0, 0});
    shell->addComponent<rr::game::LevelComplete>();
    Object* target = body("Target", {0, 0, 1.2f}, "Projectile");
    begin(2);
    shell->getComponent<rr::Rigidbody>()->setVelocity({0, 0, 5});
    // At 5 units per second the shell covers the 1.2 units between the two centres in 0.24 s, well
    // inside this run.
    run(0.5f);
    EXPECT_EQ(shell.get(), nullptr) << "the shell is spent";
    EXPECT_TRUE(gm().gamewin);
    // The 100 seconds from begin plus the bonus of five. The water hit below must leave this
    // number as it is.
    EXPECT_FLOAT_EQ(gm().timer, 105);
    EXPECT_FALSE(target->getComponent<rr::BoxCollider>()->enabled());
    EXPECT_TRUE(gamePlay->getComponent<rr::game::controlshide>()->fir);

    rr::Ref<Object> second = body("Shell2", {10, 0, 0});
    second->addComponent<rr::game::LevelComplete>();
    // Ten units to the side, so the second shell meets the water and nothing left over from the
    // first shot.
    body("Sea", {10, 0, 1.2f}, "water");
    frames(1);
    second->getComponent<rr::Rigidbody>()->setVelocity({0, 0, 5});
    run(0.5f);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_FLOAT_EQ(gm().timer, 105) << "no bonus for water";
}

// Three shells sink a ship; a fourth on the sinking ship (a hull without a rigid body keeps its
// collider) does not count it again, so the battle still sees exactly its two ships.
TEST_F(Small, AShellOnASinkingShipCountsItOnce) {
    gamePlay->addComponent<rr::game::controlshide>();
    Object* ship = object("passangership1");
    ship->setTag("Projectile");
    ship->transform().setPosition({0, 0, 1.5f});
    ship->addComponent<rr::BoxCollider>();
    auto* health = ship->addComponent<rr::game::shiphealth>();
    health->bar = object("Bar")->addComponent<rr::UiImage>();
    begin(10);
    gm().i = 2;
    // The running total expected after each shell: two hits leave it at 0, the third sinks the
    // ship and makes it 1, and the fourth must not make it 2.
    const int counted[] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        // A shell is spent by its hit, so each round needs a new one.
        rr::Ref<Object> shell = body("Shell" + std::to_string(k), {0, 0, 0});
        shell->addComponent<rr::game::LevelComplete>();
        frames(1);
        shell->getComponent<rr::Rigidbody>()->setVelocity({0, 0, 5});
        // The ship's centre is 1.5 units away, 0.3 s at this speed, so each shell has hit before
        // the total is read.
        run(0.4f);
        EXPECT_EQ(shell.get(), nullptr) << "shell " << k;
        EXPECT_EQ(gm().enemy, counted[k]) << "shell " << k;
    }
}

struct WalkerCase {
    const char* volume;
    int mission;
    bool ends;
};

class WalkerGoals : public Small, public ::testing::WithParamInterface<WalkerCase> {};

TEST_P(WalkerGoals, OnlyTheMissionsOwnColliderEndsIt) {
    const WalkerCase c = GetParam();
    Object* group = object("Level" + std::to_string(c.mission));
    Object* man = body("man", {0, 0, 0});
    auto* walker = man->addComponent<rr::game::characterCollider>();
    Object* goal = volume(c.volume, {0, 0, 50}, "MissionCollider");
    begin(c.mission);
    // Without this the group would already be inactive, and the check after the trigger could not
    // tell an ended mission from an untouched one.
    group->setActive(true);  // the controller switched the groups off on its first frame
    // levelGroup gives access to the controller's own entry, so this assignment makes the new
    // object the group of that mission.
    gm().levelGroup(c.mission) = group;
    walker->onTriggerEnter(colliderOf(goal));
    EXPECT_EQ(group->activeSelf(), !c.ends);
    run(4.5f);
    EXPECT_EQ(dialogIn("LevelCompleteDialog"), c.ends);
}

// Collider5 ends mission 5 but not mission 6. A matching number is not enough either: Collider1 in
// mission 1 ends nothing.
INSTANTIATE_TEST_SUITE_P(Volumes, WalkerGoals,
                         ::testing::Values(WalkerCase{"Collider5", 5, true}, WalkerCase{"Collider8", 8, true},
                                           WalkerCase{"Collider5", 6, false}, WalkerCase{"Collider1", 1, false}),
                         [](const auto& info) {
                             return std::string(info.param.volume) + "InMission" + std::to_string(info.param.mission);
                         });

struct ArrivalCase {
    int mission;
    float distance;
    bool arrives;
};

class Arrival : public Small, public ::testing::WithParamInterface<ArrivalCase> {};

// The point stands at the origin and the ship on the z axis, so the distance in the row is the
// real distance. The single frame run by begin has to be enough to detect the arrival, win the
// mission and stop the ship.
TEST_P(Arrival, TheShipArrivesWithinTheMissionsRadius) {
    const ArrivalCase c = GetParam();
    Object* ship = body("ship", {0, 0, c.distance});
    auto* point = object("Arrival")->addComponent<rr::game::echeckingdistanc>();
    point->player = ship;
    begin(c.mission);
    EXPECT_EQ(point->check, c.arrives);
    EXPECT_EQ(gm().gamewin, c.arrives);
    EXPECT_EQ(ship->getComponent<rr::Rigidbody>()->isKinematic(), c.arrives);
}

// The radius depends on the mission and its edge counts as inside: in mission 1 a ship at 30
// arrives and one at 30.5 does not. Mission 4 has no arrival at all, even at a distance of 1.
INSTANTIATE_TEST_SUITE_P(Radii, Arrival,
                         ::testing::Values(ArrivalCase{1, 30, true}, ArrivalCase{1, 30.5f, false},
                                           ArrivalCase{9, 55, true}, ArrivalCase{6, 45, true},
                                           ArrivalCase{4, 1, false}),
                         [](const auto& info) {
                             // Tenths as a whole number keep the decimal point out of the test
                             // name and the close rows apart: 30 gives At300 and 30.5 gives At305.
                             return "Mission" + std::to_string(info.param.mission) + "At" +
                                    std::to_string(static_cast<int>(info.param.distance * 10));
                         });

TEST_F(Small, ASlowMotionZoneSlowsTheClockForThreeAndAHalfRealSeconds) {
    Object* car = body("car", {0, 0, 0});
    auto* pad = car->addComponent<rr::game::force>();
    Object* zone = volume("Slow", {0, 0, 50}, "slow");
    begin(6);
    pad->onTriggerEnter(colliderOf(zone));
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 0.1f);
    // The two runs end at 3.3 s and 3.7 s, on either side of the 3.5 s. At a time scale of 0.1, a
    // wait counted in game time would last 35 real seconds and fail the second check.
    run(3.3f);
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 0.1f);
    run(0.4f);
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 1);
}

TEST_F(Small, AFloatZoneLiftsTheVehicleAndItsExitZoneSetsItDown) {
    Object* car = body("car", {0, 0, 0});
    // The body helper makes bodies without gravity, so it is switched on here; otherwise the
    // zone's switching it off would not show.
    car->getComponent<rr::Rigidbody>()->setUseGravity(true);
    auto* zones = object("zones")->addComponent<rr::game::freez>();
    Object* camera = object("float camera");
    camera->setActive(false);
    zones->player = car;
    zones->camer = camera;
    zones->coll = object("coll");
    zones->coll->setActive(false);
    zones->use = {object("use0"), object("use1")};
    zones->use[0]->setActive(false);
    Object* up = volume("in", {0, 0, 50}, "force");
    Object* down = volume("out", {0, 0, 60}, "force3");
    begin(6);
    zones->onTriggerEnter(colliderOf(up));
    EXPECT_FALSE(car->getComponent<rr::Rigidbody>()->useGravity());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_TRUE(zones->coll->activeSelf());
    EXPECT_TRUE(zones->use[0]->activeSelf());
    // The exit does more than undo the entry: it also sets down, which GameWin requires before
    // Point5 counts in mission 5.
    zones->onTriggerEnter(colliderOf(down));
    EXPECT_TRUE(gm().down);
    EXPECT_TRUE(car->getComponent<rr::Rigidbody>()->useGravity());
    EXPECT_FLOAT_EQ(car->getComponent<rr::Rigidbody>()->mass(), 1000);
    EXPECT_FALSE(camera->activeSelf());
}

TEST_F(Small, TouchingTheMarkedBodyPutsTheVehicleBackAtTheQuarryOnTheNextFrame) {
    Object* car = body("car", {0, 0, 0});
    // Kinematic, so that a push from the bodies beside it cannot move the car; a change of place
    // then comes from the reset.
    car->getComponent<rr::Rigidbody>()->setKinematic(true);
    auto* reset = body("dump", {0, 0, 1.05f})->addComponent<rr::game::resetpos>();
    reset->cars = car;
    // The marker starts 1.05 units behind the dump and moves towards it at 2 units per second, so
    // they touch within the half second run below.
    body("marker", {0, 0, 2.1f}, "drmp")->getComponent<rr::Rigidbody>()->setVelocity({0, 0, -2});
    begin(6);
    run(0.5f);
    EXPECT_NEAR(car->transform().localPosition().y, -56.12883f, 1e-3f);
    // The request is cleared once the car has been put back, so one touch does not hold the car
    // there frame after frame.
    EXPECT_FALSE(reset->check);
}

TEST_F(Small, TheHintTagShowsOnceInLevelOneOnly) {
    // Level 2 goes first because it must leave firsttimetag true. Level 1 clears the flag for
    // good, so in the other order the check for level 2 would fail.
    for (int level : {2, 1}) {
        gm().i_CurrentLevel = level;
        Object* hint = object("tag1");
        hint->transform().setLocalScale({0, 0, 0});
        object("hints")->addComponent<rr::game::tagScrript>();
        frames(1);
        run(1.2f);
        EXPECT_EQ(hint->transform().localScale().x, level == 1 ? 1 : 0) << "level " << level;
        EXPECT_EQ(gm().firsttimetag, level != 1);
        if (level == 1) {
            run(8.2f);
            EXPECT_EQ(hint->transform().localScale().x, 0) << "gone again after seven seconds";
        }
        // Both rounds use the name tag1, so the old hint has to go, with a frame to complete its
        // removal, before the next one is made.
        world.destroy(hint);
        frames(1);
    }
}

// Three unrelated components share one world: ok switches off its five objects, change moves the
// camera when it meets a volume tagged change, and active switches off the tavrin body that
// touches it.
TEST_F(Small, TheOneButtonHelpers) {
    auto* five = object("panel")->addComponent<rr::game::ok>();
    for (int k = 0; k < 5; ++k) five->trye.push_back(object("o" + std::to_string(k)));
    Object* camera = object("follow camera");
    Object* car = body("car", {0, 0, 0});
    auto* closer = car->addComponent<rr::game::change>();
    closer->cam1 = camera;
    Object* tavrin = body("tavrin", {0, 0, 30}, "tavrin");
    auto* off = object("off")->addComponent<rr::game::active>();
    Object* mark = volume("change", {0, 0, 40}, "change");
    begin(6);
    five->end();
    for (auto& o : five->trye) EXPECT_FALSE(o->activeSelf());
    closer->onTriggerEnter(colliderOf(mark));
    EXPECT_EQ(camera->transform().localPosition(), (Vec3{0, 2.25f, -5.25f}));
    off->onTriggerEnter(colliderOf(tavrin));
    EXPECT_FALSE(tavrin->activeSelf());
}

TEST_F(Small, APickupBobsAndRocks) {
    Object* look = object("look");
    look->addComponent<rr::game::moneybox>();
    begin(6);
    EXPECT_TRUE(world.tweens().isTweening(*look));
    run(0.3f);
    // The rocking is a sine of the game clock, one degree either way. Near 0.3 s the angle is
    // about sin(1.5), close to its peak, so a look that did not rock would miss by far more than
    // the tolerance.
    EXPECT_NEAR(look->transform().localEulerAngles().x, std::sin(5 * world.clock().time()), 0.05f);
}

// Mission 5's last lift stop hands the player to the walker and switches the forklift off.
TEST_F(Small, PointFiftyThreeHandsOverToTheWalker) {
    gm().i_CurrentLevel = 5;
    Object* lift = body("Forklift", {0, 0, 0});
    auto* win = lift->addComponent<rr::game::GameWin>();
    // Five entries in each list cover the indices read below, up to stops[4].
    for (int k = 0; k < 5; ++k) {
        win->stops.push_back(object("stop" + std::to_string(k)));
        win->chart.push_back(object("chart" + std::to_string(k)));
        win->obje.push_back(object("obje" + std::to_string(k)));
        win->camers.push_back(object("cam" + std::to_string(k)));
    }
    // Starts inactive so that the hand-over can be seen to open the next stop.
    win->stops[4]->setActive(false);
    Object* man = object("man");
    man->setActive(false);
    win->man = man;
    Object* view = object("map");
    auto* minimap = view->addComponent<rr::Minimap>();
    win->map = view;
    Object* point = volume("Point53", {0, 0, 50}, "MissionCollider");
    begin(5);
    // Set after begin, because the controller's first frame resets its flags.
    gm().down = true;
    win->onTriggerEnter(colliderOf(point));
    EXPECT_TRUE(win->check3);
    EXPECT_EQ(gm().count, 2);
    EXPECT_TRUE(man->activeSelf());
    EXPECT_EQ(man->transform().localPosition(), (Vec3{-340.95f, 3.45f, 480.25f}));
    // The map has to follow the walker from now on, since the forklift it replaces is switched
    // off.
    EXPECT_EQ(minimap->getTarget(), man);
    EXPECT_FALSE(lift->activeSelf());
    // GameWin's own list is read here: its entry turns null when the stop is destroyed, whereas a
    // stop that was only hidden would still be there.
    EXPECT_EQ(win->stops[3].get(), nullptr) << "removed";
    EXPECT_TRUE(win->stops[4]->activeSelf());
    EXPECT_EQ(win->obje[2].get(), nullptr);
    EXPECT_FALSE(win->camers[0]->activeSelf());
    EXPECT_TRUE(win->camers[1]->activeSelf());
}

}  // namespace
}  // namespace objectives_test
