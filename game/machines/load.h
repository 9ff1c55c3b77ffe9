#pragma once
// A load on a lift that shows its stages as the lift passes the tagged positions "up", "down" and
// "up1" while the lift flags are set.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class load : public Behaviour {
public:
    std::vector<Ref<Object>> loads;  // the visible stages
    Ref<Object> up1;                 // moved when a stage changes
    bool check = false, check1 = false, check2 = false;  // each stage change has happened

    void start() override;
    void onTriggerStay(Collider& other) override;
    void Unhide();
};

}  // namespace rr::game
