#pragma once
// A world as the game runs it, over the real content: settings in memory, interface, a silent
// audio device, scenes, and a fresh advert service and game-state record.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/state/GameManager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/core/events.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"
#include "platform/packages/system/open_address.h"
#include "platform/scene/scene_lint.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/ui_system.h"

namespace menus0 {

constexpr float kFrame = 1.f / 60.f;

class MenuWorld : public ::testing::Test {
protected:
    void SetUp() override {
        rr::game::GameManager::recreateForTesting();
        rr::ads::AdService::instance().reset({});
        rr::app::resetForTesting();
        rr::installSettings(world, std::shared_ptr<rr::Settings>(rr::Settings::inMemory().release()));
        rr::installUi(world);
        rr::installAudio(world, rr::makeAudioDevice(false), std::string(RR_CONTENT_DIR) + "/sounds");
        scenes = rr::installSceneManager(world, RR_CONTENT_DIR);
        sink = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            events.push_back(std::string(kind) + (detail.empty() ? "" : " ") + std::string(detail));
        });
        opened.clear();
        rr::setAddressOpenerForTesting([this](const std::string& address) {
            opened.push_back(address);
            return openerWorks;
        });
    }
    void TearDown() override {
        rr::events::removeSink(sink);
        rr::restoreDefaultAddressOpener();
        rr::ads::AdService::instance().reset({});
        rr::app::resetForTesting();
    }

    rr::Settings& store() { return rr::storedSettings(world); }
    rr::game::GameManager& gm() { return rr::game::GameManager::Instance(); }

    // A returning player: the consent question and the privacy notice have their answers, so no
    // prompt covers the menu.
    void answerPrompts() {
        store().setInt("ConsentSet", 1);
        store().setInt("PrivacyPolicy", 1);
    }
    // Loads the menu and runs its first frame.
    void openMenu() {
        ASSERT_TRUE(scenes->loadNow(0));
        step();
    }
    // One frame as the app runs it: the world, then the advert service in real time.
    void step(float dt = kFrame) {
        world.frame(dt);
        rr::ads::AdService::instance().update(dt);
    }
    void runFor(float seconds) {
        for (int n = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f)); n > 0; --n) step();
    }
    rr::Object* find(std::string_view name) const { return world.find(name); }
    template <class C>
    C* on(std::string_view name) const {
        rr::Object* o = world.find(name);
        return o ? o->getComponent<C>() : nullptr;
    }
    bool active(std::string_view path) const {
        rr::Object* o = rr::lintFind(world, path);
        return o && o->activeInHierarchy();
    }
    int scene() const { return scenes->activeScene(); }
    int eventCount(std::string_view text) const {
        int n = 0;
        for (const auto& e : events) n += e == text;
        return n;
    }

    rr::World world;
    std::shared_ptr<rr::SceneManager> scenes;
    std::vector<std::string> events;
    std::vector<std::string> opened;
    bool openerWorks = true;
    int sink = 0;
};

}  // namespace menus0
