#pragma once
// What the objective behaviours share: the game-state record, the mission controller on
// "GamePlay", and the small steps they all take on the objects their arrays hold. A missing
// object, body or array entry makes that one step do nothing (noted in the debug log).
#include <string_view>
#include <vector>

#include "game/mission/object_steps.h"
#include "game/state/GameManager.h"
#include "platform/core/behaviour.h"

namespace rr {
class Rigidbody;
class Collider;
struct Collision;
}

namespace rr::game {

class GameController;

inline GameManager& state() { return GameManager::Instance(); }

void showGameOver(const Behaviour& from);
void showLevelComplete(const Behaviour& from);

// Plays the first audio source on the object; stops it.
void playSound(Object* o);
void stopSound(Object* o);

// The other side of a contact or a trigger carries the tag: its collider's object or its body's.
bool tagged(const Collision& contact, std::string_view tag);
bool tagged(const Collider& other, std::string_view tag);

// A failure has already been reported (the countdown ran out or a hazard struck) and no finish
// has started: the mission is over, so a late checkpoint or collision must not bring in a second
// outcome dialog on top of the first.
bool missionLost();

}  // namespace rr::game
