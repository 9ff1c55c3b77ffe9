#pragma once
// The ramming arena: enemy cars lose health when the player's car rams them, burn when low and are
// frozen and removed when wrecked (`enemyhealth`, on the player's car); the arena gate opens at
// the start, releases the cars and moves back once the mission's enemies are wrecked (`moveup`);
// AI cars wear down the player's health (`PlayerHealth`, on each AI car); a charging creature ends
// the mission when it strikes (`attack`).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

// One enemy of a mission's arena: its bar and fire slot (its car is slot - 1), the damage per
// hit above and at or below 40 km/h, and the health below which it catches fire.
struct ArenaEnemy {
    int slot;
    float bigDamage, damage, fireBelow;
};

// The enemies of the mission's arena in the order of their tags "enemy1" ... "enemy5"; empty
// where the mission has no arena.
const std::vector<ArenaEnemy>& arenaEnemies(int level);

class enemyhealth : public Behaviour {
public:
    std::vector<Ref<UiImage>> barfilling;  // enemy health bars by slot, 0..23
    Ref<Object> player;                    // not used
    Ref<Object> winpoint;                  // holds the gate's moveup
    float carspeed = 0;                    // above 40: the big damage
    bool ok = false, ok1 = false, ok2 = false, ok3 = false, ok4 = false;                // fire requested
    bool check = false, check1 = false, check2 = false, check3 = false, check4 = false;  // wrecked
    std::vector<Ref<Object>> fire;         // fire effects by slot
    std::vector<Ref<Object>> cars;         // enemy cars by slot - 1

    static constexpr float kRemovalDelay = 3, kBigDamageAbove = 40;

    void update() override;
    void onTriggerEnter(Collider& other) override;

    void wait() { remove(0); }
    void wait1() { remove(1); }
    void wait2() { remove(2); }
    void wait3() { remove(3); }
    void wait4() { remove(4); }

private:
    bool& fireFlag(int k);
    bool& wreckedFlag(int k);
    void remove(int k);
    void hit(int k, const ArenaEnemy& enemy, int level);
    void openGate();
    // The count of wrecks has moved the gate: later entries of anything leave it (each would
    // start its tween and its camera again, at every checkpoint the car drives through).
    bool gateMoved_ = false;
};

class moveup : public Behaviour {
public:
    Ref<Object> camer;              // shown while the gate moves back
    Ref<Object> win;                // the gate
    Ref<Object> arrow;              // mission 1's guidance arrow
    std::vector<Ref<Object>> car;   // 0: the player's car, then the enemy cars by mission

    static constexpr float kOpenHeight = 15.68f, kBackHeight = 14, kGateTime = 5, kHiddenDepth = -2;

    void start() override;
    void stop2();
    void Down();
    void stop3();

    // Indices into `car` of the mission's enemy cars (empty where it has none).
    static std::vector<int> enemyCars(int level);
};

class PlayerHealth : public Behaviour {
public:
    Ref<Sprite> bar;                 // the player's health bar
    Ref<Object> aicar;               // the AI car this sits on
    float carspeed = 0;              // the AI car's last read speed
    std::vector<Ref<Object>> sparks; // not used
    float barprogress = 1;
    bool ok = false;

    static constexpr float kFastAbove = 30;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    // The health a contact takes at that AI speed in that mission.
    static float contactDamage(float speed, int level);
};

class attack : public Behaviour {
public:
    Ref<Object> Target;  // what the creature chases
    float speed = 3;
    float zDist = 0;     // not used
    bool check = false;  // it has struck

    static constexpr float kStartSpeed = 3, kStrikeToFailure = 1;

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& contact) override;
    void wait();
};

}  // namespace rr::game
