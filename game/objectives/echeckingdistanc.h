#pragma once
// The arrival point of the ship missions: when the player's vessel comes within the mission's
// radius it is stopped, the screen fades, the controls pass to the ship set and the finish is
// confirmed.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class echeckingdistanc : public Behaviour {
public:
    float xDist = 0, zDist = 0, y_euler = 0, X_euler = 0;
    Ref<Object> player;              // the player's boat or ship
    std::vector<Ref<Object>> ship;   // 0: a second vessel stopped on arrival
    float tranparancy = 0;
    float tranparancy1 = 1;
    Ref<Object> fadeImg;
    bool check = false;              // arrival done

    void start() override { check = false; }
    void update() override;
    void fadeOut();
    void fadeIn();
    void wait();

    // The arrival radius of a mission; 0 where no vessel arrives.
    static float radiusFor(int mission);
};

}  // namespace rr::game
