// Mission 10's sea battle in the mission world, played headless through the player's inputs. The
// port lies 1.3 km west of the mission's start: one run drives there and on to the mission's own
// finish; the others put the truck onto the port's station once the countdown runs (standing in
// for the drive there), and the rest is the game's own.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/shooting/effects.h"
#include "game/shooting/sea_battle.h"
#include "game/state/GameManager.h"
#include "platform/graphics/particle_system.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "tests/support/headless_run.h"

namespace {

using namespace rr;

struct TestPortShortcut : Behaviour {
    bool done = false;
    void update() override {
        if (done || !game::GameManager::Instance().b_IsTimeEnable) return;
        Object* truck = world().find("Model_Truck");
        Object* station = world().find("Sea Battle Station");
        if (!truck || !station) return;
        done = true;
        truck->transform().setPosition(station->transform().position() + Vec3{0, 0.5f, 0});
        truck->transform().setRotation(Quat::euler(0, 270, 0));
    }
};
RR_REGISTER(TestPortShortcut, [](auto&) {});

// Watches the player's boat: its particle restart (`BarrelEffect`) and its wake, in ship mode
// (before and after the battle) and in cannon mode (the battle).
struct BoatSeen {
    int shipFrames = 0, shipRestartOff = 0, shipWithoutFoam = 0;
    int cannonFrames = 0, cannonRestartOn = 0, cannonFoamLate = 0;
    float mostTurn = 0;
};

struct TestBoatWatch : Behaviour {
    using Seen = BoatSeen;
    static inline Seen seen;
    double battleFrom = -1;
    int shipStretch = 0;  // frames in ship mode in a row
    void update() override {
        Object* station = world().find("Sea Battle Station");
        Object* boat = world().find("Player Boat");
        Object* wake = world().find("Boat Wake");
        auto* stage = station ? station->getComponent<game::seabattle>() : nullptr;
        auto* restart = boat ? boat->getComponent<game::BarrelEffect>() : nullptr;
        auto* foam = wake ? wake->getComponent<ParticleSystem>() : nullptr;
        if (!stage || !restart || !foam || !game::GameManager::Instance().b_IsTimeEnable) return;
        double now = world().clock().preciseTime();
        Vec3 turn = boat->transform().localEulerAngles();
        seen.mostTurn = std::max({seen.mostTurn, std::fabs(turn.x), std::fabs(turn.y), std::fabs(turn.z)});
        if (stage->underway()) {
            if (battleFrom < 0) battleFrom = now;
            ++seen.cannonFrames;
            shipStretch = 0;
            if (restart->enabled()) ++seen.cannonRestartOn;
            if (now - battleFrom > 1 && foam->particleCount() > 0) ++seen.cannonFoamLate;
        } else {
            ++seen.shipFrames;
            if (!restart->enabled()) ++seen.shipRestartOff;
            // The frame that switches back is the restart's first: from the next on it shows.
            // (A window draws the particles of an emitting effect only.)
            if (++shipStretch > 2 && (foam->particleCount() == 0 || !foam->isEmitting())) ++seen.shipWithoutFoam;
        }
    }
};
RR_REGISTER(TestBoatWatch, [](auto&) {});

using RunOutput = rrtest::HeadlessRun;

class SeaBattleRun : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = rrtest::freshTestDir("sea-battle");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    RunOutput run(std::vector<std::string> args, bool shortcut = true, bool watchBoat = false) {
        game::GameManager::recreateForTesting();
        app::HeadlessHooks hooks;
        hooks.setUp = [shortcut, watchBoat](app::Engine& engine) {
            if (shortcut) {
                Object* o = engine.world().createObject("Test Port Shortcut");
                o->addComponent<TestPortShortcut>();
                engine.world().markSurvivor(o);
            }
            if (watchBoat) {
                Object* o = engine.world().createObject("Test Boat Watch");
                o->addComponent<TestBoatWatch>();
                engine.world().markSurvivor(o);
            }
        };
        std::vector<std::string> all = {"--headless", "--scene", "2", "--level", "10", "--data-dir", (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        return rrtest::runHeadless(all, hooks);
    }
    static bool has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }
};

TEST_F(SeaBattleRun, TheCannonSinksBothShipsAndHandsTheTruckBackAndTheRecordReplays) {
    std::string record = (dir / "battle.txt").string();
    RunOutput played = run({"--autopilot", "--side-content", "--seconds", "60", "--record", record});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(has(played.out, "event: sea battle started")) << played.out;
    EXPECT_TRUE(has(played.out, "event: ship sunk passangership1")) << played.out;
    EXPECT_TRUE(has(played.out, "event: ship sunk passangership2")) << played.out;
    // After the second sinking the truck's controls are back.
    size_t won = played.out.find("event: sea battle won\n");
    ASSERT_NE(won, std::string::npos) << played.out;
    size_t sunk = played.out.find("event: ship sunk passangership2");
    EXPECT_LT(sunk, won);
    EXPECT_NE(played.out.find("event: controls shown TruckControls", sunk), std::string::npos) << played.out;
    // The battle is no finish of its own, and its shells were enough.
    EXPECT_FALSE(has(played.out, "event: shells out"));
    EXPECT_EQ(played.out.find("event: dialog arrived"), std::string::npos) << played.out;

    RunOutput replayed = run({"--script", record, "--seconds", "60"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
}

// From the briefing: to the port, the battle, back along the highway to the mission's two stops,
// inside the 300 s countdown.
TEST_F(SeaBattleRun, FromTheMissionStartTheBattleIsWonAndThenTheMission) {
    RunOutput r = run({"--autopilot", "--side-content"}, false);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t won = r.out.find("event: sea battle won\n");
    ASSERT_NE(won, std::string::npos) << r.out;
    EXPECT_TRUE(has(r.out, "event: ship sunk passangership1")) << r.out;
    EXPECT_TRUE(has(r.out, "event: ship sunk passangership2")) << r.out;
    size_t point10 = r.out.find("event: checkpoint Point10\n", won);
    size_t dialog = r.out.find("event: dialog arrived GameCompleteDialog\n", won);
    EXPECT_NE(point10, std::string::npos) << r.out;
    EXPECT_NE(dialog, std::string::npos) << r.out;
    EXPECT_TRUE(has(r.out, "result: level=10 outcome=won")) << r.out;
}

// The hand-over puts the boat's control switch in cannon mode for the battle and back in ship mode
// after it: the boat's wake is restarted (and so shows) in ship mode, and dies away in cannon
// mode; the restart keeps the boat level throughout.
TEST_F(SeaBattleRun, TheBoatsWakeShowsInShipModeAndDiesAwayInCannonMode) {
    TestBoatWatch::seen = {};
    RunOutput r = run({"--autopilot", "--side-content", "--seconds", "40"}, true, true);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(has(r.out, "event: sea battle won")) << r.out;
    const TestBoatWatch::Seen& seen = TestBoatWatch::seen;
    ASSERT_GT(seen.cannonFrames, 120);
    ASSERT_GT(seen.shipFrames, 120);
    EXPECT_EQ(seen.cannonRestartOn, 0);
    EXPECT_EQ(seen.cannonFoamLate, 0);
    EXPECT_EQ(seen.shipRestartOff, 0);
    EXPECT_EQ(seen.shipWithoutFoam, 0);
    EXPECT_LT(seen.mostTurn, 0.01f);
    // Ship mode handed the stage back as the battle found it.
    EXPECT_TRUE(has(r.out, "event: controls shown TruckControls")) << r.out;
}

TEST_F(SeaBattleRun, FiringEveryShellWideOfTheShipsFailsTheMission) {
    std::string script = (dir / "fire.txt").string();
    {
        std::ofstream s(script);
        s << "0.5 call GamePlay okbtn\n";
        for (int k = 0; k < 15; ++k) s << 2 + 0.2 * k << " tap CannonFireBtn\n";
        s << "12 quit\n";
    }
    RunOutput r = run({"--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "event: sea battle started")) << r.out;
    EXPECT_TRUE(has(r.out, "event: shells out")) << r.out;
    EXPECT_EQ(r.out.find("event: ship sunk"), std::string::npos);
    EXPECT_TRUE(has(r.out, "result: level=10 outcome=game-over")) << r.out;
}

}  // namespace
