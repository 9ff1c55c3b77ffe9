#pragma once
// A world that the core tests step by hand in small fixed frames.
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace coretest {

class SteppedWorldTest : public ::testing::Test {
protected:
    rr::World world;
    // Frames of `dt` until `seconds` have passed.
    void run(float seconds, float dt = 0.01f) {
        for (float s = 0; s < seconds - 1e-6f; s += dt) world.frame(dt);
    }
};

}  // namespace coretest
