#pragma once
// On the crane hook's trigger volume: recognises the loads and drop places by tag, swaps the
// objects that show where the load is, and ends the lift stage (mission 3: the mission is won;
// mission 7: after the second lift the truck is handed to the player). It keeps no state: which
// objects are shown is the stage.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/packages/rope/rope.h"

namespace rr::game {

class towercollect : public Behaviour {
public:
    // Mission 3: 0 the load waiting, 1 the load on the hook, 2 the drop-place marker, 3 the load
    // placed, 4 scaled to zero at the finish.
    std::vector<Ref<Object>> pbj;
    // Mission 7: the two lifts and the hand-over to the truck (16 entries).
    std::vector<Ref<Object>> pbj1;
    Ref<RopeCoil> myScript;  // found on "Logic" on the first frame

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void Controls();
    void Gamewin();

    // Where the hand-over puts the loaded truck (its local position).
    static constexpr Vec3 kTruckPlace{818.6f, 81.9f, 849.97f};
    static constexpr float kFinishDelay = 0.2f;

private:
    Object* p(size_t k) const;
    Object* p1(size_t k) const;
    void stopRope() const;
};

}  // namespace rr::game
