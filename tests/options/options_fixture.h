#pragma once
// The game as the program starts it (an Engine over the real content) on a data folder of its
// own, which a test can start again on the same folder.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/engine_setup.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace options_test {

constexpr float kFrame = 1.f / 60.f;

// The process-wide state the options reach, back to its start-up values.
inline void resetProcessState() {
    rr::app::resetForTesting();
    rr::vehicle::setUseSteeringWheel(true);
    rr::game::GameManager::recreateForTesting();
    rr::ads::AdService::instance().reset({});
}

class OptionsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rr-options-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        resetProcessState();
        sink = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            events.push_back(std::string(kind) + (detail.empty() ? "" : " ") + std::string(detail));
        });
        restart();
    }
    void TearDown() override {
        engine.reset();
        rr::events::removeSink(sink);
        resetProcessState();
        std::filesystem::remove_all(dir);
    }

    // The program quits and starts again on the same data folder.
    void restart() {
        engine.reset();
        resetProcessState();
        engine = rrtest::engineOverContent({.settingsPath = dir / "settings.db"});
    }
    // A returning player: no consent question or privacy notice over the menu.
    void answerPrompts() {
        store().setInt("ConsentSet", 1);
        store().setInt("PrivacyPolicy", 1);
    }
    void openMenu() {
        ASSERT_TRUE(engine->scenes().loadNow(0));
        runFor(0.6f);  // the play button arms after half a second
    }

    rr::World& world() { return engine->world(); }
    rr::Settings& store() { return engine->settings(); }
    rr::UiSystem& ui() { return *world().service<rr::UiSystem>(); }
    rr::Object* find(std::string_view name) { return world().find(name); }
    template <class C>
    C* on(std::string_view name) {
        rr::Object* o = find(name);
        return o ? o->getComponent<C>() : nullptr;
    }

    void step() {
        world().frame(kFrame);
        rr::ads::AdService::instance().update(kFrame);
    }
    void runFor(float seconds) {
        for (int n = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f)); n > 0; --n) step();
    }
    void tap(std::string_view name) {
        world().input().tap(std::string(name));
        step();
    }
    void setSlider(std::string_view name, float value) {
        rr::InputEvent e{rr::InputEvent::Kind::SetSlider, std::string(name)};
        e.value = value;
        world().input().push(std::move(e));
        step();
    }
    // What a press at the middle of the named element reaches.
    const rr::UiControl* pressedAt(std::string_view name) {
        rr::Object* o = find(name);
        auto rect = o ? ui().screenRectOf(*o) : std::nullopt;
        if (!rect) return nullptr;
        return ui().buttonAt({rect->x + rect->width / 2, rect->y + rect->height / 2});
    }
    const rr::UiControl* control(std::string_view name) { return on<rr::UiControl>(name); }

    std::filesystem::path dir;
    std::unique_ptr<rr::app::Engine> engine;
    std::vector<std::string> events;
    int sink = 0;
};

}  // namespace options_test
