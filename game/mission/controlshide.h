#pragma once
// Hands the player from one vessel to another within a mission: stops the vessel and hides its
// controls after a hit or an arrival, shows the hit effect, fades to black, plays a short
// cut-scene and gives the player the boat. Sits on "GamePlay" beside the mission controller.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class controlshide : public Behaviour {
public:
    std::vector<Ref<Object>> controls;  // the road vehicle's control sets 0..3
    Ref<Object> toopcontrols;           // the cannon's control set
    Ref<Object> shipbtn, topobtn;       // switches to the ship and to the cannon
    Ref<Object> ship;                   // the vessel steered so far (has a rigid body)
    Ref<Object> map;                    // the minimap view
    Ref<Object> ani;                    // cut-scene shown after the fade
    Ref<Object> came;                   // the first vessel's camera
    Ref<Object> boatship;               // the boat taken over after the cut-scene
    Ref<Object> cam1, cam2;
    Ref<Object> playerbar;
    std::vector<Ref<Object>> ships;     // 0: the target vessel removed before the fade
    std::vector<Ref<Object>> fies;      // fire effects 0 and 1
    std::vector<Ref<Object>> arr;       // minimap markers 0..5
    std::vector<Ref<Object>> playerarr; // 0: the player's minimap marker
    bool fir = false;                   // a hit has been scored
    Ref<Object> Explosion;              // not used
    float tranparancy = 0;              // fade-out opacity
    float tranparancy1 = 1;             // fade-in opacity
    Ref<Object> fadeImg;
    bool check = false;                 // the mission-2 hit effect has started

    void start() override;
    void update() override;

    void shipcontrols();
    void toopcontrol();
    void fire() { fir = true; }
    void fad();
    void fadeOut();
    void fadeIn();
    void animation();
    void ending();
    void unhidecontrol();
    // The mission controller's finish confirmation (used by the ship health).
    void wait();

    static constexpr float kFadeOutStep = 0.15f, kFadeOutHold = 1.f, kFadeInStep = 0.1f;
    static constexpr float kHitToFade = 1.f, kCutScene = 4.f;

private:
    void stopVessel();
};

}  // namespace rr::game
