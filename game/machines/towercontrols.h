#pragma once
// The tower crane's controls: the jib swings while a swing button is held, and the rope buttons
// pay the hook rope out and reel it in through the rope coil on "Logic".
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/packages/rope/rope.h"

namespace rr::game {

class towercontrols : public Behaviour {
public:
    std::vector<Ref<Object>> obj;  // 0: the jib (turns about its own x axis)
    Ref<RopeCoil> myScript;        // found on "Logic" on the first frame
    float speed = 0;               // degrees per second
    float speed1 = 0;              // not read
    bool check = false;            // swinging forward
    bool check1 = false;           // swinging back
    bool check2 = false, check3 = false;  // not read

    void start() override;
    void update() override;

    void Rightdown();
    void Leftdown();
    void RightUp() { check = false; }
    void LeftUp() { check1 = false; }
    void RopeRightDown();
    void RopeRightUp();
    void RopeLeftDown();
    void RopeLeftUP();

    static constexpr float kSwingSpeed = 15, kSpeed1 = 3;

private:
    RopeCoil* coil() const;
};

// The rope coil of the scene object "Logic", or null (logged).
RopeCoil* ropeCoilOnLogic(const Behaviour& from);

}  // namespace rr::game
