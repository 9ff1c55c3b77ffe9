// The mission groups shared with another mission (1 with 9, 2 with 11, 3 with 12): in the other
// mission the train or the crane stays off and its controls hidden, so it takes no input there
// (and in its own mission it is on, its controls shown, once the briefing is closed).
#include <gtest/gtest.h>

#include "crane_train_fixture.h"
#include "platform/scene/scene_lint.h"

namespace crane_train_test {
namespace {

struct GroupCase {
    int level;
    const char* machine;   // off in this mission
    const char* controls;  // hidden in this mission
    bool on = false;       // the mission's own machine, for contrast: on, its controls shown
};

class SharedGroups : public MissionWorldFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SharedGroups, TheMachineOfTheOtherMissionStaysOffWithItsControlsHidden) {
    const GroupCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startMission(c.level));
    rr::World& world = this->world();
    rr::Object* machine = rr::lintFind(world, c.machine);
    rr::Object* set = rr::lintFind(world, c.controls);
    ASSERT_TRUE(machine && set);
    EXPECT_EQ(machine->activeInHierarchy(), c.on);
    EXPECT_EQ(set->transform().localScale().x, c.on ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(OtherMissions, SharedGroups,
                         ::testing::Values(GroupCase{11, "Locomotive", "TrainControls"},
                                           GroupCase{12, "Tower Crane", "CraneControls"},
                                           GroupCase{3, "Locomotive", "TrainControls"},
                                           GroupCase{2, "Tower Crane", "CraneControls"},
                                           GroupCase{2, "Locomotive", "TrainControls", true},
                                           GroupCase{3, "Tower Crane", "CraneControls", true}));

}  // namespace
}  // namespace crane_train_test
