#pragma once
// The player's shell in the firing missions: scores a hit on a target vehicle or an enemy ship,
// and is spent on anything tagged "water" or "road".
#include "platform/core/behaviour.h"

namespace rr::game {

class LevelComplete : public Behaviour {
public:
    Ref<Object> Explosion;  // the effect spawned where a hit lands

    void onCollisionEnter(const Collision& contact) override;

private:
    void wreck(const Collision& contact, Vec3 push);
    void handOverControls(bool toShip);
    void markHit();  // the hand-over's hit effect
};

}  // namespace rr::game
