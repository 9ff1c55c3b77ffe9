// The walker of mission 5: the driving keys and pedals walk and turn it, it keeps to the ground
// and steps onto a kerb, and it stands still when control is taken away.
#include <gtest/gtest.h>

#include <cmath>

#include "machine_fixture.h"
#include "platform/core/input.h"
#include "platform/packages/character/character_controller.h"
#include "platform/physics/physics.h"

namespace {

class WalkerTest : public machines_test::MachineFixture {
protected:
    rr::PhysicsSystem& physics = rr::installPhysics(world);
    rr::CharacterController* walker = nullptr;

    void SetUp() override {
        MachineFixture::SetUp();
        rr::Object* ground = make("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<rr::BoxCollider>()->setSize({100, 1, 100});
        rr::Object* kerb = make("Kerb");
        kerb->transform().setPosition({0, 0.1f, 20});
        kerb->addComponent<rr::BoxCollider>()->setSize({10, 0.2f, 10});
        rr::Object* man = make("man");
        man->transform().setPosition({0, 0, 0});
        man->addComponent<rr::Rigidbody>()->setKinematic(true);
        man->addComponent<rr::CapsuleCollider>();
        walker = man->addComponent<rr::CharacterController>();
        frames(1);
    }
    rr::Vec3 at() { return walker->transform().position(); }
};

TEST_F(WalkerTest, GasWalksForwardsTurnsWithTheSteeringKeysAndStepsOntoTheKerb) {
    world.input().keyDown("up");
    run(2);
    EXPECT_NEAR(at().z, 6, 0.2f);  // 3 m/s
    EXPECT_NEAR(at().y, 0, 0.01f);
    run(3);  // onto the kerb at z 15
    EXPECT_NEAR(at().y, 0.2f, 0.01f);
    world.input().keyUp("up");
    world.input().keyDown("right");
    run(0.75f);  // 90 degrees at 120 a second
    world.input().keyUp("right");
    frames(1);
    EXPECT_NEAR(walker->transform().eulerAngles().y, 90, 2);
    float x = at().x;
    world.input().keyDown("down");
    run(1);
    EXPECT_NEAR(at().x, x - 1.5f, 0.1f);  // backwards at half speed
    walker->canControl = false;
    float z = at().z;
    run(1);
    EXPECT_NEAR(at().z, z, 0.001f);
    EXPECT_EQ(walker->walking(), 0);
}

TEST_F(WalkerTest, FallsWhereThereIsNoGround) {
    walker->transform().setPosition({80, 5, 80});
    run(0.5f);
    EXPECT_LT(at().y, 1);
}

}  // namespace
