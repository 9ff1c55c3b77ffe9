#pragma once
// A small world for the crane, train and control-switching behaviours: the engine as a run has
// it (physics, interface, silent audio, stored settings in memory), a fresh game-state record, a
// disabled mission controller on "GamePlay" with its dialogs waiting off-screen (so outcome calls
// can be seen without a mission), the timer and pause button, and frame stepping.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/engine_setup.h"
#include "game/mission/GameController.h"
#include "game/state/GameManager.h"
#include "platform/core/drawable.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "platform/ui/toolkit2d.h"

namespace crane_train_test {

class MachineFixture : public ::testing::Test {
protected:
    std::unique_ptr<rr::app::Engine> engine;
    rr::Object* gamePlay = nullptr;
    rr::game::GameController* controller = nullptr;
    rr::Object *levelComplete = nullptr, *gameOver = nullptr, *pauseBtn = nullptr, *timerText = nullptr;
    float step = 0.03f;  // the mission world's physics step

    void SetUp() override {
        rr::log::setLevel(rr::LogLevel::Error);
        rr::game::GameManager::recreateForTesting();
        rr::app::EngineConfig config;
        config.contentDir = RR_CONTENT_DIR;
        engine = std::make_unique<rr::app::Engine>(config);
        world().clock().setFixedDeltaTime(step);
        gamePlay = make("GamePlay");
        controller = gamePlay->addComponent<rr::game::GameController>();
        controller->setEnabled(false);  // no mission set-up: only its outcome operations are used
        levelComplete = make("LevelCompleteDialog");
        levelComplete->transform().setLocalPosition({0, 12, 0});
        gameOver = make("GameOverDialog");
        gameOver->transform().setLocalPosition({15, 0, 0});
        for (const char* name : {"TimerText", "TimerBg"}) make(name)->addComponent<rr::TextMesh>();
        timerText = world().find("TimerText");
        pauseBtn = make("PauseBtn");
        pauseBtn->addComponent<rr::Sprite>();
        pauseBtn->addComponent<rr::Button>();
    }
    void TearDown() override {
        engine.reset();
        rr::log::setLevel(rr::LogLevel::Warning);
    }

    rr::World& world() { return engine->world(); }
    rr::game::GameManager& gm() { return rr::game::GameManager::Instance(); }
    rr::Object* make(const std::string& name, rr::Object* parent = nullptr, bool active = true) {
        rr::Object* o = world().createObject(name, parent);
        o->setActive(active);
        return o;
    }
    // A visible part: an object with a renderer.
    rr::Object* part(const std::string& name, rr::Object* parent = nullptr, bool active = true) {
        rr::Object* o = make(name, parent, active);
        o->addComponent<rr::MeshRenderer>();
        return o;
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world().frame(step);
    }
    void run(float seconds) { frames(static_cast<int>(seconds / step + 0.5f)); }
    // The dialogs come in from off-screen.
    bool levelCompleteShown() const { return levelComplete->transform().localPosition().y < 11.9f; }
    bool gameOverShown() const { return gameOver->transform().localPosition().x < 14.9f; }
    bool timerShown() const {
        rr::Component* r = rr::rendererOf(*timerText);
        return r && r->enabled();
    }
};

}  // namespace crane_train_test
