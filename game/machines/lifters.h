#pragma once
// The lift and tilt buttons of the loading machines: each press moves or turns a part of the
// machine towards an absolute target (replacing its running motion, so the opposite button
// reverses it from where it stands), each stop button freezes it, and the lift flags `up` and
// `down` of the game-state record tell the objective triggers what the lift is doing.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

// The forks of a forklift: the handler sits on the moving part itself.
class lifterControls : public Behaviour {
public:
    void start() override;
    void lifterdown();
    void lifterup();
    void lifterstop();
};

// A platform lift: `up1` rises and sinks; the lowered flag follows half a second after the press.
class liftercontroller : public Behaviour {
public:
    Ref<Object> up1;
    // Shared by every lift; cleared on the first frame and read by nobody.
    static bool uping, downing;

    void start() override;
    void up();
    void up2();
    void down();
    void wait();
};

// A three-joint boom: 0 turns about its vertical axis, 1 about its forward axis, 2 tilts.
class liftercontro : public Behaviour {
public:
    std::vector<Ref<Object>> controls;

    void up();
    void down();
    void right();
    void left();
    void up1();
    void down1();
    void stop();
    void stop1();
    void stop2();
};

}  // namespace rr::game
