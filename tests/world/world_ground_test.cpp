// The mission world's ground: every place a mission puts a vehicle has ground just under its
// wheels, nothing leaves the land over its edges, and a loaded truck takes the terrace road up and
// down at speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <memory>
#include <optional>
#include <string>

#include "app/engine_setup.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/ai_driver.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

using rr::Vec3;

class WorldGround : public rrtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::vector<rr::SceneError> errors;
        ASSERT_TRUE(engine->scenes().loadNow(2, &errors)) << (errors.empty() ? "" : errors.front().text());
        world().frame(0.02f);  // colliders in the physics world
    }
    rr::PhysicsSystem& physics() { return *rr::PhysicsSystem::of(world()); }

    // The first solid surface straight down from `from` within `reach`, left out: `self`.
    std::optional<rr::RaycastHit> down(Vec3 from, float reach, const rr::Object* self = nullptr) {
        for (const rr::RaycastHit& hit : physics().raycastAll(from, {0, -1, 0}, reach, rr::kAllLayers, self))
            if (!hit.collider->isTrigger()) return hit;
        return std::nullopt;
    }
};

struct Start {
    const char* what;
    Vec3 at;
    float heading;  // degrees, 0 along +z
    float halfLength, halfWidth;  // of the vehicle's wheelbase and track
};

// The set-up's start places and the places the missions put a vehicle or a person at.
const Start kStarts[] = {
    {"train, missions 1 and 9", {397, 12.63405f, 47.96f}, 90, 5, 0.7f},
    {"train's arrival at the filling station", {-689.83f, 12.63405f, 47.97f}, 90, 5, 0.7f},
    {"train, mission 2", {-714.5f, 12.63405f, 32.425f}, 90, 5, 0.7f},
    {"tanker truck, mission 4", {69.75f, 1.6f, 75.4f}, 180, 3.5f, 1.2f},
    {"trailer, missions 6 and 10", {-302.45f, 3.42f, 434.4f}, 90, 3.5f, 1.2f},
    {"walker, mission 5", {-340.95f, 3.45f, 480.25f}, 180, 0.2f, 0.2f},
    {"loaded truck, mission 7", {818.6f, 81.9f, 849.97f}, 0, 3.5f, 1.2f},
    {"second tanker, mission 8", {781.2f, 81.9f, 839.57f}, 180, 3.5f, 1.2f},
    {"crane on its plinth, mission 7", {801.5f, 92, 840.7f}, 0, 2, 2},
    {"quarry floor (reset place)", {-733.1417f, -56.12883f, -386.946f}, 0, 3, 3},
    {"cannon on the breakwater", {-1881, 6.37f, 474}, 0, 1.5f, 1.5f},
};

// Rays down from each wheel of a vehicle standing at the place meet the ground no more than 0.3 m
// under the tyres, and nothing stands in the way above them.
TEST_F(WorldGround, EveryStartPlaceHasGroundJustUnderTheWheels) {
    for (const Start& s : kStarts) {
        SCOPED_TRACE(s.what);
        const float yaw = s.heading * 3.14159265f / 180;
        const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
        for (float f : {-1.f, 1.f})
            for (float r : {-1.f, 1.f}) {
                Vec3 wheel = s.at + forward * (f * s.halfLength) + right * (r * s.halfWidth);
                auto hit = down(wheel + Vec3{0, 1.0f, 0}, 5);
                ASSERT_TRUE(hit.has_value()) << "no ground under " << wheel.x << ", " << wheel.z;
                EXPECT_LE(hit->point.y, s.at.y + 0.02f) << "ground above the wheels";
                EXPECT_GE(hit->point.y, s.at.y - 0.3f) << "the wheels hang in the air";
            }
    }
}

// The land ends in fences (round the world, along the coast, round the quarry) and the railway's
// embankment in slopes: a ray along the ground from inside meets a wall before the edge.
TEST_F(WorldGround, TheEdgesOfTheLandAreFenced) {
    struct Edge {
        const char* what;
        Vec3 from, direction;
        float reach;
    };
    const Edge edges[] = {
        {"the sea west of the port", {-1560, 2.6f, 300}, {-1, 0, 0}, 60},
        {"the world's south edge", {0, 2.6f, -560}, {0, 0, -1}, 60},
        {"the world's east edge", {1060, 2.6f, -100}, {1, 0, 0}, 60},
        {"the quarry's rim", {-733, 2.6f, -250}, {0, 0, -1}, 60},
        {"the breakwater's end", {-1881, 7.4f, 474}, {0, 0, -1}, 60},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.what);
        EXPECT_TRUE(physics().raycast(e.from, e.direction, e.reach, rr::kAllLayers).has_value());
    }
}

// The world's collider is a handful of merged meshes, not a box per stone.
TEST_F(WorldGround, TheStaticWorldCollidesAsFewShapes) {
    size_t meshes = 0, boxes = 0;
    for (rr::Object* root : world().roots()) {
        meshes += root->getComponentsInChildren<rr::MeshCollider>(true).size();
        boxes += root->getComponentsInChildren<rr::BoxCollider>(true).size();
    }
    EXPECT_LE(meshes, 3u);
    EXPECT_LT(boxes, 200u) << "the vehicles' and props' own boxes only";
}

}  // namespace

namespace {

using rr::Object;
using rr::VehicleController;

class WorldDriving : public WorldGround {
protected:
    void run(float seconds, const std::function<void()>& each = {}) {
        for (float t = 0; t < seconds; t += kStep) {
            world().frame(kStep);
            if (each) each();
        }
    }
    Object& object(const char* path) {
        for (Object* root : world().roots())
            if (std::string_view(path).substr(0, root->name().size()) == root->name())
                if (Object* o = root->name() == path ? root : root->findChild(std::string(path).substr(root->name().size() + 1)))
                    return *o;
        throw std::runtime_error(std::string("no object ") + path);
    }
    static constexpr float kStep = 0.05f;
};

// The loaded tanker truck drives the terrace road up from the highway to the terrace and back down
// on its own (an AI driver on the road's centre line), never slowed to a crawl by the grade and
// never off its wheels.
TEST_F(WorldDriving, ATruckClimbsAndDescendsTheTerraceRoadAtSpeed) {
    Object& route = object("Traffic/Waypoints/Terrace Road");
    std::vector<rr::Ref<Object>> up;
    for (Object* w : route.children()) up.push_back(w);
    ASSERT_GT(up.size(), 20u);
    Object& truck = object("Vehicles/Model_Truck");
    truck.setActive(true);
    auto* car = truck.getComponent<VehicleController>();
    auto* driver = truck.addComponent<rr::AiDriver>();
    driver->targetSpeed = 45;
    driver->reachDistance = 8;

    struct Leg {
        const char* what;
        std::vector<rr::Ref<Object>> waypoints;
        float heading, topY;
    };
    std::vector<rr::Ref<Object>> down(up.rbegin(), up.rend());
    for (const Leg& leg : {Leg{"up", up, 90, 81.9f}, Leg{"down", down, 180, 3.42f}}) {
        SCOPED_TRACE(leg.what);
        // set down at the road's end, facing along it, at rest
        truck.transform().setPosition(leg.waypoints.front()->transform().position() + rr::Vec3{0, 0.1f, 0});
        truck.transform().setRotation(rr::Quat::euler(0, leg.heading, 0));
        truck.getComponent<rr::Rigidbody>()->setVelocity({});
        truck.getComponent<rr::Rigidbody>()->setAngularVelocity({});
        driver->waypoints = leg.waypoints;
        driver->restart();
        float slowest = 1e9f, fastest = 0, seconds = 0;
        int airborne = 0;
        while (!driver->finished() && seconds < 150) {
            world().frame(kStep);
            seconds += kStep;
            if (seconds > 15) slowest = std::min(slowest, car->currentSpeed());
            fastest = std::max(fastest, car->currentSpeed());
            if (seconds > 1 && car->wheelsOnGround() < 2) ++airborne;
        }
        EXPECT_TRUE(driver->finished()) << "stuck at " << truck.transform().position().x << ", "
                                        << truck.transform().position().z;
        EXPECT_NEAR(truck.transform().position().y, leg.topY, 1.0f);
        EXPECT_GT(slowest, 15.f) << "km/h: the grade holds it back";
        EXPECT_LT(fastest, 70.f) << "km/h: it runs away downhill";
        EXPECT_EQ(airborne, 0);
    }
}

// Traffic drives the city's loops: each car keeps moving, on its wheels, near its lane.
TEST_F(WorldDriving, TrafficDrivesTheCityLoops) {
    std::vector<Object*> cars = world().findAllWithTag("TrafficCar");
    ASSERT_GE(cars.size(), 2u);
    std::vector<rr::Vec3> start;
    for (Object* c : cars) start.push_back(c->transform().position());
    float worstOffRoad = 0;
    run(30, [&] {
        for (Object* c : cars) {
            rr::Vec3 p = c->transform().position();
            // the loops run on the city's streets, x -620..-330 and z -330..0
            float outside = std::max({-620.f - 8 - p.x, p.x - (-330.f + 8), -330.f - 8 - p.z, p.z - 8});
            worstOffRoad = std::max(worstOffRoad, outside);
        }
    });
    EXPECT_LE(worstOffRoad, 0.f);
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i]->name());
        auto* car = cars[i]->getComponent<VehicleController>();
        EXPECT_GT(rr::distance(cars[i]->transform().position(), start[i]), 20.f);
        EXPECT_GT(car->currentSpeed(), 5.f);
        EXPECT_EQ(car->wheelsOnGround(), 4);
    }
}

}  // namespace
