#pragma once
// The unloading of a dumper (missions 2, 3, 11 and 12), started from the scene: the body tips in
// two swings, the load sinks while the heap it pours rises, the screen fades to black, and behind
// the fade the mission switches to its next part's vehicle, camera, markers and buttons.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class damperdust : public Behaviour {
public:
    std::vector<Ref<Object>> controls;  // swinging parts, load levels, next part's buttons and objects
    Ref<Object> fadeImg;
    Ref<Object> car;  // the next part's vehicle
    Ref<Object> cam;  // its camera
    Ref<Object> map;  // the minimap view
    Ref<Object> stop, stop1;  // its markers
    Ref<Object> dus;          // the unloading stage's objects
    Ref<Object> su1;          // switched on for the next part in missions 3 and 12
    Ref<Object> particles;    // the unloading's dust
    float tranparancy = 0;
    float tranparancy1 = 1.0f;

    void dust();
    void dust1();
    void dust2();
    void dust3();
    void fadeOut();
    void fadeIn();
    void lifterun();

    static bool pours(int level) { return level == 2 || level == 11; }   // tips a load out
    static bool fills(int level) { return level == 3 || level == 12; }   // fills a receiving tank
};

}  // namespace rr::game
