// Mission 4's ramming arena in the mission world, played headless through the player's inputs:
// the autopilot with --side-content drives into the arena, rams both enemy cars until they are
// wrecked and the gate opens, and then wins the mission; its record, and the committed script
// recorded so, replay to the same end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/state/GameManager.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/light.h"
#include "tests/support/headless_run.h"

namespace {

using namespace rr;

// One mission of the mission world run headless, in a test folder of its own.
class MissionRun : public ::testing::Test {
protected:
    MissionRun(int level, const char* folder) : level_(level), folder_(folder) {}
    std::filesystem::path dir;
    void SetUp() override { dir = rrtest::freshTestDir(folder_); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Each run with stored settings of its own, as on a fresh install (the rate prompt's count
    // is stored at each win).
    rrtest::HeadlessRun run(std::vector<std::string> args, const std::string& data = "data") {
        game::GameManager::recreateForTesting();
        std::vector<std::string> all = {"--headless", "--scene", "2", "--level", std::to_string(level_),
                                        "--data-dir", (dir / data).string()};
        all.insert(all.end(), args.begin(), args.end());
        return rrtest::runHeadless(all, {});
    }

private:
    int level_;
    const char* folder_;
};

class ArenaRun : public MissionRun {
protected:
    ArenaRun() : MissionRun(4, "arena") {}

    // Both enemies wrecked, then the gate, then the mission's own win.
    static void expectArenaThenWin(const std::string& out) {
        size_t one = out.find("event: enemy wrecked Arena Car 1\n");
        size_t two = out.find("event: enemy wrecked Arena Car 2\n");
        size_t gate = out.find("event: gate opened Arena Gate\n");
        size_t won = out.find("event: dialog arrived LevelCompleteDialog\n");
        ASSERT_NE(one, std::string::npos) << out;
        ASSERT_NE(two, std::string::npos) << out;
        ASSERT_NE(gate, std::string::npos) << out;
        ASSERT_NE(won, std::string::npos) << out;
        EXPECT_LT(std::max(one, two), gate);
        EXPECT_LT(gate, won);
        // The gate opens once, not again at each checkpoint the truck drives through after it.
        EXPECT_EQ(out.find("event: gate opened", gate + 1), std::string::npos) << out;
        EXPECT_NE(out.find("result: level=4 outcome=won"), std::string::npos) << out;
        EXPECT_EQ(out.find("GameOverDialog"), std::string::npos) << out;
    }
};

TEST_F(ArenaRun, TheAutopilotRamsBothEnemiesOpensTheGateWinsTheMissionAndItsRecordReplays) {
    std::string record = (dir / "arena.txt").string();
    rrtest::HeadlessRun played = run({"--autopilot", "--side-content", "--record", record});
    ASSERT_EQ(played.status, 0) << played.err;
    expectArenaThenWin(played.out);

    rrtest::HeadlessRun replayed = run({"--script", record}, "replay");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
}

// The committed record: the arena and the win by the player's inputs alone, on today's map.
TEST_F(ArenaRun, TheRecordedArenaRunReplaysToTheWin) {
    std::string script = std::string(RR_TEST_SOURCE_DIR) + "/arena/scripts/mission4_arena_won.txt";
    rrtest::HeadlessRun r = run({"--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    expectArenaThenWin(r.out);
}

}  // namespace

namespace {

using namespace rr;

// Mission 6's destructibles beside the highway: the truck put onto the plank bridge once the
// countdown runs (standing in for the drive there) sets it collapsing plank by plank, and the
// mine's lamp blinks from the start.
struct TestOntoTheBridge : Behaviour {
    static inline int lampChanges = 0;
    static inline std::vector<float> plankHeights;
    bool done = false, lampWas = true;
    void update() override {
        if (Object* lamp = world().find("Mine Lamp"))
            if (auto* light = lamp->getComponent<Light>()) {
                if (light->enabled() != lampWas) ++lampChanges;
                lampWas = light->enabled();
            }
        plankHeights.clear();
        for (int k = 1; Object* plank = world().find("Plank " + std::to_string(k)); ++k)
            plankHeights.push_back(plank->transform().position().y);
        if (done || !game::GameManager::Instance().b_IsTimeEnable) return;
        Object* truck = world().find("Model_Truck");
        Object* bridge = world().find("Plank Bridge");
        if (!truck || !bridge) return;
        done = true;
        truck->transform().setPosition(bridge->transform().position() + Vec3{0, -0.6f, 0});
    }
};
RR_REGISTER(TestOntoTheBridge, [](auto&) {});

// Mission 6 from its briefing's OK for `seconds`, with a test behaviour of type Probe in the world.
template <class Probe>
rrtest::HeadlessRun runMission6With(const std::string& name, double seconds) {
    std::filesystem::path dir = rrtest::freshTestDir(name);
    game::GameManager::recreateForTesting();
    app::HeadlessHooks hooks;
    hooks.setUp = [](app::Engine& engine) {
        Object* o = engine.world().createObject("Test Probe");
        o->addComponent<Probe>();
        engine.world().markSurvivor(o);
    };
    std::string script = (dir / "ok.txt").string();
    std::ofstream(script) << "0.5 call GamePlay okbtn\n" << seconds << " quit\n";
    rrtest::HeadlessRun r = rrtest::runHeadless(
        {"--headless", "--scene", "2", "--level", "6", "--script", script, "--data-dir", (dir / "data").string()}, hooks);
    std::filesystem::remove_all(dir);
    return r;
}

TEST(DestructiblesRun, TheBridgeCollapsesUnderTheTruckAndTheMineBlinks) {
    TestOntoTheBridge::lampChanges = 0;
    rrtest::HeadlessRun r = runMission6With<TestOntoTheBridge>("bridge", 6);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("event: bridge collapsing Plank Bridge\n"), std::string::npos) << r.out;
    ASSERT_EQ(TestOntoTheBridge::plankHeights.size(), 7u);
    // Every plank has dropped from the deck, 1.2 m above the highway, through the ground below.
    for (float y : TestOntoTheBridge::plankHeights) EXPECT_LT(y, 3.42f - 1) << y;
    EXPECT_GE(TestOntoTheBridge::lampChanges, 3);
}

// The yard's balls rolled into the truck one after another, each where its front is (standing in
// for driving over the yard): it catches each, and the twentieth wins mission 6.
struct TestRollIntoTheTruck : Behaviour {
    double next = 0;
    int rolled = 0;
    void update() override {
        if (!game::GameManager::Instance().b_IsTimeEnable || world().clock().preciseTime() < next || rolled >= 20) return;
        Object* truck = world().find("Model_Truck");
        Object* ball = world().find("Roller " + std::to_string(rolled + 1));
        if (!truck || !ball) return;
        ball->transform().setPosition(truck->transform().transformPoint({0, 1.2f, 4.9f}));
        ++rolled;
        next = world().clock().preciseTime() + 0.25;
    }
};
RR_REGISTER(TestRollIntoTheTruck, [](auto&) {});

TEST(DestructiblesRun, TheTruckCatchesTheTwentyRollersAndTheTwentiethWins) {
    rrtest::HeadlessRun r = runMission6With<TestRollIntoTheTruck>("rollers", 12);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("event: roller caught 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("event: roller caught 20\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("event: dialog arrived LevelCompleteDialog\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: level=6 outcome=won"), std::string::npos) << r.out;
}

}  // namespace

namespace {

using namespace rr;

// Mission 6's roller yard played through the player's inputs: the autopilot with --side-content
// drives up the ramp and over the collapsing bridge into the yard and catches the twenty balls,
// which wins the mission before the truck has been near the mechanic shop; its record, and the
// committed script recorded so, replay to the same end.
class RollerYardRun : public MissionRun {
protected:
    RollerYardRun() : MissionRun(6, "roller-yard") {}

    static void expectYardWin(const std::string& out) {
        size_t bridge = out.find("event: bridge collapsing Plank Bridge\n");
        size_t won = out.find("event: dialog arrived LevelCompleteDialog\n");
        ASSERT_NE(bridge, std::string::npos) << out;
        ASSERT_NE(won, std::string::npos) << out;
        EXPECT_LT(bridge, won);
        // Each ball is told as it is caught, and the twentieth comes before the win.
        size_t twentieth = out.find("event: roller caught 20\n");
        ASSERT_NE(twentieth, std::string::npos) << out;
        EXPECT_LT(twentieth, won);
        EXPECT_EQ(out.find("event: roller caught 21\n"), std::string::npos) << out;
        // The mission's other win, the mechanic shop's checkpoint, never came.
        EXPECT_EQ(out.find("event: checkpoint Point6"), std::string::npos) << out;
        EXPECT_NE(out.find("result: level=6 outcome=won"), std::string::npos) << out;
    }
};

TEST_F(RollerYardRun, TheAutopilotCatchesTheTwentyBallsWinsTheMissionAndItsRecordReplays) {
    std::string record = (dir / "yard.txt").string();
    rrtest::HeadlessRun played = run({"--autopilot", "--side-content", "--record", record});
    ASSERT_EQ(played.status, 0) << played.err;
    expectYardWin(played.out);

    rrtest::HeadlessRun replayed = run({"--script", record}, "replay");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
}

TEST_F(RollerYardRun, TheRecordedYardRunReplaysToTheWin) {
    std::string script = std::string(RR_TEST_SOURCE_DIR) + "/arena/scripts/mission6_roller_yard_won.txt";
    rrtest::HeadlessRun r = run({"--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    expectYardWin(r.out);
}

// Without --side-content the yard is passed by: the mission is won at the mechanic shop.
TEST_F(RollerYardRun, PlainAutopilotWinsAtTheMechanicShop) {
    rrtest::HeadlessRun r = run({"--autopilot"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("event: checkpoint Point6\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("event: bridge collapsing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: level=6 outcome=won"), std::string::npos) << r.out;
}

}  // namespace
