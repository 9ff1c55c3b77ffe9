#pragma once
// The road missions' hazards: a health bar that hits wear down (`damager`), fire zones
// (`fires`), boost pads and slow-motion zones (`force`), float zones (`freez`), a spinning jump
// (`newhadel`), a reset to a fixed place (`resetpos`) and a volume that switches off what enters
// it (`active`).
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class damager : public Behaviour {
public:
    Ref<Object> bar;   // the health bar, a clipped sprite
    Ref<Object> man;   // hidden when the health runs out in a volume
    Ref<Object> fire;  // the fire effect
    Ref<Object> bar1;  // the health bar's frame
    Ref<Object> line, line1, line2;  // moved after a jump
    float barprogress = 0;  // health 0..1
    bool fir = false;       // show the fire next frame
    bool jump = false;      // a jump happened
    std::vector<Ref<Object>> controls;
    float time = 0;  // not read
    int radius = 50; // not read

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& contact) override;
    void onTriggerEnter(Collider& other) override;
    void wait();
    void wait1();
    void hidecontrols();

    static constexpr float kHit = 0.25f;

private:
    void hit();
};

class fires : public Behaviour {
public:
    std::vector<Ref<Object>> fir;       // fire effects 0 and 1
    std::vector<Ref<Object>> controls;  // the on-screen buttons 0..3
    Ref<Object> timer;                  // the countdown, with the warning sound
    bool check = false, check1 = false;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void wait();

    static constexpr float kBurn = 5.f;
};

class force : public Behaviour {
public:
    float speed = 0;  // not read

    void start() override { speed = 100; }
    void onCollisionEnter(const Collision& contact) override;
    void onTriggerEnter(Collider& other) override;
    void wait();

    // Headings (degrees, 0..360) at which a boost pad pushes.
    static bool boostsAt(float heading);
};

class freez : public Behaviour {
public:
    Ref<Object> player;  // the vehicle (with a rigid body)
    Ref<Object> camer;   // the float camera
    Ref<Object> coll, coll1, coll2, coll3;
    std::vector<Ref<Object>> use;  // 0, 1: shown while floating
    bool check = false;  // not read
    float i = 1;         // not read

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void wait();

private:
    void floatUp(Object* zone, int shown);
    void land(Object* zoneA, Object* zoneB, int hidden);
};

class newhadel : public Behaviour {
public:
    void onCollisionEnter(const Collision& contact) override;
};

class resetpos : public Behaviour {
public:
    Ref<Object> cars;    // the vehicle put back
    bool check = false;  // a reset is due

    void update() override;
    void onCollisionEnter(const Collision& contact) override;
};

class active : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace rr::game
