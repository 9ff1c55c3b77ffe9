#pragma once
// The parking bay: the player drives into it and holds the vehicle straight until the bar is
// full; then the vehicle is frozen and the finish confirmed. Its stage steps hand the mission on
// after a parking stop.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/graphics/material.h"

namespace rr::game {

class checkDistance : public Behaviour {
public:
    float speed = 1.25f;   // fill rate of the bar; 0.5 from the first frame
    Ref<Object> bar;       // the parking bar, shown while the vehicle is in the bay
    Ref<Object> filling;   // its fill: a clipped sprite whose clip width is the fraction shown
    Ref<Object> player;    // the body released by unhide
    Ref<Object> map;
    Ref<Object> cambtn, refers;
    std::vector<Ref<Object>> camers, anim, points;
    std::vector<Ref<Object>> players;   // the four selectable vehicles
    std::vector<Ref<Object>> controls;  // control sets 0..7
    std::vector<MaterialHandle> parkingmt;  // 0: the bay's marking
    std::vector<MaterialHandle> arrowmt;    // not used
    float increse = 0, increse2 = 0;
    float xDist = 0, X_euler = 0;  // not used
    float zDist = 0;    // vehicle to bay
    float y_euler = 0;  // vehicle yaw minus bay yaw, degrees, not wrapped
    bool check = false, check1 = false, check2 = false, check3 = false;

    void start() override;
    void update() override;

    void hide();
    void unhide();
    void wait();
    void wait1();
    void wait2();
    void free();
    void free1();
    void free2();
    void complete();

    static constexpr float kFar = 5, kNear = 1.75f, kStraight = 7;

private:
    Object* measured() const;
    void showBar(bool shown);
    void marking(bool straight);
    void fill(float fraction);
    float filled() const;
    // The finish has started: a parked vehicle finishes once (else every frame would add 5 s and
    // another delayed finish).
    bool parked_ = false;
};

}  // namespace rr::game
