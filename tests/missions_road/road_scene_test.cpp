// The road missions in the real scene 2, looked at from inside: after the briefing's OK the
// guidance points at the mission's first goal, and mission 8's warehouse checkpoint wins (today's
// ground has no road down from the terrace, so the truck is put near the warehouse first).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "game/state/AppConstants.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"
#include "platform/physics/physics.h"
#include "platform/settings/stored_settings.h"
#include "tests/support/engine_fixture.h"

namespace {

using rr::Vec3;

class RoadScene : public rrtest::EngineFixture {
protected:
    std::vector<std::string> events;
    int sink = 0;

    void SetUp() override {
        EngineFixture::SetUp();
        sink = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            events.push_back(std::string(kind) + " " + std::string(detail));
        });
    }
    void TearDown() override {
        rr::events::removeSink(sink);
        EngineFixture::TearDown();
    }
    void start(int level) {
        rr::game::GameManager::Instance().i_CurrentLevel = level;
        ASSERT_TRUE(engine->scenes().loadNow(2, nullptr));
        run(0.5f);
        world().input().tap("OkBtn");
        run(0.5f);
    }
    void run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60); ++k) world().frame(1 / 60.f);
    }
    bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

struct FirstGoal {
    int level;
    const char* goal;
    Vec3 at;  // the place of places.py
};

class FirstGoals : public RoadScene, public ::testing::WithParamInterface<FirstGoal> {};

TEST_P(FirstGoals, TheGuidancePointsAtTheFirstGoalAfterTheBriefing) {
    const FirstGoal g = GetParam();
    start(g.level);
    const rr::GuidanceGoal* goal = rr::Guidance::of(world()).goal();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->name, g.goal);
    EXPECT_LT(std::hypot(goal->position.x - g.at.x, goal->position.z - g.at.z), 1.f);
    EXPECT_GE(goal->frame + 1, world().frameCount()) << "published every frame";
}

INSTANTIATE_TEST_SUITE_P(Missions, FirstGoals,
                         ::testing::Values(FirstGoal{4, "Point4", {70, 0, -60}}, FirstGoal{6, "Level6", {420, 0, 452}},
                                           FirstGoal{8, "Level8", {-520, 0, -250}},
                                           FirstGoal{10, "Collider17", {60, 0, 455}}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

struct NextGoal {
    int level;
    Vec3 stop;      // where the truck is put: inside the stage's checkpoint, just above its place
    Vec3 next;      // the next stage's goal
};

class NextGoals : public RoadScene, public ::testing::WithParamInterface<NextGoal> {};

// Past a checkpoint (and its cut-scene) the guidance moves on to the next stage's goal.
TEST_P(NextGoals, TheGuidanceMovesOnWithTheStage) {
    const NextGoal g = GetParam();
    start(g.level);
    rr::Object* truck = world().find("Model_Truck");
    auto* body = truck->getComponent<rr::Rigidbody>();
    body->setKinematic(true);
    truck->transform().setPosition(g.stop);
    run(0.2f);
    body->setKinematic(false);
    if (g.level == 4) world().input().tap("FillBtn");
    run(12);
    const rr::GuidanceGoal* goal = rr::Guidance::of(world()).goal();
    ASSERT_NE(goal, nullptr);
    EXPECT_LT(std::hypot(goal->position.x - g.next.x, goal->position.z - g.next.z), 1.f) << goal->name;
    EXPECT_GE(goal->frame + 1, world().frameCount());
}

INSTANTIATE_TEST_SUITE_P(Missions, NextGoals,
                         ::testing::Values(NextGoal{4, {70, 1.9f, -60}, {-120, 0, -200}},
                                           NextGoal{10, {60, 3.7f, 455}, {380, 0, -220}}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

TEST_F(RoadScene, MissionEightWinsAtTheWarehouse) {
    start(8);
    rr::Object* truck = world().find("Model_Truck");
    ASSERT_NE(truck, nullptr);
    auto* body = truck->getComponent<rr::Rigidbody>();
    body->setKinematic(true);
    truck->transform().setPosition({-520, 1.9f, -200});  // the city's height, 50 m north
    truck->transform().setEulerAngles({0, 180, 0});
    run(0.1f);
    body->setKinematic(false);
    world().input().pressButton("GasPedal");
    run(20);
    EXPECT_TRUE(saw("checkpoint Point8"));
    EXPECT_TRUE(saw("dialog arrived LevelCompleteDialog"));
    EXPECT_FALSE(rr::storedSettings(world()).getBool(rr::game::levelLockKey(9), true)) << "mission 9 unlocked";
}

}  // namespace
