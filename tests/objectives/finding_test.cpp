/*
 * Checks that a finding component keeps sending its NavMeshAgent to wherever its target object
 * stands, and that it stays put when the agent or the target is missing. The tests share a world
 * with a floor and a quarry, place chasers in it and step it in fixed frames of 0.02 s. The
 * component fetches its agent on the first frame, so a frame has to run before the agent is read.
 * The last test builds the same pair from scene text.
 */
#include "game/objectives/finding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/packages/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

using namespace rr;

namespace {

class FindingTest : public ::testing::Test {
protected:
    World world;
    PhysicsSystem& physics = installPhysics(world);
    Object* quarry = nullptr;

    void SetUp() override {
        Object* yard = world.createObject("Yard");
        // Half a unit down, the one-unit-thick floor has its top at y = 0. It reaches 40 units
        // each way, which holds all the places used below.
        yard->transform().setPosition({0, -0.5f, 0});
        yard->addComponent<BoxCollider>()->setSize({80, 1, 80});
        quarry = world.createObject("Quarry");
        quarry->transform().setPosition({20, 0, 0});
    }
    finding* chaser(Vec3 at, bool withAgent = true) {
        Object* o = world.createObject("Chaser");
        o->transform().setPosition(at);
        if (withAgent) o->addComponent<NavMeshAgent>()->speed = 4;
        auto* f = o->addComponent<finding>();
        f->target = quarry;
        return f;
    }
    void seconds(float s) {
        // Rounds because a quotient such as 12 / 0.02f may fall just under 600, and a plain cast
        // would then drop a frame.
        for (int i = 0; i < int(std::lround(s / 0.02f)); ++i) world.frame(0.02f);
    }
    static float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(FindingTest, TheChaserFollowsItsTargetWhereverItMoves) {
    finding* f = chaser({-20, 0, 0});
    seconds(0.02f);
    ASSERT_TRUE(f->agent);  // fetched on the first frame
    EXPECT_EQ(f->agent.get(), f->object().getComponent<NavMeshAgent>());
    // The 40 units take 10 s at speed 4; the other two seconds leave room for speeding up and
    // braking.
    seconds(12);
    EXPECT_LT(flat(f->transform().position(), quarry->transform().position()), 0.1f);
    // The quarry runs off: the destination follows it the next frame.
    quarry->transform().setPosition({0, 0, 30});
    seconds(0.02f);
    EXPECT_LT(flat(f->agent->destination(), {0, 0, 30}), 0.01f);
    // From (20, 0) to (0, 30) is about 36 units, or 9 s at speed 4.
    seconds(10);
    EXPECT_LT(flat(f->transform().position(), {0, 0, 30}), 0.1f);
}

TEST_F(FindingTest, WithoutAnAgentOrATargetNothingMovesAndNothingBreaks) {
    finding* noAgent = chaser({-20, 0, 0}, false);
    finding* noTarget = chaser({-20, 0, 10});
    noTarget->target = nullptr;
    seconds(1);
    EXPECT_FALSE(noAgent->agent);
    EXPECT_EQ(noAgent->transform().position().x, -20);
    EXPECT_EQ(noTarget->transform().position().x, -20);
    world.destroy(quarry);
    finding* lost = chaser({-20, 0, 20});
    seconds(1);
    EXPECT_EQ(lost->transform().position().x, -20);
}

// As the scene data writes it: a police car that chases the truck on the truck's mesh.
TEST_F(FindingTest, ReadFromSceneDataWithItsAgent) {
    auto result = SceneLoader::loadText(world, R"({"scene": 2, "objects": [
        {"name": "Runaway", "position": [20, 0, 10]},
        {"name": "Police Car", "position": [-20, 0, 10], "components": [
            {"type": "NavMeshAgent", "agentType": "Truck", "speed": 8, "stoppingDistance": 6},
            {"type": "finding", "target": {"ref": "Runaway"}}]}]})",
                                        "chase.json");
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].text());
    Object* car = world.find("Police Car");
    ASSERT_NE(car, nullptr);
    auto* f = car->getComponent<finding>();
    EXPECT_EQ(f->target.get(), world.find("Runaway"));
    // The car has 40 - 6 = 34 units to cover before its stopping distance, a little over 4 s at
    // speed 8.
    seconds(8);
    auto* agent = car->getComponent<NavMeshAgent>();
    EXPECT_EQ(agent->agentType, "Truck");
    EXPECT_NEAR(flat(car->transform().position(), {20, 0, 10}), 6, 0.2f);
}

}  // namespace
