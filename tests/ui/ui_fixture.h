#pragma once
// A world with the interface system installed, and the canvas pieces the interface tests build on.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace uitest {

class UiWorldTest : public ::testing::Test {
protected:
    rr::World world;
    rr::UiSystem& ui = rr::installUi(world);

    rr::Object* addCanvas(const std::string& name = "Canvas") {
        rr::Object* c = world.createObject(name);
        c->addComponent<rr::Canvas>();
        return c;
    }
    // A canvas element of that size, its pivot at `at` from the canvas centre.
    rr::Object* element(const std::string& name, rr::Object* parent, rr::Vec2 at, rr::Vec2 size) {
        rr::Object* o = world.createObject(name, parent);
        o->addComponent<rr::CanvasRect>()->sizeDelta = size;
        o->transform().setLocalPosition({at.x, at.y, 0});
        return o;
    }
    // One input event, then one frame.
    void send(rr::InputEvent e) {
        world.input().push(std::move(e));
        world.frame(0.02f);
    }
};

}  // namespace uitest
