#pragma once
// Hydraulic jacks and the like: up and down between two heights, which depend on the mission,
// for as long as they live.
#include "platform/core/behaviour.h"

namespace rr::game {

class jack : public Behaviour {
public:
    void start() override { startMoving(); }
    void startMoving();
    void moveDown();
};

class jack1 : public Behaviour {
public:
    void start() override { startMoving(); }
    void startMoving();
    void moveDown();
};

}  // namespace rr::game
