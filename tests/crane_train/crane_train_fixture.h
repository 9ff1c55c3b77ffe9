#pragma once
// A small world for the crane, train and control-switching behaviours: the engine as a run has
// it (physics, interface, silent audio, stored settings in memory), a fresh game-state record, a
// disabled mission controller on "GamePlay" with its dialogs waiting off-screen (so outcome calls
// can be seen without a mission), the timer and pause button, and frame stepping.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/mission/GameController.h"
#include "platform/core/drawable.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "platform/ui/toolkit2d.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/mission_stage.h"

namespace crane_train_test {

class MachineFixture : public rrtest::EngineFixture, protected rrtest::MissionStage {
protected:
    rr::Object *levelComplete = nullptr, *gameOver = nullptr;
    float step = 0.03f;  // the mission world's physics step

    void SetUp() override {
        EngineFixture::SetUp();
        world().clock().setFixedDeltaTime(step);
        buildMissionStage(world());
        controller->setEnabled(false);  // no mission set-up: only its outcome operations are used
        levelComplete = world().find("LevelCompleteDialog");
        gameOver = world().find("GameOverDialog");
    }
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

// The real mission world with a mission started: scene 2 loaded for `level`, the briefing closed
// with its OK button, two seconds played on.
class MissionWorldFixture : public rrtest::EngineFixture {
protected:
    void startMission(int level) {
        gm().i_CurrentLevel = level;
        ASSERT_TRUE(engine->scenes().loadNow(2));
        for (int k = 0; k < 10; ++k) world().frame(0.05f);
        world().input().tap("OkBtn");
        for (int k = 0; k < 40; ++k) world().frame(0.05f);
    }
};

}  // namespace crane_train_test
