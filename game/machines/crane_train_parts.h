#pragma once
// Small steps the crane, the train and the control switches share: components switched by class
// name, their own sound and the mission controller's outcome calls (array entries, showing,
// scaling and rigid bodies: game/mission/object_steps.h).
#include <string_view>
#include <vector>

#include "game/mission/object_steps.h"
#include "platform/core/object.h"

namespace rr {
class Behaviour;
}

namespace rr::game {

// Every component of `o` whose class has that registered name, switched on or off (a class of
// another part of the game, known here only by its name).
void enableComponentsNamed(Object* o, std::string_view className, bool enabled, std::string_view who);
// Plays the sound source of the behaviour's own object once; nothing (logged) when it has none.
void playOwnSound(const Behaviour& b);
// The mission controller's dialogs on "GamePlay" (nothing, logged, when there is none), each only
// while no other outcome, pause or time-out is on record: the completion dialog unless `gameover`,
// `pause` or `time` is set, the game-over dialog unless `gamewin`, `pause` or `time` is.
void showLevelCompleteUnlessSettled(const Behaviour& from);
void showGameOverUnlessSettled(const Behaviour& from);

}  // namespace rr::game
