#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/packages/navigation/nav_mesh.h"
#include "platform/packages/navigation/nav_mesh_agent.h"
#include "platform/packages/navigation/nav_obstacle.h"
#include "platform/physics/physics.h"

using namespace rr;

namespace {

// A 60 x 60 m yard with its top at y 0 and a wall across its middle along x from -20 to 20,
// leaving 10 m at each end to go round.
class NavigationTest : public ::testing::Test {
protected:
    World world;
    PhysicsSystem& physics = installPhysics(world);

    void SetUp() override {
        box("Yard", {0, -0.5f, 0}, {60, 1, 60});
        box("Wall", {0, 1.5f, 0}, {40, 3, 2});
    }
    Object* box(const std::string& name, Vec3 at, Vec3 size, float yaw = 0) {
        Object* o = world.createObject(name);
        o->transform().setPosition(at);
        o->transform().setRotation(Quat::euler(0, yaw, 0));
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }
    const NavMesh& walkers() { return Navigation::of(world).mesh(NavAgentKind::walker()); }
    static float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    void seconds(float s) {
        for (int i = 0; i < int(std::lround(s / 0.02f)); ++i) world.frame(0.02f);
    }
};

TEST_F(NavigationTest, APathGoesRoundTheWallOverTheYardsTop) {
    const NavMesh& mesh = walkers();
    ASSERT_FALSE(mesh.empty());
    NavPath path = mesh.findPath({0, 0, -10}, {0, 0, 10});
    EXPECT_GT(mesh.stats().polygons, 0);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_TRUE(path.complete);
    EXPECT_NEAR(flat(path.corners.front(), {0, 0, -10}), 0, 0.5f);
    EXPECT_NEAR(flat(path.corners.back(), {0, 0, 10}), 0, 0.5f);
    // Round one end of the wall, keeping the walker's radius from it: about 2 x hypot(20, 10).
    EXPECT_GT(path.length(), 40);
    EXPECT_LT(path.length(), 50);
    for (Vec3 c : path.corners) {
        EXPECT_NEAR(c.y, 0, 0.3f);
        bool besideWall = std::fabs(c.x) < 20 + 0.3f && std::fabs(c.z) < 1 + 0.3f;
        EXPECT_FALSE(besideWall) << c.x << ", " << c.z;
    }
}

TEST_F(NavigationTest, TriggersAndBodiesAreNotGroundAndAnOpenWayIsStraight) {
    box("Trigger Wall", {0, 1.5f, 20}, {60, 3, 1})->getComponent<BoxCollider>()->setTrigger(true);
    Object* crate = box("Crate Wall", {0, 1.5f, 25}, {60, 3, 1});
    crate->addComponent<Rigidbody>()->setKinematic(true);
    box("Switched Off Wall", {0, 1.5f, 15}, {60, 3, 1})->setActive(false);
    NavPath path = walkers().findPath({0, 0, 10}, {0, 0, 28});
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_TRUE(path.complete);
    EXPECT_NEAR(path.length(), 18, 0.5f);
}

TEST_F(NavigationTest, ATruckKeepsOutOfAGapThatAWalkerTakes) {
    // A second wall across the whole yard at z 20 with a 2 m gap in its middle.
    box("West Wall", {-15.5f, 1.5f, 20}, {29, 3, 1});
    box("East Wall", {15.5f, 1.5f, 20}, {29, 3, 1});
    Vec3 from{0, 0, 15}, to{0, 0, 25};
    NavPath walker = walkers().findPath(from, to);
    EXPECT_TRUE(walker.complete);
    EXPECT_NEAR(walker.length(), 10, 0.5f);
    NavPath truck = Navigation::of(world).mesh(NavAgentKind::truck()).findPath(from, to);
    EXPECT_FALSE(truck.complete);  // no way through for a truck; it gets as near as it can
    if (!truck.corners.empty()) {
        EXPECT_LT(truck.corners.back().z, 20);
    }
}

TEST_F(NavigationTest, GoalsOffTheMeshOrOutOfReach) {
    // A block standing apart, 3 m high: its top is ground that nothing connects to.
    box("Island", {0, 0.5f, 45}, {8, 4, 8});
    NavPath toIsland = walkers().findPath({0, 0, 10}, {0, 2.5f, 45});
    ASSERT_FALSE(toIsland.corners.empty());
    EXPECT_FALSE(toIsland.complete);
    EXPECT_GT(toIsland.corners.back().z, 25) << toIsland.corners.back().x;  // at the yard's edge towards it
    EXPECT_TRUE(walkers().findPath({0, 0, 10}, {0, 0, 200}).corners.empty());   // far off the mesh
    EXPECT_TRUE(walkers().findPath({0, 50, 10}, {0, 0, 20}).corners.empty());   // start high above
    EXPECT_FALSE(walkers().closestPoint({0, 0, 200}).has_value());
    ASSERT_TRUE(walkers().closestPoint({0, 1, 10}).has_value());
    EXPECT_NEAR(walkers().closestPoint({0, 1, 10})->y, 0, 0.3f);
}

TEST_F(NavigationTest, TheMeshIsBuiltOnceAndAgainAfterARebuildOrASceneUnload) {
    const NavMesh* first = &walkers();
    box("Late Wall", {0, 1.5f, 20}, {60, 3, 1});
    EXPECT_EQ(&walkers(), first);
    EXPECT_TRUE(walkers().findPath({0, 0, 15}, {0, 0, 25}).complete);  // the old ground still
    Navigation::of(world).rebuild();
    EXPECT_FALSE(walkers().findPath({0, 0, 15}, {0, 0, 25}).complete);
    world.unloadSceneObjects();
    EXPECT_TRUE(walkers().empty());
}

TEST_F(NavigationTest, TilesAreBuiltWhereQueriesReachAndTheRestWhenAWayNeedsThem) {
    // A road 1.5 km long east of the yard, from x 50 to 1550.
    box("Road", {800, -0.5f, 0}, {1500, 1, 20});
    const NavMesh& mesh = walkers();
    ASSERT_TRUE(mesh.findPath({60, 0, 0}, {160, 0, 0}).complete);
    int nearTiles = mesh.stats().tiles;
    EXPECT_LT(nearTiles, 12);
    NavPath far = mesh.findPath({1400, 0, 0}, {1500, 0, 0});
    EXPECT_TRUE(far.complete);
    EXPECT_LT(mesh.stats().tiles, 2 * nearTiles + 2);  // still not the road between
    NavPath whole = mesh.findPath({60, 0, 0}, {1500, 0, 0});
    EXPECT_TRUE(whole.complete);
    EXPECT_NEAR(whole.length(), 1440, 2);
    mesh.buildAll();
    EXPECT_GT(mesh.stats().buildSeconds, 0);
}

TEST(NavigationEmptyTest, AWorldWithoutGroundHasAnEmptyMeshAndNoPaths) {
    World world;
    const NavMesh& mesh = Navigation::of(world).mesh(NavAgentKind::walker());
    EXPECT_TRUE(mesh.empty());
    EXPECT_TRUE(mesh.findPath({0, 0, 0}, {1, 0, 1}).corners.empty());
}

// ---- the agent ----

TEST_F(NavigationTest, AnAgentWalksRoundTheWallAndStopsAtItsStoppingDistance) {
    Object* walker = world.createObject("Walker");
    walker->transform().setPosition({0, 0, -10});
    auto* agent = walker->addComponent<NavMeshAgent>();
    agent->speed = 5;
    agent->stoppingDistance = 1;
    ASSERT_TRUE(agent->setDestination({0, 0, 10}));
    float before = agent->remainingDistance();
    EXPECT_GT(before, 40);
    seconds(2);
    EXPECT_NEAR(agent->remainingDistance(), before - 10, 0.5f);
    EXPECT_NEAR(agent->velocity().length(), 5, 0.1f);
    // It faces the way it walks.
    EXPECT_GT(dot(walker->transform().forward(), agent->velocity().normalized()), 0.9f);
    seconds(10);
    EXPECT_NEAR(agent->remainingDistance(), 1, 0.05f);
    EXPECT_NEAR(flat(walker->transform().position(), {0, 0, 10}), 1, 0.1f);
    EXPECT_NEAR(walker->transform().position().y, 0, 0.3f);
    EXPECT_EQ(agent->velocity().length(), 0);
}

// Far from the origin the last step, in floats, can leave the agent a hair short of its stopping
// distance: it counts as there, and stands instead of stepping by nothing every frame.
TEST_F(NavigationTest, AnAgentFarFromTheOriginStandsOnceThere) {
    box("Far Yard", {-340, 2.95f, 480}, {20, 1, 20});
    Object* dog = world.createObject("Dog");
    dog->transform().setPosition({-338.95f, 3.45f, 482.25f});
    auto* agent = dog->addComponent<NavMeshAgent>();
    agent->speed = 3.2f;
    agent->angularSpeed = 360;
    agent->stoppingDistance = 2.5f;
    ASSERT_TRUE(agent->setDestination({-340.95f, 3.45f, 480.25f}));
    for (int i = 0; i < 120; ++i) world.frame(1.f / 60);
    const Vec3 there = dog->transform().position();
    EXPECT_NEAR(agent->remainingDistance(), 2.5f, 2e-3f);
    for (int i = 0; i < 60; ++i) {
        world.frame(1.f / 60);
        EXPECT_EQ(agent->velocity(), Vec3{});
    }
    EXPECT_EQ(dog->transform().position(), there);
}

TEST_F(NavigationTest, AStoppedAgentHoldsAndADestinationOffTheMeshLeavesItStanding) {
    Object* walker = world.createObject("Walker");
    walker->transform().setPosition({-25, 0, -25});
    auto* agent = walker->addComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->setDestination({0, 0, 500}));
    seconds(1);
    EXPECT_EQ(walker->transform().position().x, -25);
    ASSERT_TRUE(agent->setDestination({-25, 0, -15}));
    agent->isStopped = true;
    seconds(1);
    EXPECT_EQ(walker->transform().position().z, -25);
    agent->isStopped = false;
    seconds(1);
    EXPECT_NEAR(walker->transform().position().z, -25 + agent->speed, 0.2f);
}

}  // namespace

namespace {

TEST_F(NavigationTest, AnEndOffTheMeshBuildsNoMoreThanTheGroundRoundIt) {
    box("Road", {800, -0.5f, 0}, {1500, 1, 20});
    const NavMesh& mesh = walkers();
    EXPECT_TRUE(mesh.findPath({0, 0, -20}, {0, 30, -20}).corners.empty());  // the goal up in the air
    EXPECT_LT(mesh.stats().tiles, 6);
}

}  // namespace

namespace {

// A hazard volume (a trigger a player keeps clear of) across the straight way: the route goes
// round it, with the agent's radius to spare, though nothing solid stands there.
TEST_F(NavigationTest, AMarkedHazardIsLeftOutOfTheMeshAndRoutesGoRoundIt) {
    Object* hazard = box("Verge", {-20, 2, 15}, {20, 4, 6});
    hazard->getComponent<BoxCollider>()->setTrigger(true);
    NavPath unmarked = walkers().findPath({-20, 0, 5}, {-20, 0, 25});
    EXPECT_LT(unmarked.length(), 21);  // a trigger alone is no obstacle
    hazard->addComponent<NavObstacle>();
    Navigation::of(world).rebuild();
    NavPath path = walkers().findPath({-20, 0, 5}, {-20, 0, 25});
    ASSERT_TRUE(path.complete);
    EXPECT_GT(path.length(), 28);  // round one end of the 20 m verge
    for (size_t i = 1; i < path.corners.size(); ++i) {
        for (float t = 0; t <= 1; t += 0.05f) {
            Vec3 p = lerp(path.corners[i - 1], path.corners[i], t);
            bool onHazard = std::fabs(p.x + 20) < 10 && std::fabs(p.z - 15) < 3;
            EXPECT_FALSE(onHazard) << p.x << ", " << p.z;
        }
    }
}

}  // namespace
