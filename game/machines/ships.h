#pragma once
// The sea battle's vessels: the two enemy ships' health and sinking (`shiphealth`, one on each of
// "passangership1" and "passangership2"), the player's ship throttle (`shipconrols`) and the
// one-frame pulse of `boas`.
#include <vector>

#include "game/objectives/ship_health_bar.h"
#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace rr::game {

class shiphealth : public Behaviour, public ShipHealthBar {
public:
    Ref<UiImage> bar;                // this ship's health: the fill amount, full (1) from the scene
    Ref<Object> truck;               // not used
    Ref<Object> playerbar;           // the player's health bar
    Ref<Object> toop;                // the cannon's control set
    Ref<Object> enemybar;            // both ships' bars, hidden once both have sunk
    std::vector<Ref<Object>> controls;  // the ship's on-screen controls 0..3
    Ref<Object> one, two;            // the first and the second ship's visible objects
    std::vector<Ref<Object>> arr;    // destroyed as the first (0) or the second (1) ship sinks
    std::vector<Ref<Object>> fires;  // 0: hits on and the sinking of the first ship; 1: hits on the second
    bool check = false;              // false on creation; not otherwise used
    // Set where the battle is a side stage of a road mission (its `seabattle` station): both ships
    // sunk then hand the vehicle back and the mission goes on to its own finish.
    Ref<Object> station;

    static constexpr float kHitDamage = 0.4f, kSinkDelay = 0.75f;

    void damagehealth();
    void damagehealth1() { damagehealth(); }
    void ok();
    void ok1();
    void ist() { invoke("wait", kSinkDelay); }
    void second() { invoke("wait1", kSinkDelay); }
    void wait();
    void wait1();
    void gameover();

    // The fill amount, 0 when the bar is missing (a missing bar counts as sunk).
    float health() const;
    float healthShown() const override { return health(); }

private:
    void winCheck();
};

class shipconrols : public Behaviour {
public:
    Ref<Slider> slid;       // the throttle, 0..1
    Ref<Object> car, car1;  // not used
    bool forwad = false;    // not used

    static constexpr float kStart = 0.35f, kLowest = 0.1f, kHighest = 0.75f;

    void start() override;
    void update() override;
    void Forwad();
};

class boas : public Behaviour {
public:
    Ref<Object> part;
    Ref<Object> car;  // not used

    void update() override;
};

}  // namespace rr::game
