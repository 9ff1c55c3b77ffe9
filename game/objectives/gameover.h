#pragma once
// Failure on touch: `gameover` ends the mission when its vehicle enters a volume tagged "road"
// (off the road), `gameoverTrigger` when it touches a traffic car. `terrainGameOver` marks
// terrain and does nothing itself.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class gameover : public Behaviour {
public:
    std::vector<Ref<Object>> controls;  // entries 0..2 hidden, 3 switched off
    Ref<Object> timer;                  // carries the countdown's warning sound
    Ref<Object> cambtn, refres, cam1;   // not used
    int lives = 0;                      // not used

    void onTriggerEnter(Collider& other) override;
    void wait();
    void fire();
};

class gameoverTrigger : public Behaviour {
public:
    void onCollisionEnter(const Collision& contact) override;
};

class terrainGameOver : public Behaviour {};

}  // namespace rr::game
