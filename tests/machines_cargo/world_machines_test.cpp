// The machines as placed in the real mission world: mission 5's loader buttons work the
// forklift's forks, its walker walks with the driving controls, and mission 11's truck takes the
// pedals once the unloading hands over.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/input.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

class WorldMachines : public rrtest::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        rr::vehicle::setUseSteeringWheel(true);
    }
    void start(int level) {
        gm().i_CurrentLevel = level;
        gm().i_GameMode = 1;
        ASSERT_TRUE(engine->scenes().loadNow(2));
        run(0.1f);
        world().input().tap("OkBtn");
        run(0.1f);
    }
    void run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds / 0.02f + 0.5f); ++k) world().frame(0.02f);
    }
    rr::Object& child(const char* group, const char* path) {
        rr::Object* g = world().find(group);
        rr::Object* o = g ? g->findChild(path) : nullptr;
        if (!o) throw std::runtime_error(std::string("no ") + group + "/" + path);
        return *o;
    }
};

TEST_F(WorldMachines, MissionFivesLoaderButtonsWorkTheForksAndTheWalkerWalks) {
    start(5);
    rr::Object* forks = world().find("Forks");
    ASSERT_NE(forks, nullptr);
    EXPECT_GT(world().find("LoaderControls")->transform().localScale().x, 0);  // shown at OK
    world().input().pressButton("LoaderUpBtn");
    run(1);
    EXPECT_NEAR(forks->transform().localPosition().y, 0.3f, 0.03f);
    world().input().releaseButton("LoaderUpBtn");
    run(0.5f);
    EXPECT_NEAR(forks->transform().localPosition().y, 0.3f, 0.03f);
    world().input().pressButton("LoaderDownBtn");
    run(0.2f);
    EXPECT_TRUE(gm().down);
    run(1.5f);
    EXPECT_NEAR(forks->transform().localPosition().y, 0.05f, 0.001f);

    // What "Point53" does for the walker: on at its start, the forklift off.
    rr::Object& man = child("Level5", "man");
    world().find("Forklift")->setActive(false);
    man.setActive(true);
    run(0.2f);
    rr::Vec3 from = man.transform().position();
    world().input().pressButton("GasPedal");
    run(2);
    world().input().releaseButton("GasPedal");
    rr::Vec3 to = man.transform().position();
    EXPECT_NEAR(from.z - to.z, 6, 0.5f);  // facing 180: three metres a second towards -z
    EXPECT_NEAR(to.y, 3.42f, 0.05f);      // on the yard's ground
}

TEST_F(WorldMachines, MissionElevensTruckTakesThePedalsAfterTheUnloading) {
    start(11);
    run(15);
    rr::Object& truck = child("Level2", "Truck 11");
    ASSERT_TRUE(truck.activeSelf());
    EXPECT_EQ(rr::vehicle::playerVehicle(world()), truck.getComponent<rr::VehicleController>());
    rr::Vec3 from = truck.transform().position();
    rr::Vec3 ahead = truck.transform().forward();
    world().input().pressButton("GasPedal");
    run(3);
    rr::Vec3 to = truck.transform().position();
    EXPECT_GT(rr::dot(to - from, ahead), 3);  // forwards, the way it faces
}

}  // namespace
