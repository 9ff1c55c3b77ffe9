#pragma once
// A scene event of the mission world: when its object comes on after the mission's countdown has
// started (its mission group shown by the briefing's OK), it calls an operation of another object
// after a delay, in the missions it lists only. The dumpers' unloading starts this way, as nothing
// in the game calls its first step; missions that share a group keep it to their own number, and
// a mission's own camera in a shared group comes on this way (`show`).
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class levelevent : public Behaviour {
public:
    std::vector<int> levels;  // the missions it fires in
    Ref<Object> target;
    std::string operation;  // empty: none
    Ref<Object> show;       // switched on when it fires; empty: nothing
    float delay = 0;

    void onEnable() override;
    void fire();
};

}  // namespace rr::game
