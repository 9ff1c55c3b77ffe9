#pragma once
// Small steps the crane, the train and the control switches share: array entries that may be
// missing, showing by activation and by scale, the mission controller's outcome calls, and the
// rigid body of an object.
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace rr {
class Rigidbody;
class Behaviour;
}

namespace rr::game {

// The entry, or null (logged at debug level, naming `who` and `what`) when it is missing.
Object* partAt(const std::vector<Ref<Object>>& list, size_t index, std::string_view who);
void showPart(Object* o, bool shown);  // activation
void scalePart(Object* o, float scale);  // all three axes
// The rigid body of the object, or null (logged).
Rigidbody* bodyOf(Object* o, std::string_view who);
// Switches the rigid body of `o` between kinematic and dynamic; nothing when it has none.
void setKinematic(Object* o, bool kinematic, std::string_view who);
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
