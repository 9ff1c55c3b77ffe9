#pragma once
// Pickup and delivery of cargo, on the trigger volume the player's vehicle carries: touching a
// cargo picks it up (shown on the vehicle) and shows its drop zone; touching that drop zone sets it
// down there. When the mission's number of deliveries is made the mission is won, or in missions 4
// and 13 the screen fades into the lift phase.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class pickitem : public Behaviour {
public:
    // Missions 4 to 9: cargo waiting, cargo on the vehicle, drop-zone markers, cargo delivered.
    std::vector<Ref<Object>> obj, obj1, stops, activ;
    std::vector<Ref<Object>> controls;  // on-screen controls and hints
    // Missions 13 to 17: the same roles.
    std::vector<Ref<Object>> obj11, obj12, stops1, activ1;
    bool check = false;  // a cargo is being carried
    Ref<Object> fadeImg;
    float tranparancy = 0;
    float tranparancy1 = 1.0f;
    int i = 0;  // deliveries made in this mission
    Ref<Object> gamewin;  // not used

    void onTriggerStay(Collider& other) override;
    void fadeOut();
    void fadeIn();
    void lifterun();
    void wait();

    // The deliveries a mission needs, and whether reaching them starts the lift phase (0 when the
    // mission has no cargo).
    static int target(int level);
    static bool endsInLiftPhase(int level) { return level == 4 || level == 13; }

private:
    void completionCheck();
};

}  // namespace rr::game
