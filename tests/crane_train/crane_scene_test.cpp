// The tower crane of the mission world as missions 3 and 7 put it: it stands 40 to 60 m over the
// ground its loads wait on, with its jib pivot on the mast's top, and its rope, paid out to the
// full, takes the hook down to the loads, in a lowering short enough for the countdown.
#include <gtest/gtest.h>

#include "crane_train_fixture.h"
#include "platform/core/world.h"
#include "platform/packages/rope/rope.h"

namespace crane_train_test {
namespace {

struct CraneCase {
    int level;
    const char* load;  // the first load to lift, standing on the ground round the crane
};

class CraneInTheWorld : public MissionWorldFixture, public ::testing::WithParamInterface<CraneCase> {};

TEST_P(CraneInTheWorld, StandsFortyToSixtyMetresAndItsHookReachesTheLoads) {
    const CraneCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startMission(c.level));
    rr::World& world = this->world();
    rr::Object* crane = world.find("Tower Crane");
    rr::Object* load = world.find(c.load);
    ASSERT_TRUE(crane && load);
    rr::Object* pivot = crane->findDescendant("Slewing Unit");
    rr::Object* mast = crane->findDescendant("Mast");
    rr::Object* logic = crane->findDescendant("Logic");
    ASSERT_TRUE(pivot && mast && logic);
    auto* rope = logic->getComponent<rr::Rope>();
    auto* coil = logic->getComponent<rr::RopeCoil>();
    ASSERT_TRUE(rope && coil && rope->anchor);

    const float ground = load->transform().position().y - 1.2f;  // the tanker's underside
    const float jib = pivot->transform().position().y;
    constexpr float kTowerHead = 9;  // the jib's model rises this far over its pivot
    EXPECT_GE(jib - ground, 40.f) << "the jib swings 40 m up";
    EXPECT_LE(jib + kTowerHead - ground, 60.f) << "and the crane's top is no higher than 60 m";
    EXPECT_TRUE(rr::approx(mast->transform().up(), {0, 1, 0}, 1e-3f)) << "standing upright";
    EXPECT_NEAR(rr::distance(mast->transform().position(), crane->transform().position()), 1, 1e-3f)
        << "the mast's foot on the 1 m base";

    const float below = rope->anchor->transform().position().y - (load->transform().position().y + 1.2f);
    EXPECT_GE(rope->length + rope->extensibleLength, below) << "paid out to the full, the hook reaches the load";
    EXPECT_LE(below / coil->extensionSpeed, 15.f) << "in a lowering of seconds, not minutes";
}

INSTANTIATE_TEST_SUITE_P(DepotAndTerrace, CraneInTheWorld,
                         ::testing::Values(CraneCase{3, "Waiting Tanker"}, CraneCase{7, "Terrace Tanker 1"}));

}  // namespace
}  // namespace crane_train_test
