#pragma once
// What a mission's outcome operations work on, built in code as scene 2 has it: the countdown's
// text and backdrop, the pause button, the dialogs waiting off-screen (the failures and the pause
// dialog to the right, the finishes above, so a test sees one come in) and "GamePlay" with the
// mission controller.
#include "game/mission/GameController.h"
#include "platform/core/drawable.h"
#include "platform/core/world.h"
#include "platform/ui/toolkit2d.h"

namespace rrtest {

inline constexpr rr::Vec3 kSideDialogWaits{15, 0, 0};
inline constexpr rr::Vec3 kFinishDialogWaits{0, 12, 0};

// A fixture derives from it: the pieces become its members, built by its SetUp.
struct MissionStage {
    rr::Object* gamePlay = nullptr;
    rr::game::GameController* controller = nullptr;
    rr::Object* timerText = nullptr;
    rr::Object* pauseBtn = nullptr;

    void buildMissionStage(rr::World& world) {
        timerText = world.createObject("TimerText");
        timerText->addComponent<rr::TextMesh>();
        world.createObject("TimerBg")->addComponent<rr::Sprite>();
        pauseBtn = world.createObject("PauseBtn");
        pauseBtn->addComponent<rr::Sprite>();
        pauseBtn->addComponent<rr::Button>();
        for (const char* name : {"PauseDialog", "TimeOverDialog", "GameOverDialog", "LevelOverDialog"})
            world.createObject(name)->transform().setLocalPosition(kSideDialogWaits);
        for (const char* name : {"LevelCompleteDialog", "GameCompleteDialog"})
            world.createObject(name)->transform().setLocalPosition(kFinishDialogWaits);
        gamePlay = world.createObject("GamePlay");
        controller = gamePlay->addComponent<rr::game::GameController>();
    }
};

}  // namespace rrtest
