#pragma once
// The sea battle as a stage of a road mission: when the mission's vehicle drives onto the port's
// station, the vehicle is held, the control hand-over on "GamePlay" (`controlshide`) takes the
// driving controls away and the cannon's buttons, camera and the ships' bars come on; once both
// enemy ships have sunk the player gets the vehicle back as it was and drives on to the mission's
// own finish. Running out of shells fails the mission (the shell count's `remainshoot`, shown with
// the cannon). Sits on the station's trigger volume.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class seabattle : public Behaviour {
public:
    std::vector<int> levels;             // the missions it acts in
    Ref<Object> vehicle;                 // the mission's vehicle (rigid body) that starts the battle
    Ref<Object> vehicleCamera;           // switched off during the battle
    Ref<Object> cannonCamera;            // switched on during the battle
    std::vector<Ref<Object>> cannonParts;  // the cannon's buttons, shell count and the ships' bars
    Ref<Object> shift;                   // the boat's control switch (`controlshift`): cannon mode while it lasts

    void onTriggerEnter(Collider& other) override;
    // The second ship has sunk (its health's sinking calls it): the vehicle goes back to the player.
    void shipsSunk();

    bool underway() const { return started_ && !over_; }
    bool over() const { return over_; }  // both ships sunk and the vehicle handed back

private:
    void begin();
    bool started_ = false, over_ = false;
    int driverMode_ = 1;                // the game-state `i` to give back
    std::vector<float> controlScales_;  // each control set's scale before the hand-over hid it
    bool mapShown_ = false;             // the minimap view before the hand-over hid it
};

}  // namespace rr::game
