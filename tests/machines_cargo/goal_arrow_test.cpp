// The arrow of goals met one after another: it points at the first that is on and publishes it.
#include <gtest/gtest.h>

#include "game/machines/goal_arrow.h"
#include "machine_fixture.h"
#include "platform/packages/navigation/guidance.h"

namespace {

using namespace rr;

class GoalArrowTest : public machines_test::MachineFixture {};

TEST_F(GoalArrowTest, PointsAtTheFirstGoalThatIsOnAndPublishesItWhileTheCountdownRuns) {
    Object* cargo = make("A1");
    cargo->transform().setPosition({0, 0, 20});
    Object* drop = make("BB1", false);
    drop->transform().setPosition({20, 0, 0});
    Object* next = make("A2");
    next->transform().setPosition({-20, 0, 0});
    auto* arrow = make("Goal Arrow")->addComponent<game::GoalArrow>();
    arrow->goals = {cargo, drop, next};
    Guidance& guidance = Guidance::of(world);

    game::GameManager::Instance().b_IsTimeEnable = false;
    frames(2);
    EXPECT_EQ(guidance.goal(), nullptr) << "nothing is published before the countdown";

    game::GameManager::Instance().b_IsTimeEnable = true;
    struct Step {
        bool cargoOn, dropOn, nextOn;
        const char* goal;
        Vec3 facing;
    };
    const Step steps[] = {
        {true, false, true, "A1", {0, 0, 1}},     // the first cargo, though the next is on too
        {false, true, true, "BB1", {1, 0, 0}},    // carried: its drop zone
        {false, false, true, "A2", {-1, 0, 0}},   // delivered: the next cargo
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.goal);
        cargo->setActive(s.cargoOn);
        drop->setActive(s.dropOn);
        next->setActive(s.nextOn);
        frames(1);
        ASSERT_NE(guidance.goal(), nullptr);
        EXPECT_EQ(guidance.goal()->name, s.goal);
        Vec3 forward = arrow->transform().forward();
        EXPECT_NEAR(forward.x, s.facing.x, 1e-3f);
        EXPECT_NEAR(forward.z, s.facing.z, 1e-3f);
    }

    // None left on: the last goal stays as it was, and the arrow is still.
    next->setActive(false);
    unsigned long long published = guidance.goal()->frame;
    frames(2);
    EXPECT_EQ(guidance.goal()->frame, published);
}

}  // namespace
