/*
 * Steps the mission text display through frames and checks the label it drives: the distance text
 * and font size, the arrival text that stays, the label's place and turn, and what happens without
 * a target or camera. The fixture hangs the label under the destination that carries the target.
 * Tests move the camera, run a frame and then read the label.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/mission/MissionTextDisplay.h"
#include "mission_fixture.h"
#include "platform/graphics/text_label.h"
#include "platform/packages/navigation/nav_target.h"

namespace {

using rr::game::MissionTextDisplay;

// The labels read numbers in the player's locale: these tests run in the plain C locale.
const bool kCLocale = [] { return setenv("LC_ALL", "C", 1) == 0; }();

class MissionTextTest : public mission_test::MissionFixture {
protected:
    rr::Object* destination = world.createObject("Destination");
    rr::NavTarget* target = destination->addComponent<rr::NavTarget>();
    rr::Object* labelObject = world.createObject("Label", destination);
    rr::TextLabel* label = labelObject->addComponent<rr::TextLabel>();
    rr::Object* camera = world.createObject("PlayerCamera");
    // Uses labelObject and camera, so it must stay declared below them: members are initialised in
    // declaration order.
    MissionTextDisplay* display = [this] {
        auto* d = labelObject->addComponent<MissionTextDisplay>();
        d->playerCamera = camera;
        return d;
    }();

    void cameraAt(rr::Vec3 p) {
        camera->transform().setPosition(p);
        frames(1);
    }
};

TEST_F(MissionTextTest, DistanceInWholeMetresWithAFontGrowingWithIt) {
    ASSERT_TRUE(kCLocale);
    struct Case {
        float distance;
        std::string text;
        int fontSize;
    };
    // The sizes fit twice the square root of the distance, with 10 as the least: 36 gives 12, and
    // 1234.4 gives 70.3, so 70. The last case shows that exactly 5 is still a distance, not an
    // arrival.
    const std::vector<Case> cases = {
        {12.6f, "13m", 10}, {16, "16m", 10}, {24.9f, "25m", 10}, {36, "36m", 12},
        {100, "100m", 20},  {1234.4f, "1,234m", 70}, {5, "5m", 10},
    };
    destination->transform().setPosition({3, 0, 7});
    for (const Case& c : cases) {
        cameraAt({3, 0, 7 - c.distance});
        EXPECT_EQ(label->text, c.text) << c.distance;
        EXPECT_EQ(label->fontSize, c.fontSize) << c.distance;
    }
}

TEST_F(MissionTextTest, ArrivalTextStaysOnceThePlayerCameWithinFiveUnits) {
    cameraAt({0, 0, 40});
    EXPECT_EQ(label->text, "40m");
    EXPECT_FALSE(display->_missionAccomplished);
    cameraAt({0, 0, 4.9f});
    EXPECT_EQ(label->text, "Mission\nAccomplished");
    EXPECT_EQ(label->fontSize, 6);
    EXPECT_TRUE(display->_missionAccomplished);
    cameraAt({0, 0, 400});
    EXPECT_EQ(label->text, "Mission\nAccomplished");
    EXPECT_EQ(label->fontSize, 6);
}

TEST_F(MissionTextTest, StandsOverTheTargetAndTurnsOnlyAboutTheVerticalAxis) {
    destination->transform().setPosition({10, 0, 10});
    target->offset = {0, 1, 0};
    display->positionOffset = {0, 2, 0};
    cameraAt({10, 50, 40});  // high above and behind
    rr::Vec3 at = labelObject->transform().position();
    EXPECT_TRUE(rr::approx(at, {10, 3, 10})) << at.x << " " << at.y << " " << at.z;
    rr::Vec3 forward = labelObject->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-4) << "no tilt towards a camera above";
    EXPECT_NEAR(forward.z, 1, 1e-4) << "faces the camera";
    // Measured from the label's raised place: the root of 47² + 30² is 55.8. From the
    // destination's own position it would be 58.3.
    EXPECT_EQ(label->text, "56m");  // 47 up, 30 across

    cameraAt({-20, 3, 10});
    forward = labelObject->transform().forward();
    EXPECT_NEAR(forward.x, -1, 1e-4);
    EXPECT_EQ(label->text, "30m");
}

TEST_F(MissionTextTest, WithoutATargetOrCameraNothingMoves) {
    labelObject->setParent(nullptr);
    labelObject->transform().setPosition({1, 2, 3});
    cameraAt({0, 0, 0});
    EXPECT_TRUE(rr::approx(labelObject->transform().position(), {1, 2, 3}));
    EXPECT_EQ(label->text, "");

    labelObject->setParent(destination);
    // The frame above ran while the label had no parent, so start() is called again by hand now
    // that the target is above it.
    display->start();
    display->playerCamera = nullptr;
    // A label merely carried along by its parent would end at (6, 2, 3); landing on (5, 0, 0)
    // shows that the display placed it.
    destination->transform().setPosition({5, 0, 0});
    frames(1);
    EXPECT_TRUE(rr::approx(labelObject->transform().position(), {5, 0, 0})) << "placed, but nothing measured";
    EXPECT_EQ(label->text, "");
}

}  // namespace
