#pragma once
// A three-joint machine worked by held buttons: a swivel (`toopo`, about local x), a continuous
// turn (`toopo1`, about local z) and a tilt (`toopo2`, about local x). Each button starts a
// linear turn at a fixed speed to an absolute angle; its stop button pauses that joint's turns.
// The tilt buttons also say which way it went through the game-state flags `up` and `down`.
#include "platform/core/behaviour.h"

namespace rr::game {

class toopcontrol : public Behaviour {
public:
    Ref<Object> toopo, toopo1, toopo2;

    void up();
    void down();
    void right();
    void left();
    void up1();
    void down1();
    void stop();
    void stop1();
    void stop2();

    static constexpr float kSwivelUp = -30, kSwivelDown = 9, kSwivelSpeed = 15;
    static constexpr float kTurn = 1080, kTurnSpeed = 25;
    static constexpr float kTiltUp = 0, kTiltDown = -90, kTiltSpeed = 15;

private:
    void turn(Object* joint, char axis, float degrees, float degreesPerSecond);
    void pauseJoint(Object* joint);
};

}  // namespace rr::game
