/*
 * Checks the rotation and hierarchy arithmetic of transforms: Euler angles to quaternions and
 * back, world values built through parents, reparenting and lookAt. No frame is stepped here, so
 * each read has to be right directly after the write before it. Results are mostly compared with
 * approx(), since the trigonometry leaves small rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace {

// Unrotated, forward is +z and right is +x; a yaw of 90 takes +z to +x and +x to -z, which fixes
// the turning direction.
TEST(Transform, YawOfNinetyTurnsForwardOntoRight) {
    rr::World world;
    auto* o = world.createObject("O");
    o->transform().setEulerAngles({0, 90, 0});
    EXPECT_TRUE(rr::approx(o->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(rr::approx(o->transform().right(), {0, 0, -1}));
}

TEST(Transform, EulerAnglesReadBackInRangeAndInOrder) {
    struct Case {
        rr::Vec3 in, out;
    };
    // Angles read back in [0, 360): -45 becomes 315 and 450 becomes 90. In the pole case of -90, y
    // 0 and z -90 add up to -90, read as 270 with z 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{30, -45, 10}, {30, 315, 10}},
        {{0, 450, 0}, {0, 90, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        // Close to the pole the angles still come back as given.
        {{-89.9f, 10, 5}, {270.1f, 10, 5}},
        {{89.9f, 10, 5}, {89.9f, 10, 5}},
        {{89.99f, 200, 40}, {89.99f, 200, 40}},
        // On the pole only y and z together are known: z is folded into y.
        {{-90, 0, -90}, {270, 270, 0}},
        {{90, 30, 0}, {90, 30, 0}},
    };
    for (const auto& c : cases) {
        rr::Quat q = rr::Quat::euler(c.in);
        rr::Vec3 e = q.eulerAngles();
        // Different angles can describe one rotation, so the rotation itself is compared before
        // the range and the exact angles.
        EXPECT_TRUE(rr::approx(rr::Quat::euler(e), q)) << c.in.x << "," << c.in.y << "," << c.in.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
        // The tolerance is wide because near the pole a tiny rounding error in the quaternion
        // becomes a much larger one in the angles.
        EXPECT_TRUE(rr::approx(e, c.out, 2e-2f)) << e.x << "," << e.y << "," << e.z;
    }
    // z is applied first, then x, then y.
    rr::Quat composed = rr::Quat::euler(0, 30, 0) * rr::Quat::euler(20, 0, 0) * rr::Quat::euler(0, 0, 10);
    EXPECT_TRUE(rr::approx(composed, rr::Quat::euler(20, 30, 10)));
}

TEST(Transform, WorldValuesComposeThroughTheHierarchy) {
    rr::World world;
    auto* parent = world.createObject("Parent");
    auto* child = world.createObject("Child", parent);
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({0, 0, 1});
    // Scale, then rotation, then position: (0,0,1) doubles to (0,0,2), the yaw turns it to
    // (2,0,0), and the parent's 10 makes 12.
    EXPECT_TRUE(rr::approx(child->transform().position(), {12, 0, 0}));
    child->transform().setPosition({10, 5, 0});
    // The same path backwards: the world offset (0,5,0) is untouched by the yaw and halved by the
    // scale.
    EXPECT_TRUE(rr::approx(child->transform().localPosition(), {0, 2.5f, 0}));
    EXPECT_TRUE(rr::approx(child->transform().inverseTransformPoint(child->transform().transformPoint({1, 2, 3})), {1, 2, 3}));
}

TEST(Transform, ReparentingKeepsWorldOrLocalValues) {
    rr::World world;
    auto* a = world.createObject("A");
    auto* b = world.createObject("B");
    a->transform().setPosition({5, 0, 0});
    b->transform().setPosition({1, 1, 1});
    // With true the world place stays and the local one is worked out anew: 1 - 5 = -4. With false
    // below, that local -4 is kept and becomes the world value.
    b->setParent(a, true);
    EXPECT_TRUE(rr::approx(b->transform().position(), {1, 1, 1}));
    EXPECT_TRUE(rr::approx(b->transform().localPosition(), {-4, 1, 1}));
    b->setParent(nullptr, false);
    EXPECT_TRUE(rr::approx(b->transform().position(), {-4, 1, 1}));
    EXPECT_EQ(world.roots().size(), 2u);
    a->setParent(b);
    b->setParent(a);  // would make a loop: refused
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(Transform, LookAtTurnsTowardsTheTargetAndIgnoresAZeroDirection) {
    rr::World world;
    auto* o = world.createObject("Cam");
    // A start away from the identity shows that a zero direction keeps the rotation and does not
    // reset it.
    o->transform().setEulerAngles({0, 45, 0});
    rr::Quat before = o->transform().rotation();
    o->transform().lookAt(o->transform().position());
    EXPECT_TRUE(rr::approx(o->transform().rotation(), before));
    o->transform().lookAt(rr::Vec3{0, 0, -10});
    EXPECT_TRUE(rr::approx(o->transform().forward(), {0, 0, -1}));
    o->transform().lookAt(rr::Vec3{0, 10, 0});  // straight up: still a valid rotation
    // Only forward is checked, as looking straight up leaves the roll open.
    EXPECT_TRUE(rr::approx(o->transform().forward(), {0, 1, 0}));
}

}  // namespace
