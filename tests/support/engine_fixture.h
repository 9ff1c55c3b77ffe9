#pragma once
// The engine as a run has it (physics, interface, silent audio, scenes over the real content,
// stored settings in memory unless a path is given), for tests that need the whole of it.
#include <gtest/gtest.h>

#include <memory>

#include "app/engine_setup.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rrtest {

// An engine over the real content, unless `config` names another folder.
inline std::unique_ptr<rr::app::Engine> engineOverContent(rr::app::EngineConfig config = {}) {
    if (config.contentDir.empty()) config.contentDir = RR_CONTENT_DIR;
    return std::make_unique<rr::app::Engine>(config);
}

// Each test on a fresh game-state record and a fresh engine, the log quiet but for errors.
class EngineFixture : public ::testing::Test {
protected:
    std::unique_ptr<rr::app::Engine> engine;

    void SetUp() override {
        rr::log::setLevel(rr::LogLevel::Error);
        rr::game::GameManager::recreateForTesting();
        engine = engineOverContent();
    }
    void TearDown() override {
        engine.reset();
        rr::log::setLevel(rr::LogLevel::Warning);
    }

    rr::World& world() { return engine->world(); }
    rr::game::GameManager& gm() { return rr::game::GameManager::Instance(); }
};

}  // namespace rrtest
