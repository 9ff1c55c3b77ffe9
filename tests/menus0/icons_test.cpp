// The spinning loading icon and the pulsing icon.
#include <gtest/gtest.h>

#include "game/menus/loadingrota.h"
#include "game/menus/timescale.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

constexpr float kStep = 0.05f;

void runFor(rr::World& world, float seconds) {
    // Adding 0.5 rounds to the nearest whole number of frames: 0.9 s over 0.05 s may come out just
    // under 18 in float, and the cast alone would cut that to 17.
    for (int n = static_cast<int>(seconds / kStep + 0.5f); n > 0; --n) world.frame(kStep);
}

TEST(LoadingIcon, TurnsAtAHundredDegreesASecondForever) {
    rr::World world;
    rr::Object* icon = world.createObject("LoadingIcon");
    icon->addComponent<rr::game::loadingrota>();
    world.frame(kStep);  // first frame: the spin starts
    runFor(world, 0.9f);
    // 0.9 s at 100 degrees a second is 90 degrees, and turning clockwise lowers z, so it reads
    // 270.
    EXPECT_NEAR(icon->transform().localEulerAngles().z, 360.f - 90.f, 0.5f) << "clockwise";
    // 10.8 s makes 1080 degrees, three whole turns, so the angle has to read 270 again.
    runFor(world, 10.8f);
    EXPECT_NEAR(icon->transform().localEulerAngles().z, 360.f - 90.f, 0.5f) << "the same place a cycle later";
    EXPECT_TRUE(world.tweens().isTweening(*icon));
    EXPECT_EQ(world.clock().timeScale(), 1.f);
}

TEST(PulsingIcon, GrowsToTwoPointNineAndBackWithoutTouchingTheClock) {
    rr::World world;
    rr::Object* icon = world.createObject("Pulse");
    icon->addComponent<rr::game::timescale>();
    world.frame(kStep);
    runFor(world, 1.f);
    EXPECT_NEAR(icon->transform().localScale().x, 2.9f, 1e-3f);
    EXPECT_NEAR(icon->transform().localScale().z, 2.9f, 1e-3f);
    // This second brings the scale back from 2.9 to 1. A tween still running after it shows that
    // the pulse repeats.
    runFor(world, 1.f);
    EXPECT_NEAR(icon->transform().localScale().y, 1.f, 1e-3f);
    EXPECT_TRUE(world.tweens().isTweening(*icon));
    EXPECT_EQ(world.clock().timeScale(), 1.f);
}

}  // namespace
