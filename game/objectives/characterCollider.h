#pragma once
// The walking character's goal volumes: reaching the mission's "ColliderN" ends the mission with
// its completion cut-scene (or, in mission 8, the completion dialog at once).
#include "platform/core/behaviour.h"

namespace rr::game {

class characterCollider : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace rr::game
