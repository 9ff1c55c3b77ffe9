// Driving in the real scene 2: each mission's vehicles come to rest on the ground where the set-up
// puts them, the on-screen controls drive the player's vehicle (and stop reaching it while the game
// is paused), the follow camera keeps behind it, the driving canvas never covers a 2D button, and
// the linter's vehicle rules find the faults they are for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mission_test_support.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_lint.h"
#include "platform/ui/toolkit2d.h"
#include "platform/ui/ui_system.h"

namespace missiontest {
namespace {

using rr::Object;
using rr::Vec3;
using rr::VehicleController;

class DriveScene : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        rr::vehicle::setUseSteeringWheel(true);  // shared by the whole run; some missions switch it off
    }
    void TearDown() override {
        rr::vehicle::setUseSteeringWheel(true);
        MissionTest::TearDown();
    }

    void startScene(int level) {
        gm().i_CurrentLevel = level;
        gm().i_GameMode = 1;
        loadMissionScene();
        frame();  // the controller's first frame: the mission's set-up
    }
    VehicleController* player() { return rr::vehicle::playerVehicle(world()); }
    rr::VehicleCanvas& canvas() { return *named("VehicleCanvas").getComponent<rr::VehicleCanvas>(); }
    // Height of the solid ground straight below the point (its own object left out).
    float groundBelow(Vec3 at, const Object* self) {
        for (const rr::RaycastHit& hit :
             rr::PhysicsSystem::of(world())->raycastAll(at + Vec3{0, 1, 0}, {0, -1, 0}, 5, rr::kAllLayers, self))
            if (!hit.collider->isTrigger()) return hit.point.y;
        ADD_FAILURE() << "no ground below " << at.x << ", " << at.y << ", " << at.z;
        return NAN;
    }
};

// What each mission's set-up switches on and where it ends up: road vehicles rest on their four
// wheels at the height they were put at (less the springs' give), the rest stand on the ground.
TEST_F(DriveScene, EveryMissionsVehiclesComeToRestOnTheGround) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("mission " + std::to_string(level));
        startScene(level);
        struct Placed {
            Object* car;
            Vec3 at;
        };
        std::vector<Placed> placed;
        for (const auto& ref : controller().cars)
            if (ref && ref->activeInHierarchy()) placed.push_back({ref.get(), ref->transform().position()});
        ASSERT_FALSE(placed.empty());
        run(3);
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.car->name());
            Vec3 now = p.car->transform().position();
            if (auto* vc = p.car->getComponent<VehicleController>()) {
                EXPECT_EQ(vc->wheelsOnGround(), 4);
                EXPECT_LT(vc->currentSpeed(), 0.5f);
                EXPECT_LT(now.y, p.at.y + 0.02f) << "dropped onto the ground, or pushed up";
                EXPECT_GT(now.y, p.at.y - 0.3f) << "sank or fell";
                EXPECT_NEAR(std::hypot(now.x - p.at.x, now.z - p.at.z), 0, 0.1f);
                EXPECT_GT(p.car->transform().up().y, 0.99f);
            } else {
                EXPECT_NEAR(groundBelow(now, p.car), now.y, 0.05f);
            }
        }
        if (level == 7) {
            // The crane's model stands upright only at the rotation the mission gives it.
            Object* crane = controller().cars[4].get();
            EXPECT_NEAR(crane->transform().position().y, 92, 1e-3f);
            Object* jib = crane->findDescendant("Jib");
            ASSERT_NE(jib, nullptr);
            EXPECT_GT(jib->transform().position().y, 92 + 15);
        }
    }
}

struct DriveCase {
    int level;
    const char* vehicle;
};

class Driving : public DriveScene, public ::testing::WithParamInterface<DriveCase> {};

// Holding the gas pedal drives the mission's vehicle forward and speeds it up; with the game
// paused it stands still however long the pedal is held, and drives on once resumed.
TEST_P(Driving, TheGasPedalDrivesThePlayersVehicleAndPauseStopsIt) {
    const DriveCase c = GetParam();
    startScene(c.level);
    world().input().tap("OkBtn");
    run(1);  // settled on its springs
    VehicleController* car = player();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->object().name(), c.vehicle);
    const Vec3 start = car->transform().position();
    const Vec3 ahead = car->transform().forward();
    EXPECT_LT(car->currentSpeed(), 0.5f);

    world().input().pressButton("GasPedal");
    run(2);
    EXPECT_TRUE(canvas().controls().gas);
    EXPECT_EQ(canvas().fedVehicle(), car);
    Vec3 moved = car->transform().position() - start;
    EXPECT_GT(rr::dot(moved, ahead), 2.f) << "forward along its heading";
    EXPECT_LT(std::fabs(rr::dot(moved, car->transform().right())), 0.5f) << "and straight on";
    EXPECT_GT(car->currentSpeed(), 5.f);
    EXPECT_GT(car->forwardSpeed(), 5.f);
    EXPECT_EQ(car->wheelsOnGround(), 4);

    // The follow camera is behind and above the car, looking its way.
    auto* follow = named("VehicleMainCamera").getComponent<rr::VehicleCamera>();
    EXPECT_EQ(follow->followed(), &car->object());
    Vec3 fromCar = follow->transform().position() - car->transform().position();
    EXPECT_LT(rr::dot(fromCar, ahead), -5.f);
    EXPECT_GT(fromCar.y, 2.f);
    EXPECT_GT(rr::dot(follow->transform().forward(), ahead), 0.5f);

    world().input().tap("PauseBtn");
    ASSERT_GT(runUntil("dialog arrived", "PauseDialog", 1), 0);
    ASSERT_EQ(clockSpeed(), 0);
    const Vec3 paused = car->transform().position();
    const Vec3 cameraPaused = follow->transform().position();
    run(1);
    EXPECT_EQ(car->transform().position(), paused) << "nothing moves with the clock stopped";
    EXPECT_EQ(follow->transform().position(), cameraPaused);

    world().input().tap("ResumeBtn");
    run(0.5f);
    ASSERT_EQ(clockSpeed(), 1);
    EXPECT_GT(rr::dot(car->transform().position() - paused, ahead), 1.f) << "the held pedal drives on";

    world().input().releaseButton("GasPedal");
    world().input().pressButton("BrakePedal");
    float before = car->currentSpeed();
    run(0.5f);
    EXPECT_TRUE(canvas().controls().brake);
    EXPECT_LT(car->currentSpeed(), before - 2.f);
}

INSTANTIATE_TEST_SUITE_P(RoadMissions, Driving,
                         ::testing::Values(DriveCase{4, "Model_Truck"}, DriveCase{10, "Model_Truck"},
                                           DriveCase{8, "Model_Truck"}, DriveCase{5, "Forklift"}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

// Each control of the canvas reaches the vehicle: the buttons by name, the wheel by its value.
TEST_F(DriveScene, EachDrivingControlIsWiredToTheVehicle) {
    startScene(4);
    world().input().tap("OkBtn");
    run(1);
    VehicleController* car = player();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(rr::vehicle::useSteeringWheel()) << "mission 4 steers with the buttons";

    struct Case {
        const char* button;
        bool rr::DrivingControls::*flag;
        float steerSign;
    };
    const Case cases[] = {{"LeftBtn", &rr::DrivingControls::left, -1},
                          {"RightBtn", &rr::DrivingControls::right, 1},
                          {"HandbrakeBtn", &rr::DrivingControls::handbrake, 0},
                          {"BrakePedal", &rr::DrivingControls::brake, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        world().input().pressButton(k.button);
        run(0.5f);
        EXPECT_TRUE(canvas().controls().*k.flag);
        if (k.steerSign != 0) {
            EXPECT_GT(car->steer * k.steerSign, 0.5f);
        }
        if (k.flag == &rr::DrivingControls::handbrake) {
            EXPECT_TRUE(car->handbrake);
        }
        world().input().releaseButton(k.button);
        run(1);
        EXPECT_FALSE(canvas().controls().*k.flag);
        EXPECT_EQ(car->steer, 0) << "the wheels come back to straight";
    }

    // With the steering wheel in use, its value steers, and it springs back when let go.
    rr::vehicle::setUseSteeringWheel(true);
    run(0.05f);  // the canvas shows the wheel in place of the buttons before the next frame's input
    world().input().push({.kind = rr::InputEvent::Kind::SetSlider, .name = "SteeringWheel", .value = 1});
    run(0.1f);
    EXPECT_FLOAT_EQ(car->steer, 1);
    world().input().pressButton("SteeringWheel");
    world().input().releaseButton("SteeringWheel");
    run(0.1f);
    EXPECT_FLOAT_EQ(car->steer, 0);
}

// The train missions give the road controls nothing to drive: the locomotive stands on its rail
// bed where the set-up put it, and holding the gas pedal moves nothing.
TEST_F(DriveScene, InTheTrainMissionThePedalsMoveNothing) {
    startScene(1);
    world().input().tap("OkBtn");
    run(1);
    Object* locomotive = controller().cars[0].get();
    ASSERT_TRUE(locomotive->activeInHierarchy());
    Vec3 at = locomotive->transform().position();
    EXPECT_NEAR(at.x, 397, 1e-3f);
    EXPECT_NEAR(at.y, 12.63405f, 1e-3f);
    EXPECT_NEAR(at.z, 47.96f, 1e-3f);
    EXPECT_NEAR(groundBelow(at, locomotive), at.y, 0.01f);
    EXPECT_EQ(player(), nullptr);

    world().input().pressButton("GasPedal");
    world().input().keyDown("up");
    run(2);
    EXPECT_EQ(canvas().fedVehicle(), nullptr);
    EXPECT_EQ(locomotive->transform().position(), at);
}

// Canvases draw and take presses over the 2D toolkit, so no driving control may lie over a 2D
// button that is on the screen: the briefing's OK, the pause and reset buttons, each mission's
// control sets and the pause dialog's buttons.
TEST_F(DriveScene, TheDrivingControlsNeverCoverAButton) {
    auto* ui = world().service<rr::UiSystem>();
    Object* drivingCanvas = nullptr;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int seen = 0;
        std::vector<Object*> todo(world().roots().begin(), world().roots().end());
        while (!todo.empty()) {
            Object* o = todo.back();
            todo.pop_back();
            for (Object* child : o->children()) todo.push_back(child);
            if (!o->activeInHierarchy() || !o->getComponent<rr::Button>()) continue;
            auto rect = ui->screenRectOf(*o);
            if (!rect || rect->width < 1 || rect->height < 1) continue;
            rr::Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
            if (centre.x < 0 || centre.x > 1280 || centre.y < 0 || centre.y > 720) continue;
            ++seen;
            rr::UiControl* top = ui->buttonAt(centre);
            for (const Object* p = top ? &top->object() : nullptr; p; p = p->parent())
                EXPECT_NE(p, drivingCanvas) << "\"" << top->object().name() << "\" covers \"" << o->name() << "\"";
        }
        EXPECT_GT(seen, 0);
    };
    for (int level : {1, 3, 4, 5, 7}) {
        SCOPED_TRACE("mission " + std::to_string(level));
        startScene(level);
        drivingCanvas = &named("VehicleCanvas");
        check("briefing");
        world().input().tap("OkBtn");
        run(0.2f);
        check("countdown");
        world().input().tap("PauseBtn");
        ASSERT_GE(runUntil("dialog arrived", "PauseDialog", 1), 0);
        check("paused");
    }
}

// The vehicle and canvas rules of the linter, each on one fault put into the real scene file.
TEST_F(DriveScene, TheVehicleRulesFindWhatWouldLeaveACarUndrivable) {
    std::ifstream file(std::filesystem::path(RR_CONTENT_DIR) / "scenes" / "scene2.json");
    const std::string scene((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t truck = scene.find("\"name\": \"Model_Truck\"");
    ASSERT_NE(truck, std::string::npos);
    struct Case {
        const char* what;
        bool inTruck;      // the text is looked for after the truck's name, else anywhere
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"put above its pad", true, "\"position\": [69.75, 1.6, 75.4]", "\"position\": [69.75, 2.6, 75.4]",
         "(\"Model_Truck\") wheel 0 stands 1"},
        {"body down over the wheels", true, "\"size\": [2.1, 3.2, 9]", "\"size\": [2.1, 5, 9]", "covers"},
        {"frozen", true, "\"isKinematic\": false", "\"isKinematic\": true", "kinematic body"},
        {"another car's wheel", true, "{\"ref\": \"Vehicles/Model_Truck/WheelFL\"}",
         "{\"ref\": \"Vehicles/Forklift/WheelFL\"}", "(\"WheelFL\") is not below the vehicle"},
        {"no gas pedal", false, "\"gasPedal\": {\"ref\": \"VehicleCanvas/GasPedal\"},", "",
         "VehicleCanvas.gasPedal is not set"},
        {"gas pedal over the brake", false, "\"anchoredPosition\": [-72, 160]", "\"anchoredPosition\": [-150, 160]",
         "(\"BrakePedal\") overlaps \"GasPedal\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json = scene;
        size_t at = json.find(c.from, c.inTruck ? truck : 0);
        ASSERT_NE(at, std::string::npos);
        json.replace(at, std::string(c.from).size(), c.to);
        auto report = rr::SceneLint::global().lintText(2, json, "scene2.json");
        EXPECT_FALSE(report.ok());
        EXPECT_NE(report.text().find(c.expected), std::string::npos) << report.text();
    }
}

}  // namespace
}  // namespace missiontest
