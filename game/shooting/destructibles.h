#pragma once
// Things that break or are caught along the action sequences: a bridge that drops plank by plank
// once the player's car is on it (`Bridg`), a catch of twenty rolling objects that wins the
// mission (`roller`), and a mine whose light blinks (`MineBomb`).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/graphics/light.h"

namespace rr::game {

class Bridg : public Behaviour {
public:
    Ref<Object> waring;                   // the warning sign
    std::vector<float> time{0.5f};        // not used
    float timer = 0;                      // seconds between planks
    std::vector<Ref<Object>> BrigdePart;  // the planks still to drop, first one next

    static constexpr float kPlankInterval = 0.35f;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    Routine DestroyBridge();
    void wait();
};

class roller : public Behaviour {
public:
    int i = 0;                          // rolling objects caught
    Ref<Object> gamewin;                // not used
    std::vector<Ref<Object>> controls;  // 0..4 scaled away, 5 and 6 switched off on the win
    Ref<Object> map;
    Ref<Object> carcamer;               // not used

    static constexpr int kTarget = 20;
    static constexpr float kFinishDelay = 0.5f, kBonusSeconds = 5;

    void onCollisionEnter(const Collision& contact) override;
    void hide();
    void wait();
};

class MineBomb : public Behaviour {
public:
    Ref<Object> ui;         // not used
    Ref<Light> _light;
    Ref<Object> Explosion;  // not used

    static constexpr float kBlinkPeriod = 1;

    void Blink();
    void onDisable() override { blinking_ = false; }  // its routine ends with it

private:
    Routine blinking();
    bool blinking_ = false;
};

}  // namespace rr::game
