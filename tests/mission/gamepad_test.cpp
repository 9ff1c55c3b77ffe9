// A game controller in the real mission world, through the platform's virtual pad: the triggers
// and stick drive the truck, Start pauses the mission and the focus presses a dialog's button.
#include <gtest/gtest.h>

#include "mission_test_support.h"
#include "platform/gamepad/gamepads.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_settings.h"

namespace missiontest {
namespace {

using Pad = rr::Gamepads;

class GamepadTest : public MissionTest {
protected:
    std::unique_ptr<Pad> pads;

    void SetUp() override {
        MissionTest::SetUp();
        pads = std::make_unique<Pad>();
        if (!pads->available() || !pads->attachVirtualPad()) GTEST_SKIP() << "no game controller subsystem here";
        gm().i_CurrentLevel = 4;
        gm().i_GameMode = 1;
        loadMissionScene();
        frame();
        world().input().tap("OkBtn");
        play(1);
    }
    void TearDown() override {
        pads.reset();
        rr::vehicle::setUseSteeringWheel(true);
        MissionTest::TearDown();
    }
    // Frames with the pad read before each, as the window's loop does.
    void play(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds / kStep + 0.5f); ++k) {
            pads->poll(world());
            frame();
        }
    }
    void tapButton(Pad::PadButton b) {
        pads->setVirtualButton(b, true);
        play(0.1f);
        pads->setVirtualButton(b, false);
        play(0.1f);
    }
};

TEST_F(GamepadTest, TheTriggersAndTheStickDriveTheTruck) {
    EXPECT_EQ(pads->connected(), 1);
    rr::VehicleController* truck = rr::vehicle::playerVehicle(world());
    ASSERT_NE(truck, nullptr);
    pads->setVirtualAxis(Pad::Axis::RightTrigger, 1);
    play(3);
    EXPECT_GT(truck->currentSpeed(), 10);
    pads->setVirtualAxis(Pad::Axis::LeftX, 1);
    play(0.5f);
    EXPECT_GT(truck->steer, 0.5f);  // mission 4 steers with the buttons: the stick holds "right"
    pads->setVirtualAxis(Pad::Axis::LeftX, 0);
    pads->setVirtualAxis(Pad::Axis::RightTrigger, 0);
    play(1);
    EXPECT_EQ(truck->steer, 0);

    rr::vehicle::setUseSteeringWheel(true);  // with the wheel shown, the stick turns the wheel
    pads->setVirtualAxis(Pad::Axis::LeftX, -1);
    play(0.2f);
    EXPECT_LT(truck->steer, -0.9f);
}

TEST_F(GamepadTest, StartPausesAndTheFocusPressesResume) {
    tapButton(Pad::PadButton::Start);
    play(2);
    ASSERT_EQ(countEvents("dialog arrived", "PauseDialog"), 1);
    EXPECT_TRUE(gm().pause);
    tapButton(Pad::PadButton::Up);  // the first press takes the focus to the most central button
    ASSERT_NE(pads->mapper().focus(), nullptr);
    EXPECT_EQ(pads->mapper().focus()->object().name(), "PauseMenuBtn");
    tapButton(Pad::PadButton::Up);
    EXPECT_EQ(pads->mapper().focus()->object().name(), "ResumeBtn");
    tapButton(Pad::PadButton::RightShoulder);
    EXPECT_EQ(pads->mapper().focus()->object().name(), "PauseMenuBtn");
    tapButton(Pad::PadButton::LeftShoulder);
    EXPECT_EQ(pads->mapper().focus()->object().name(), "ResumeBtn");
    tapButton(Pad::PadButton::A);
    play(1);
    EXPECT_FALSE(gm().pause);
}

}  // namespace
}  // namespace missiontest
