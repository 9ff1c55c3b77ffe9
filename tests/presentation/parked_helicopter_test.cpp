// The helicopter parked at the airport in the mission world: its main rotor turns about its hub
// on the mast and its tail rotor about its own, while the body stands still on its pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "tests/support/engine_fixture.h"

namespace {

using rr::Vec3;

class ParkedHelicopter : public rrtest::EngineFixture {};

TEST_F(ParkedHelicopter, ItsRotorsTurnAtTheirHubsWhileTheBodyStandsStill) {
    ASSERT_TRUE(engine->scenes().loadNow(2));
    rr::World& world = this->world();
    rr::Object* heli = world.find("HelicopterOH58(Clone)");
    ASSERT_TRUE(heli);
    rr::Object* rotor = heli->findDescendant("Rotor");
    rr::Object* tail = heli->findDescendant("Tail Rotor");
    ASSERT_TRUE(rotor && tail);
    world.frame(0.02f);
    const Vec3 body = heli->transform().position();
    const Vec3 hub = rotor->transform().position(), tailHub = tail->transform().position();
    const Vec3 blade = rotor->transform().forward(), tailBlade = tail->transform().up();
    for (int k = 0; k < 5; ++k) world.frame(0.02f);
    EXPECT_TRUE(rr::approx(heli->transform().position(), body, 1e-3f));
    EXPECT_TRUE(rr::approx(rotor->transform().position(), hub, 1e-4f)) << "turning on its hub";
    EXPECT_TRUE(rr::approx(tail->transform().position(), tailHub, 1e-4f));
    EXPECT_TRUE(rr::approx(rotor->transform().up(), heli->transform().up(), 1e-4f)) << "about the mast";
    EXPECT_TRUE(rr::approx(tail->transform().right(), heli->transform().right(), 1e-4f)) << "about its axle";
    const float turned = std::acos(std::clamp(rr::dot(blade, rotor->transform().forward()), -1.f, 1.f));
    const float tailTurned = std::acos(std::clamp(rr::dot(tailBlade, tail->transform().up()), -1.f, 1.f));
    EXPECT_GT(turned, 0.5f) << "a main rotor turns fast";
    EXPECT_GT(tailTurned, 0.5f) << "and its tail rotor faster";
}

}  // namespace
