/*
 * Gives the crane and train behaviours shared steps for switching components by registered class
 * name, playing an object's own sound and raising an outcome dialog. The dialog functions read the
 * shared game state first and reach for the mission controller only when no flag they test is set.
 */
#include "game/machines/crane_train_parts.h"

#include "game/mission/GameController.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr::game {

void enableComponentsNamed(Object* o, std::string_view className, bool enabled, std::string_view who) {
    if (!o) return;
    bool found = false;
    for (const auto& c : o->components()) {
        if (c->componentClass().name != className) continue;
        // The loop goes on after a match, because an object may carry several components of the
        // class.
        c->setEnabled(enabled);
        found = true;
    }
    if (!found) log::debug(who, ": ", o->path(), " has no ", className);
}

void playOwnSound(const Behaviour& b) {
    if (auto* a = b.getComponent<AudioSource>()) a->play();
    else log::debug(b.object().path(), ": no sound to play");
}

void showLevelCompleteUnlessSettled(const Behaviour& from) {
    const GameManager& gm = GameManager::Instance();
    // Only the opposite outcome is tested: `gamewin` does not hold back this dialog, nor
    // `gameover` the other one.
    if (gm.gameover || gm.pause || gm.time) return;
    if (GameController* gc = gamePlayController(from)) gc->ShowLevelCompleteDialog();
}

void showGameOverUnlessSettled(const Behaviour& from) {
    const GameManager& gm = GameManager::Instance();
    if (gm.gamewin || gm.pause || gm.time) return;
    if (GameController* gc = gamePlayController(from)) gc->ShowGameOverDialog();
}

}  // namespace rr::game
