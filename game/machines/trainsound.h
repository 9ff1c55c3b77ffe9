#pragma once
// Plays its object's sound once every 20 seconds for as long as the object lives (the first time
// 20 seconds after its first frame).
#include "platform/core/behaviour.h"

namespace rr::game {

class trainsound : public Behaviour {
public:
    void start() override;
    void soundplay();

    static constexpr float kEvery = 20;
};

}  // namespace rr::game
