#pragma once
// One window for the render tests, on the machine's display or on an Xvfb of our own when there
// is none (started on first use, stopped after the last test). Tests skip with the reason when
// neither is possible.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/virtual_display.h"
#include "platform/render/window.h"

namespace render_test {

class RenderEnvironment : public ::testing::Environment {
public:
    static RenderEnvironment& get();

    // The shared window (1280x720, on screen so that window events work), or null with the reason.
    rr::render::Window* window(std::string* why);
    // A second window of its own (off-screen when asked), for tests that close or resize it.
    std::unique_ptr<rr::render::Window> openWindow(bool offscreen, std::string* why);

    void TearDown() override {
        window_.reset();
        display_.reset();
    }

private:
    bool ensureDisplay(std::string* why);
    std::unique_ptr<rr::render::VirtualDisplay> display_;
    std::unique_ptr<rr::render::Window> window_;
    bool tried_ = false;
    std::string failure_;
};

inline RenderEnvironment& RenderEnvironment::get() {
    static RenderEnvironment* env = static_cast<RenderEnvironment*>(::testing::AddGlobalTestEnvironment(new RenderEnvironment));
    return *env;
}

inline bool RenderEnvironment::ensureDisplay(std::string* why) {
    const char* d = std::getenv("DISPLAY");
    if ((d && *d) || display_) return true;
    std::string error;
    display_ = rr::render::VirtualDisplay::start(1280, 720, &error);
    if (!display_) {
        *why = "no display and no virtual one: " + error;
        return false;
    }
    setenv("DISPLAY", display_->name().c_str(), 1);
    return true;
}

inline rr::render::Window* RenderEnvironment::window(std::string* why) {
    if (!tried_) {
        tried_ = true;
        if (ensureDisplay(&failure_)) {
            rr::render::WindowOptions options;
            options.vsync = false;
            options.contentDir = RR_TEST_SOURCE_DIR "/graphics";
            window_ = rr::render::Window::open(options, &failure_);
        }
    }
    if (!window_) *why = failure_;
    return window_.get();
}

inline std::unique_ptr<rr::render::Window> RenderEnvironment::openWindow(bool offscreen, std::string* why) {
    if (!ensureDisplay(why)) return nullptr;
    rr::render::WindowOptions options;
    options.offscreen = offscreen;
    options.vsync = false;
    return rr::render::Window::open(options, why);
}

}  // namespace render_test
