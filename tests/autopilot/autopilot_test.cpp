#include "app/autopilot/autopilot.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/autopilot/ground_plane.h"
#include "app/autopilot/strategy.h"
#include "app/options.h"
#include "app/run.h"
#include "platform/core/world.h"
#include "tests/support/goal_post.h"
#include "tests/support/headless_run.h"

namespace {

using namespace rr;
using rrtest::TestGoalPost;

using RunOutput = rrtest::HeadlessRun;

class AutopilotTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = rrtest::freshTestDir("autopilot");
        TestGoalPost::resetNotes();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Mission 4 in today's mission world, with a goal that the test places (and, when given, a
    // crate that is not on the map in the way).
    RunOutput run(std::vector<std::string> args, Vec3 goal, std::optional<Vec3> crate = {}, Vec3 size = {8, 4, 8},
                  float yaw = 0) {
        game::GameManager::recreateForTesting();
        app::HeadlessHooks hooks = rrtest::goalPostHooks(goal, size, yaw);
        if (crate) {
            hooks.setUp = [post = hooks.setUp, at = *crate](app::Engine& engine) {
                post(engine);
                Object* o = engine.world().createObject("Crate");
                o->transform().setPosition(at);
                o->addComponent<BoxCollider>()->setSize({6, 3, 2});
                o->addComponent<Rigidbody>()->setKinematic(true);
                engine.world().markSurvivor(o);
            };
        }
        std::vector<std::string> all = {"--headless", "--scene", "2", "--level", "4", "--data-dir", (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        return rrtest::runHeadless(all, hooks);
    }
};

TEST(AutopilotStrategies, AreAskedByPriorityAndTheStageButtonComesBeforeDriving) {
    const auto& all = app::autopilot::strategies();
    size_t button = all.size(), road = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == "button") button = i;
        if (all[i].name == "road") road = i;
        if (i > 0) {
            EXPECT_GE(all[i - 1].priority, all[i].priority);
        }
    }
    ASSERT_LT(road, all.size());
    EXPECT_LT(button, road);
}

// The wheel angle towards a point on the route: the arc through it while the point is ahead, full
// lock towards its side once it is abeam or behind (where the arc would ask for less, and for
// none at all dead behind, so a vehicle facing away from its goal drove on away from it).
TEST(AutopilotSteering, TurnsTowardsAPointAtAnyBearingAndFullyOnceItIsBehind) {
    using app::autopilot::pursuitSteer;
    struct Case {
        float degrees, distance, low, high;
    } cases[] = {
        {0, 10, 0, 0},          {20, 10, 0.5f, 1},      {-20, 10, -1, -0.5f},  {5, 40, 0.03f, 0.3f},
        {90, 10, 1, 1},         {-90, 10, -1, -1},      {135, 10, 1, 1},       {-135, 10, -1, -1},
        {180, 10, 1, 1},        {-180, 10, 1, 1},       {179, 30, 1, 1},       {-179, 30, -1, -1},
        {540, 10, 1, 1},        {-200, 10, 1, 1},
    };
    for (const Case& c : cases) {
        float steer = pursuitSteer(c.degrees * kDegToRad, c.distance, 6, 30);
        EXPECT_GE(steer, c.low) << c.degrees << " degrees";
        EXPECT_LE(steer, c.high) << c.degrees << " degrees";
    }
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

// The truck of mission 4 waits at the dry port facing south; the mission's own goals lie south, so
// the test's goals lie north of it, up the dry port road and along the highway.
const Vec3 kGoal{250, 3.42f, 431};  // turned round, up the dry port road and east on the highway

TEST_F(AutopilotTest, ItsRecordReplaysWithoutItToTheSameEventsAndResult) {
    std::string record = (dir / "run.txt").string();
    RunOutput played = run({"--autopilot", "--seconds", "90", "--frame-step", "0.02", "--seed", "7", "--record", record}, kGoal);
    ASSERT_EQ(played.status, 0) << played.err;
    Vec3 playedEnd = TestGoalPost::lastVehiclePosition;
    EXPECT_GT(TestGoalPost::secondsToGoal, 0);
    RunOutput replayed = run({"--script", record, "--frame-step", "0.02", "--seed", "7"}, kGoal);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_TRUE(approx(TestGoalPost::lastVehiclePosition, playedEnd, 1e-3f));
}

// A kinematic crate is no ground of the map, so the route runs through it: the truck drives into
// it, backs out and goes round.
TEST_F(AutopilotTest, BacksOutOfWhatItGetsStuckOnAndGoesRound) {
    Vec3 goal{69.75f, 0, -20};
    RunOutput r = run({"--autopilot", "--seconds", "90"}, goal, Vec3{69.75f, 1.5f, 20});
    ASSERT_EQ(r.status, 0) << r.err;
    Vec3 end = TestGoalPost::lastVehiclePosition;
    EXPECT_GT(TestGoalPost::secondsToGoal, 0) << "ended at " << end.x << ", " << end.z;
}

// A bay 4 m wide and 14 m long, lying east-west on the highway: it comes in along it.
TEST_F(AutopilotTest, ParksStraightInALongBay) {
    Vec3 bay{170, 3.42f, 431};
    RunOutput r = run({"--autopilot", "--seconds", "90"}, bay, {}, {4, 4, 14}, 90);
    ASSERT_EQ(r.status, 0) << r.err;
    Vec3 end = TestGoalPost::lastVehiclePosition;
    EXPECT_GT(TestGoalPost::secondsToGoal, 0) << "ended at " << end.x << ", " << end.z;
    EXPECT_LT(std::hypot(end.x - bay.x, end.z - bay.z), 3);
    EXPECT_GT(std::fabs(TestGoalPost::lastVehicleForward.x), 0.97f) << TestGoalPost::lastVehicleForward.z;
}

struct GoalCase {
    const char* name;
    rr::Vec3 goal;
    double seconds;
};

class AutopilotGoals : public AutopilotTest, public ::testing::WithParamInterface<GoalCase> {};

// From the briefing's OK to standing in the goal, within the time a player would take.
TEST_P(AutopilotGoals, PressesOkThenDrivesIntoTheGoalAndStandsInIt) {
    const GoalCase& c = GetParam();
    RunOutput r = run({"--autopilot", "--seconds", std::to_string(c.seconds)}, c.goal);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("event: button pressed OkBtn"), std::string::npos) << r.out;
    Vec3 end = TestGoalPost::lastVehiclePosition;
    EXPECT_GT(TestGoalPost::secondsToGoal, 0) << "ended at " << end.x << ", " << end.z;
    EXPECT_LT(std::hypot(end.x - c.goal.x, end.z - c.goal.z), 4);
    EXPECT_LT(TestGoalPost::lastVehicleSpeed, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotGoals,
                         ::testing::Values(GoalCase{"OntoTheHighwayEastwards", kGoal, 90},
                                           GoalCase{"OntoTheHighwayWestwards", {-150, 3.42f, 437.5f}, 90},
                                           GoalCase{"DownSouthAvenue", {523, 1.6f, 100}, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
