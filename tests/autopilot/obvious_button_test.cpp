#include "app/autopilot/obvious_button.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"
#include "tests/ui/ui_fixture.h"

namespace {

class ObviousButtonTest : public uitest::UiWorldTest {
protected:
    rr::Button* button(const std::string& name, rr::Vec2 at) {
        rr::Object* o = world.createObject(name);
        o->transform().setLocalPosition({at.x, at.y, 0});
        o->addComponent<rr::Sprite>()->size = {100, 60};
        return o->addComponent<rr::Button>();
    }
};

TEST_F(ObviousButtonTest, TheOneButtonToPressBesidesTheStandingOnes) {
    using rr::app::autopilot::obviousButton;
    EXPECT_EQ(obviousButton(world), "");
    rr::Button* ok = button("OkBtn", {0, -200});
    button("PauseBtn", {500, 300});
    EXPECT_EQ(obviousButton(world), "OkBtn");
    // A dialog parked off the screen, and one shrunk to nothing, are not there to press.
    button("ReplayBtn", {1200, 0});
    button("NextBtn", {0, 0})->object().transform().setLocalScale({0, 0, 0});
    EXPECT_EQ(obviousButton(world), "OkBtn");
    // Two to choose from: none is obvious.
    rr::Button* other = button("UnloadBtn", {-300, 0});
    EXPECT_EQ(obviousButton(world), "");
    other->setControlEnabled(false);
    EXPECT_EQ(obviousButton(world), "OkBtn");
    // Behind a full-screen fade it cannot be reached.
    rr::Object* fade = element("Fade", addCanvas(), {0, 0}, {1280, 720});
    fade->addComponent<rr::UiImage>();
    EXPECT_EQ(obviousButton(world), "");
    fade->setActive(false);
    ok->object().setActive(false);
    EXPECT_EQ(obviousButton(world), "");
}

}  // namespace
