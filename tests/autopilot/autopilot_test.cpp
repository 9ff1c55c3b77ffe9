#include "app/autopilot/autopilot.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/autopilot/strategy.h"
#include "app/engine_setup.h"
#include "app/options.h"
#include "app/run.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"

namespace rr {

// Plays the part of the mission's arrows in these tests: publishes a goal with a trigger volume
// round it every frame once the countdown runs, and notes where the player's vehicle is.
struct TestGoalPost : Behaviour {
    static inline Vec3 spot{};
    static inline Vec3 lastVehiclePosition{};
    static inline float lastVehicleSpeed = -1;
    static inline double secondsToGoal = -1;  // loop time when the vehicle first stood in the goal
    void update() override {
        if (!game::GameManager::Instance().b_IsTimeEnable) return;
        Guidance::of(world()).publish(object().name(), transform().position(), world().frameCount());
        if (VehicleController* car = vehicle::playerVehicle(world())) {
            lastVehiclePosition = car->transform().position();
            lastVehicleSpeed = car->currentSpeed();
            Bounds goal = object().getComponent<BoxCollider>()->bounds();
            Vec3 p = lastVehiclePosition;
            bool inside = p.x > goal.min().x && p.x < goal.max().x && p.z > goal.min().z && p.z < goal.max().z;
            if (inside && lastVehicleSpeed < 0.5f && secondsToGoal < 0) secondsToGoal = world().clock().unscaledTime();
        }
    }
};
RR_REGISTER(TestGoalPost, [](auto&) {});

}  // namespace rr

namespace {

using namespace rr;

struct RunOutput {
    int status = -1;
    std::string out, err;
};

class AutopilotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rr-autopilot-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        TestGoalPost::lastVehicleSpeed = -1;
        TestGoalPost::secondsToGoal = -1;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Mission 4 in today's mission world, with a goal that the test places.
    RunOutput run(std::vector<std::string> args, Vec3 goal) {
        game::GameManager::recreateForTesting();
        app::HeadlessHooks hooks;
        hooks.setUp = [goal](app::Engine& engine) {
            Object* post = engine.world().createObject("Test Goal");
            post->transform().setPosition(goal);
            post->addComponent<BoxCollider>()->setSize({8, 4, 8});
            post->getComponent<BoxCollider>()->setTrigger(true);
            post->addComponent<TestGoalPost>();
            engine.world().markSurvivor(post);
        };
        std::vector<std::string> all = {"--headless", "--scene", "2", "--level", "4", "--data-dir", (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out, err;
        RunOutput r;
        r.status = app::runMain(all, out, err, hooks);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};

TEST(AutopilotStrategies, TheStageButtonComesBeforeDrivingAndEachHasAName) {
    const auto& all = app::autopilot::strategies();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].name, "button");
    EXPECT_EQ(all[1].name, "road");
    for (size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1].priority, all[i].priority);
}

TEST(AutopilotOptions, AutopilotAndRecordAreReadAndRecordNeedsAFile) {
    auto parsed = app::parseOptions({"--autopilot", "--record", "run.txt"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.autopilot);
    EXPECT_EQ(parsed.options.record, "run.txt");
    EXPECT_FALSE(app::parseOptions({"--record"}).ok());
    EXPECT_FALSE(app::parseOptions({"--record="}).ok());
    EXPECT_NE(app::usage().find("--autopilot"), std::string::npos);
    EXPECT_NE(app::usage().find("--record FILE"), std::string::npos);
}

// The truck of mission 4 waits on its pad at the dry port facing south; the goal is 90 m away
// to the south-west, off the pad's ramp and round to the right.
const Vec3 kGoal{20, 0, -20};

TEST_F(AutopilotTest, DrivesTheTruckOffItsPadIntoTheGoalAndStopsThere) {
    RunOutput r = run({"--autopilot", "--seconds", "90"}, kGoal);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("event: button pressed OkBtn"), std::string::npos) << r.out;
    EXPECT_GT(TestGoalPost::secondsToGoal, 0) << "ended at " << TestGoalPost::lastVehiclePosition.x << ", "
                                              << TestGoalPost::lastVehiclePosition.z;
    EXPECT_LT(TestGoalPost::secondsToGoal, 60);
    EXPECT_LT(std::hypot(TestGoalPost::lastVehiclePosition.x - kGoal.x, TestGoalPost::lastVehiclePosition.z - kGoal.z), 4);
    EXPECT_LT(TestGoalPost::lastVehicleSpeed, 0.5f);
}

TEST_F(AutopilotTest, ItsRecordReplaysWithoutItToTheSameEventsAndResult) {
    std::string record = (dir / "run.txt").string();
    RunOutput played = run({"--autopilot", "--seconds", "40", "--frame-step", "0.02", "--seed", "7", "--record", record}, kGoal);
    ASSERT_EQ(played.status, 0) << played.err;
    Vec3 playedEnd = TestGoalPost::lastVehiclePosition;
    EXPECT_GT(TestGoalPost::secondsToGoal, 0);
    RunOutput replayed = run({"--script", record, "--frame-step", "0.02", "--seed", "7"}, kGoal);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_TRUE(approx(TestGoalPost::lastVehiclePosition, playedEnd, 1e-3f));
}

}  // namespace
