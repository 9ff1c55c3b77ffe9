#pragma once
// Pickups along the routes: time bonuses that come back (`timerincrease`, on the vehicle), route
// rings that count and move the arrow on (`rings_collect`, one per ring), and the bobbing look
// of a pickup (`moneybox`).
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class timerincrease : public Behaviour {
public:
    int a = 0;  // the bonus drawn for this run: 0, 1 or 2
    int i = 0;  // the pickup taken last: 1 "t1", 2 "t2", 3 any other
    std::vector<Ref<Object>> timers;  // the three pickups
    Ref<Object> sound;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void wait();

    static constexpr float kBack = 20.f;
    static float bonusFor(int a);
};

class rings_collect : public Behaviour {
public:
    std::vector<Ref<Object>> arrows;   // the guidance arrows 0..25
    Ref<Object> sound;
    std::vector<Ref<Object>> indicat;  // not read
    bool once = false;                 // this ring has counted

    void start() override { once = false; }
    void onTriggerEnter(Collider& other) override;
    void pass() { once = true; }
};

class moneybox : public Behaviour {
public:
    void start() override;
    void update() override;
};

}  // namespace rr::game
