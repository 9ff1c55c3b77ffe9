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

struct MissionStage {
    rr::Object* gamePlay = nullptr;
    rr::game::GameController* controller = nullptr;
    rr::Object* timerText = nullptr;
    rr::Object* pauseButton = nullptr;
};

inline MissionStage buildMissionStage(rr::World& world) {
    MissionStage stage;
    stage.timerText = world.createObject("TimerText");
    stage.timerText->addComponent<rr::TextMesh>();
    world.createObject("TimerBg")->addComponent<rr::Sprite>();
    stage.pauseButton = world.createObject("PauseBtn");
    stage.pauseButton->addComponent<rr::Sprite>();
    stage.pauseButton->addComponent<rr::Button>();
    for (const char* name : {"PauseDialog", "TimeOverDialog", "GameOverDialog", "LevelOverDialog"})
        world.createObject(name)->transform().setLocalPosition(kSideDialogWaits);
    for (const char* name : {"LevelCompleteDialog", "GameCompleteDialog"})
        world.createObject(name)->transform().setLocalPosition(kFinishDialogWaits);
    stage.gamePlay = world.createObject("GamePlay");
    stage.controller = stage.gamePlay->addComponent<rr::game::GameController>();
    return stage;
}

}  // namespace rrtest
