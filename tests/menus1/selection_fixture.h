#pragma once
// The selection scene as the game runs it: an engine over the real content, stored settings in
// memory (or in a file), a fresh game-state record and advert service, frames in game seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/engine_setup.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/menus/levelselection.h"
#include "game/state/AppConstants.h"
#include "game/state/GameManager.h"
#include "game/state/LockInApps.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"
#include "platform/scene/scene_lint.h"
#include "platform/settings/stored_settings.h"
#include "tests/support/engine_fixture.h"

namespace menus1 {

class SelectionFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.f / 30;

    void SetUp() override {
        rr::log::setLevel(rr::LogLevel::Warning);
        rr::game::GameManager::recreateForTesting();
        rr::ads::AdService::instance().reset({});
        rr::app::resetForTesting();
        sink_ = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            events.emplace_back(std::string(kind) + ": " + std::string(detail));
        });
        startEngine();
    }
    void TearDown() override {
        engine.reset();
        rr::events::removeSink(sink_);
        rr::ads::AdService::instance().reset({});
    }

    // A new engine (the program started again); an empty path keeps the store in memory.
    void startEngine(const std::filesystem::path& settingsPath = {}) {
        engine.reset();
        engine = rrtest::engineOverContent({.settingsPath = settingsPath});
    }

    rr::World& world() { return engine->world(); }
    rr::Settings& store() { return engine->settings(); }
    rr::game::GameManager& gm() { return rr::game::GameManager::Instance(); }

    // The first-run locks as the main menu writes them: mission 1 open, 2..17 locked.
    void firstRun() {
        rr::Object* o = world().createObject("LockInApps");
        o->addComponent<rr::game::LockInApps>();
        frames(1);
        world().destroy(o);
    }
    void unlockUpTo(int mission) {
        for (int n = 2; n <= mission; ++n) store().setBool(rr::game::levelLockKey(n), false);
    }
    void openSelection() {
        ASSERT_TRUE(engine->scenes().loadNow(1));
        frames(1);
    }

    void frames(int n, float dt = kStep) {
        for (int k = 0; k < n; ++k) world().frame(dt);
    }
    void run(float seconds) { frames(static_cast<int>(seconds / kStep + 0.5f)); }
    void tap(const std::string& button) {
        world().input().tap(button);
        frames(1);
    }

    rr::Object* object(const char* nameOrPath) { return rr::lintFind(world(), nameOrPath); }
    template <class T>
    T* screen(const char* name) {
        rr::Object* o = object(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Switches scene 1 to that screen and runs its first frame.
    void showScreen(const char* name) {
        auto* screens = screen<rr::game::SelectionScreens>("SelectionScreens");
        ASSERT_NE(screens, nullptr);
        screens->show(name);
        frames(1);
    }
    // Loads scene 1 and switches it to that screen; the screen's behaviour, or null.
    template <class T>
    T* openScreen(const char* name) {
        openSelection();
        showScreen(name);
        return screen<T>(name);
    }
    static bool shown(const rr::Ref<rr::Object>& o) { return o && o->activeInHierarchy(); }
    static bool shown(const rr::Object* o) { return o && o->activeInHierarchy(); }

    // Frames until the load is done (waiting for its reader thread in between, bounded); calls
    // `each` after every frame while it runs.
    bool finishLoad(const rr::AsyncSceneLoad& load, const std::function<void()>& each = {}) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!load.isDone() && std::chrono::steady_clock::now() < until) {
            frames(1);
            if (each && !load.isDone()) each();
            if (!load.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return load.isDone() && !load.failed();
    }

    // Frames until the screen has started its mission load (bounded); the load, or null when the
    // screen is gone or never started one.
    template <class T>
    std::shared_ptr<rr::AsyncSceneLoad> waitForBar(T* screenBehaviour, float limitSeconds = 1) {
        rr::Ref<T> s(screenBehaviour);
        for (int k = 0; k < static_cast<int>(limitSeconds / kStep) && s && !s->bar; ++k) frames(1);
        return s ? s->bar : nullptr;
    }

    // An advert service wrapper as scene 0 leaves it: consent given, initialised, the rewarded
    // advert loaded.
    rr::game::MobAdsNetwork* readyAdverts(rr::ads::AdServiceConfig config = {}) {
        config.shownSeconds = 0.2;
        rr::ads::AdService::instance().reset(config);
        store().setInt(rr::game::kConsentKey, 1);
        world().beginBatch();
        auto* network = world().createObject("MobAdsNetwork")->addComponent<rr::game::MobAdsNetwork>();
        network->bannerUsed = false;
        network->intersitialUsed = false;
        world().endBatch();
        network->InitializeAds();
        frames(3);
        EXPECT_TRUE(network->initialized);
        EXPECT_TRUE(rr::game::MobAdsNetwork::rewardedAd && rr::game::MobAdsNetwork::rewardedAd->isLoaded());
        return network;
    }
    static bool advertShowing() { return rr::ads::AdService::instance().fullScreenAdvertShowing(); }

    int countEvents(const std::string& line) const {
        int n = 0;
        for (const auto& e : events) n += e == line;
        return n;
    }

    std::unique_ptr<rr::app::Engine> engine;
    std::vector<std::string> events;

private:
    int sink_ = 0;
};

}  // namespace menus1
