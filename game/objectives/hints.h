#pragma once
// Small helpers of the missions: the first hint tag of level 1 (`tagScrript`), a follow camera
// drawn closer (`change`) and a button that hides five objects (`ok`).
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class tagScrript : public Behaviour {
public:
    void update() override;
    void hidetags();
};

class change : public Behaviour {
public:
    Ref<Object> cam;   // not read
    Ref<Object> cam1;  // the follow camera

    void onTriggerEnter(Collider& other) override;
};

class ok : public Behaviour {
public:
    std::vector<Ref<Object>> trye;  // 0..4

    void end();
};

}  // namespace rr::game
