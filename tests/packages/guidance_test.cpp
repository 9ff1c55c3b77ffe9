/*
 * Checks that a world keeps a single navigation goal: publishing again replaces the name, position
 * and frame together, any lookup through the same world sees the change, and clearing leaves a
 * null goal.
 */
#include "platform/packages/navigation/guidance.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace rr {

TEST(GuidanceTest, TheLastPublishedGoalIsReadUntilCleared) {
    World world;
    Guidance& guidance = Guidance::of(world);
    EXPECT_EQ(guidance.goal(), nullptr);
    guidance.publish("Point4", Vec3{1, 2, 3}, 7);
    guidance.publish("Point41", Vec3{4, 5, 6}, 9);
    ASSERT_NE(Guidance::of(world).goal(), nullptr);  // one record per world
    EXPECT_EQ(Guidance::of(world).goal()->name, "Point41");
    EXPECT_FLOAT_EQ(Guidance::of(world).goal()->position.z, 6);
    EXPECT_EQ(Guidance::of(world).goal()->frame, 9u);
    guidance.clear();
    EXPECT_EQ(guidance.goal(), nullptr);
}

}  // namespace rr
