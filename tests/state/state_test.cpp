/*
 * Checks the game-state record that the program shares, the stored keys that lock missions, and
 * the first run that writes those locks. The record tests recreate the record first, because one
 * instance outlives each test. The first-run tests work on a world and its settings store made
 * anew for each test, and run the lock component for one frame before reading the store back. A
 * stored true means locked, so a key that was never written reads as open.
 */
#include <gtest/gtest.h>

#include "game/state/AppConstants.h"
#include "game/state/GameManager.h"
#include "game/state/LockInApps.h"
#include "game/state/prefs1.h"
#include "platform/core/world.h"
#include "platform/settings/stored_settings.h"

namespace {

using rr::game::GameManager;
using rr::game::levelLockKey;

TEST(GameManagerRecord, StartsFromItsCreationValuesAndIsShared) {
    GameManager::recreateForTesting();
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.i_CurrentLevel, 1);
    EXPECT_EQ(gm.i_GameMode, 1);
    EXPECT_FLOAT_EQ(gm.timer, 30.0f);
    EXPECT_EQ(gm.shoot, 15);
    EXPECT_EQ(gm.lives, 3);
    EXPECT_TRUE(gm.firsttimetag && gm.showtag);
    EXPECT_EQ(gm.a, 1);
    EXPECT_EQ(gm.i, 1);
    EXPECT_EQ(gm.indicate, 1);
    EXPECT_EQ(gm.current_Color, 1);
    EXPECT_FALSE(gm.timeover || gm.check || gm.ARROW);
    EXPECT_FALSE(gm.go_Level1);
    gm.i_CurrentLevel = 7;
    EXPECT_EQ(&GameManager::Instance(), &gm);
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 7);
    EXPECT_FALSE(gm.levelGroup(18)) << "no mission group outside 1..17";
    // Comparing addresses shows that access by mission number reaches the named field itself, so a
    // write through either is seen by the other.
    EXPECT_EQ(&gm.levelGroup(17), &gm.go_Level17);
    EXPECT_EQ(&gm.levelCamera(7), &gm.go_Level7Camera);
}

TEST(GameManagerRecord, KeepsValuesAndReferencesAcrossASceneLoad) {
    GameManager::recreateForTesting();
    rr::World world;
    auto* group = world.createObject("Level3");
    GameManager::Instance().go_Level3 = group;
    GameManager::Instance().bus_Number = 2;
    // Unloading destroys the group object while the record lives on: the plain number stays 2, and
    // the reference must turn false instead of dangling.
    world.unloadSceneObjects();
    EXPECT_EQ(GameManager::Instance().bus_Number, 2);
    EXPECT_FALSE(GameManager::Instance().go_Level3) << "a reference to an unloaded object reads missing";
}

TEST(LevelLockKeys, AreBuiltFromTheMissionNumber) {
    EXPECT_EQ(levelLockKey(1), "LEVEL_1_LOCKED");
    EXPECT_EQ(levelLockKey(17), "LEVEL_17_LOCKED");
    rr::game::AppConstants constants;
    EXPECT_EQ(constants.CHECK_LEVEL_12_LOCKED, "LEVEL_12_LOCKED");
    EXPECT_EQ(constants.IS_FIRST_TIME, "first_time_lock_items");
}

class FirstRun : public ::testing::Test {
protected:
    rr::World world;
    // Bound to the world's own store, so world must stay declared above it.
    rr::Settings& store = rr::storedSettings(world);
    void runLockInApps() {
        // Each call adds a new object with a fresh component, so a second call stands for the next
        // start over the same store.
        world.createObject("Locks")->addComponent<rr::game::LockInApps>();
        world.frame(0.01f);
    }
};

TEST_F(FirstRun, EveryMissionReadsOpenBeforeTheLocksAreWritten) {
    for (int n = 1; n <= 17; ++n) EXPECT_FALSE(store.getBool(levelLockKey(n)));
}

TEST_F(FirstRun, WritesMissionOneOpenAndTheRestLockedOnce) {
    runLockInApps();
    EXPECT_TRUE(store.getBool("first_time_lock_items"));
    EXPECT_FALSE(store.getBool(levelLockKey(1)));
    for (int n = 2; n <= 17; ++n) EXPECT_TRUE(store.getBool(levelLockKey(n))) << n;
    store.setBool(levelLockKey(2), false);  // mission 1 completed
    runLockInApps();
    EXPECT_FALSE(store.getBool(levelLockKey(2))) << "a second run changes nothing";
}

TEST_F(FirstRun, AMarkerOtherThanOneCountsAsFalseAndTheLocksAreWrittenAgain) {
    runLockInApps();
    store.setBool(levelLockKey(5), false);
    // The marker holds 2, which does not read as true, so the run counts as a first one: mission 5
    // goes from open back to locked and the marker ends at 1.
    store.setInt("first_time_lock_items", 2);
    runLockInApps();
    EXPECT_TRUE(store.getBool(levelLockKey(5)));
    EXPECT_EQ(store.getInt("first_time_lock_items"), 1);
}

TEST_F(FirstRun, JetSkiAndWorldLocks) {
    auto* p = world.createObject("Prefs")->addComponent<rr::game::prefs1>();
    EXPECT_FALSE(p->check_jetski_locked(1));
    p->setFIRST();
    EXPECT_FALSE(p->check_jetski_locked(1));
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(p->check_jetski_locked(i));
    EXPECT_TRUE(p->check_world2());
    p->unlock_jetski(3);
    p->unlock_WORLD2();
    EXPECT_FALSE(p->check_jetski_locked(3));
    EXPECT_FALSE(p->check_world2());
    EXPECT_FALSE(p->check_jetski_locked(6));  // outside 1..5: nothing to read, no crash
    // Nothing is expected of 0, below the range, except that the call returns.
    p->unlock_jetski(0);
}

}  // namespace
