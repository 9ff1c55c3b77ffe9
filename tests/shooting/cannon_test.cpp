/*
 * Checks the cannon's shot count, the flight and life of its shells, its aiming and zoom, and a
 * second gun fired by the pointer. A test calls a cannon method and then lets frames pass, since
 * the counter text, the barrel's turning and the mission's failure follow over time. The shot
 * count lies in the game manager: the cannon lowers it, the counter shows it, and running out
 * brings the game over dialog.
 */
#include <gtest/gtest.h>

#include "game/shooting/cannon.h"
#include "platform/graphics/camera.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/lifetime.h"
#include "shooting_fixture.h"

namespace {

using rr::game::ShootFromMouse;

class CannonTest : public shooting_test::ShootingFixture {
protected:
    ShootFromMouse* cannon = nullptr;
    rr::Object* barrel = nullptr;
    rr::TextMesh* counter = nullptr;

    void SetUp() override {
        ShootingFixture::SetUp();
        // An inactive template: a shot produces a copy named Shell(Clone), the name that
        // shellsInFlight looks for.
        rr::Object* shellTemplate = make("Shell", false);
        shellTemplate->setTag("Projectile");
        shellTemplate->addComponent<rr::SphereCollider>();
        // Gravity is off, so falling does not mix with the launch velocity under test.
        shellTemplate->addComponent<rr::Rigidbody>()->setUseGravity(false);
        barrel = make("Barrel");
        rr::Object* muzzle = make("Muzzle", true, barrel);
        muzzle->transform().setLocalPosition({0, 0, 3});
        rr::Object* o = make("Cannon");
        cannon = o->addComponent<ShootFromMouse>();
        cannon->weapon = barrel;
        cannon->projectile = shellTemplate;
        cannon->spawnProjectilePosition = muzzle;
        cannon->projectileVelocity = 500;
        cannon->projectileLife = 2;
        counter = make("ShellCount")->addComponent<rr::TextMesh>();
        make("Counter")->addComponent<rr::game::remainshoot>()->shoot = counter;
        // One frame lets the new components start before a test calls them.
        frames(1);
    }
    int shellsInFlight() const {
        int n = 0;
        // The template carries the same tag, so the name check keeps it out of the count.
        for (rr::Object* o : world.findAllWithTag("Projectile")) n += o->name() == "Shell(Clone)" ? 1 : 0;
        return n;
    }
};

TEST_F(CannonTest, FifteenShotsEmptyTheMagazineAndTheFailureComesOnce) {
    // The count starts at 15, so 14 shots leave 1 and the next one is the last.
    for (int shot = 0; shot < 14; ++shot) {
        cannon->shoot();
        frames(1);
    }
    EXPECT_EQ(gm().shoot, 1);
    EXPECT_FALSE(cannon->ok);
    cannon->shoot();
    EXPECT_TRUE(cannon->ok);  // the last shell
    // Gives the failure dialog time to arrive; the single entry in arrived shows that it came
    // once.
    run(3);
    EXPECT_EQ(gm().shoot, 0);
    EXPECT_EQ(counter->text(), "00");
    EXPECT_EQ(arrived, std::vector<std::string>{"GameOverDialog"});
    // An empty cannon fires nothing more and the count stays at zero.
    cannon->shoot();
    EXPECT_EQ(gm().shoot, 0);
    EXPECT_TRUE(happened("shells out", ""));
}

TEST_F(CannonTest, AShellFliesFromTheMuzzleAndIsGoneAfterItsLife) {
    cannon->shoot();
    frames(1);
    ASSERT_EQ(shellsInFlight(), 1);
    rr::Object* shell = world.findAllWithTag("Projectile").front();
    EXPECT_GT(shell->getComponent<rr::Rigidbody>()->velocity().z, 1);
    // Just past the projectileLife of 2 seconds set in the fixture.
    run(2.1f);
    EXPECT_EQ(shellsInFlight(), 0);
}

TEST_F(CannonTest, ShootcountTakesTwoUnlessTheLastShellIsStillUnfired) {
    // Two shells go at once: 5 becomes 3 and 2 becomes 0. A count of 1 stays at 1 while its shell
    // is unfired, but goes to -1 once that shell is marked as fired.
    struct Case {
        int count;
        bool lastShellFired;
        int left;
    } cases[] = {{1, false, 1}, {2, false, 0}, {5, false, 3}, {1, true, -1}};
    for (const Case& c : cases) {
        gm().shoot = c.count;
        cannon->ok = c.lastShellFired;
        cannon->shootcount();
        EXPECT_EQ(gm().shoot, c.left) << "from " << c.count;
    }
}

TEST_F(CannonTest, ACountTakenBelowZeroStillFailsTheMission) {
    gm().shoot = 1;
    cannon->ok = true;
    cannon->shootcount();
    run(3);
    // The count is now -1, yet the text stops at 00 and the failure still has to come, so
    // comparing the count with exactly zero would not be enough.
    EXPECT_EQ(counter->text(), "00");
    EXPECT_EQ(arrived, std::vector<std::string>{"GameOverDialog"});
}

TEST_F(CannonTest, TheCounterTurnsRedAtThree) {
    // 4 and 3 are the two sides of the limit; a frame has to pass after each change before the
    // counter shows it.
    gm().shoot = 4;
    frames(1);
    EXPECT_EQ(counter->text(), "04");
    EXPECT_EQ(counter->color(), rr::Color::white());
    gm().shoot = 3;
    frames(1);
    EXPECT_EQ(counter->text(), "03");
    EXPECT_EQ(counter->color(), rr::Color::red());
}

TEST_F(CannonTest, RaisingStopsAtSeventeenDegreesAndSidewaysGoesOnFromWhereItStopped) {
    cannon->up();
    EXPECT_TRUE(gm().up);
    run(1);
    // Raising is a negative turn about x, and the angle is read between 0 and 360, so -10 reads as
    // 350 and the limit of -17 as 343.
    EXPECT_NEAR(barrel->transform().localEulerAngles().x, 350, 0.5f);  // 10 degrees a second
    run(1);
    EXPECT_NEAR(barrel->transform().localEulerAngles().x, 343, 0.1f);  // -17, and no further
    cannon->right();
    EXPECT_FALSE(gm().up);
    run(2);
    cannon->stop();
    // The angle reached is kept as the base for the later checks, because 40 is matched here just
    // to within 1 degree.
    float stopped = barrel->transform().localEulerAngles().y;
    EXPECT_NEAR(stopped, 40, 1);  // 20 degrees a second
    run(1);
    EXPECT_NEAR(barrel->transform().localEulerAngles().y, stopped, 1e-3f);
    cannon->left();
    run(1);
    EXPECT_NEAR(barrel->transform().localEulerAngles().y, stopped - 20, 1);
}

TEST_F(CannonTest, ZoomEasesTheMainCameraTowardsItsTarget) {
    rr::Object* o = make("MainCamera");
    o->setTag("MainCamera");
    auto* camera = o->addComponent<rr::Camera>();
    camera->fieldOfView = 60;
    cannon->camerzoomin();
    // The view eases towards its target, so three seconds are given for it to come within 0.1 of
    // 40.
    run(3);
    EXPECT_NEAR(camera->fieldOfView, 40, 0.1f);
    cannon->camerzoomout();
    run(3);
    EXPECT_NEAR(camera->fieldOfView, 60, 0.1f);
}

}  // namespace

namespace {

TEST_F(CannonTest, ThePointerGunFiresTwoShellsAPressAndRestsWhenLocked) {
    rr::Object* cameraObject = make("MainCamera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 5, -10});
    cameraObject->addComponent<rr::Camera>();
    rr::Object* gunObject = make("PointerGun");
    auto* gun = gunObject->addComponent<rr::game::ShootFromMouse1>();
    gun->weapon = barrel;
    gun->projectile = cannon->projectile;
    gun->spawnProjectilePosition = cannon->spawnProjectilePosition;
    gun->projectileVelocity = 100;
    // Long enough that both shells still exist after the five seconds below; with a life of 2 the
    // final count of 2 could not hold.
    gun->projectileLife = 60;
    frames(1);
    world.input().setPointer({640, 360}, true);
    frames(1);
    EXPECT_EQ(shellsInFlight(), 2);
    frames(5);  // held: no more shells
    EXPECT_EQ(shellsInFlight(), 2);
    EXPECT_EQ(gm().shoot, 15);  // the pointer gun takes no shells from the count

    gun->lockControls = true;
    // The pointer has to be released before the next press, since a held press fires nothing more
    // and the locked check would prove nothing. The five seconds also let the locked barrel turn
    // back to its rest rotation.
    world.input().setPointer({640, 360}, false);
    run(5);
    EXPECT_TRUE(rr::approx(barrel->transform().localRotation(), rr::Quat::identity(), 1e-2f));
    world.input().setPointer({640, 360}, true);
    frames(1);
    EXPECT_EQ(shellsInFlight(), 2);  // locked: no firing
}

}  // namespace
