#pragma once
// The checkpoints of the road and machine missions, on the player's vehicle: each named volume
// tagged "MissionCollider" that the vehicle enters stops it, advances the mission's stages, plays
// a mid-mission cut-scene or fades the screen, and at the last one confirms the finish.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr {
class Collider;
}

namespace rr::game {

class GameWin : public Behaviour {
public:
    float tranparancy = 0;   // fade-out opacity
    float tranparancy1 = 1;  // fade-in opacity
    Ref<Object> fadeImg;     // the full-screen fade image
    // 0 the driving set; 1, 2, 3, 5 the first stop of mission 4 (2 the hand-over button); 4 the
    // towed or carried body; 6 the stage-2 set.
    std::vector<Ref<Object>> controls;
    Ref<Object> map;
    Ref<Object> timer, bar;  // not used
    Ref<Object> man;         // the walker of mission 5
    Ref<Object> carcamer;
    Ref<Object> liftcontrol;
    std::vector<Ref<Object>> stops;  // stop markers and finish effects 0..9
    bool check = false, check1 = false, check2 = false, check3 = false, check4 = false;
    std::vector<Ref<Object>> anima;   // cut-scene objects 0..3
    std::vector<Ref<Object>> chart;   // objective signs
    std::vector<Ref<Object>> camers;  // cameras
    std::vector<Ref<Object>> liftercontrol;  // not used
    std::vector<Ref<Object>> obje;    // mission objects 0..3

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void hide();
    void animation();
    void hide1();
    void AnimationBtn();
    void ok();
    void wait();
    void fadeOut();
    void fadeIn();

    static constexpr float kCutScene = 4.f;

    // The checkpoint rows, for the dispatch and for tests: volume, mission, whether the row also
    // needs `down`, its one-shot flag.
    struct Checkpoint {
        const char* volume;
        int mission;
        bool needsDown;
        bool GameWin::*flag;
        void (*act)(GameWin&);
    };
    static const std::vector<Checkpoint>& checkpoints();

    // The steps the rows are made of.
    void freeze();
    void freezeBoth();
    void freezeTruck();
    void removeStop(int k);
    void finishAfter(float seconds);
    void finishLine();
};

}  // namespace rr::game
