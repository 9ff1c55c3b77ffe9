/*
 * Checks the behaviours that place, turn, shake and switch cameras, along with a shadow that turns
 * to a light and an agent that follows a moving object. The tests wire objects into a behaviour's
 * fields, advance the world by frames or seconds, and read back positions, rotations and active
 * flags. Wobble and camera toggling depend on the shared state behind gm(), while the director is
 * told directly which numbered view to take and then drives some views frame by frame. The
 * follower test adds physics and a ground collider, which its navigation agent needs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/presentation/cameras.h"
#include "platform/packages/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "presentation_fixture.h"

namespace {

using namespace rr;
using namespace rr::game;
using presentation_test::signedAngle;

class CamerasTest : public presentation_test::PresentationFixture {};

TEST_F(CamerasTest, ShotWobbleFollowsTheSinesUntilTheFirstWaitClearsTheFlag) {
    auto* cam = on<cameffect>("cam");
    auto* cannon = on<cannaeffect>("cannon");
    gm().shootcheck = true;
    // Ten frames have to end before the camera's 0.25 s wait does, or the flag would already be
    // cleared when the angles are read.
    frames(10);
    const float t = world.clock().time();
    // The angle is a plain function of the clock, with an amplitude of one degree, so it can be
    // worked out from the current time without following earlier frames.
    EXPECT_NEAR(signedAngle(cam->transform().localEulerAngles().x), std::sin(30 * t), 1e-3f);
    EXPECT_NEAR(signedAngle(cam->transform().localEulerAngles().z), std::sin(20 * t), 1e-3f);
    EXPECT_NEAR(signedAngle(cannon->transform().localEulerAngles().x), std::sin(6 * t), 1e-3f);
    // The camera's first wait (0.25 s) ends both wobbles.
    run(0.3f);
    EXPECT_FALSE(gm().shootcheck);
    EXPECT_TRUE(approx(cam->transform().localRotation(), Quat::identity()));
    EXPECT_TRUE(approx(cannon->transform().localRotation(), Quat::identity()));
}

TEST_F(CamerasTest, CameraToggleSwitchesThePairOfItsMission) {
    // `changes` is false where the button does nothing, as in mission 3, and `mission2Pair` picks
    // cam2 and cam3 instead of cam and cam1.
    struct Case {
        int level;
        bool firstOnAfterOnePress, firstOnAfterTwo;
        bool mission2Pair;
        bool changes;
    };
    for (const Case& c : {Case{1, true, false, false, true}, Case{9, true, false, false, true},
                          Case{2, true, false, true, true}, Case{3, false, false, false, false}}) {
        SCOPED_TRACE(c.level);
        gm().i_CurrentLevel = c.level;
        auto* toggle = on<cameractive>("toggle");
        Object* a = object("a"); Object* b = object("b"); Object* a2 = object("a2"); Object* b2 = object("b2");
        // The first of each pair starts off and the second on, so one press should swap them and a
        // second press should swap them back.
        a->setActive(false); a2->setActive(false);
        toggle->cam = a; toggle->cam1 = b; toggle->cam2 = a2; toggle->cam3 = b2;
        frames(1);
        Object* first = c.mission2Pair ? a2 : a;
        Object* second = c.mission2Pair ? b2 : b;
        toggle->camer();
        EXPECT_EQ(first->activeSelf(), c.firstOnAfterOnePress);
        // In a mission with a pair the second camera is the opposite of the first. In mission 3
        // nothing is switched, so the second stays on as it began.
        EXPECT_EQ(second->activeSelf(), !c.changes || !c.firstOnAfterOnePress);
        toggle->camer();
        EXPECT_EQ(first->activeSelf(), c.firstOnAfterTwo);
        EXPECT_EQ(second->activeSelf(), true);
        EXPECT_EQ(toggle->check, false);
    }
}

TEST_F(CamerasTest, CirclingCameraKeepsTheStepOfItsFirstFrameAndLooksAtItsTarget) {
    Object* target = object("target", {0, 0, 10});
    auto* cam = on<camermovementt>("cam");
    cam->target = target;
    step = 1.f / 30;
    frames(1);
    // 0.0833 is 2.5 times the first frame's 1/30 s. The scaled value stays in `speed`, so the
    // shorter frames that follow still move the camera by 0.0833 and not by 0.0417.
    EXPECT_NEAR(cam->speed, 0.0833f, 1e-3f);
    step = 1.f / 60;
    const Vec3 before = cam->transform().position();
    // The right axis is taken before the frame, because the camera moves along it first and then
    // turns to the target, which changes the axis.
    const Vec3 right = cam->transform().right();
    frames(1);
    EXPECT_NEAR(cam->speed, 0.0833f, 1e-3f);
    EXPECT_NEAR(dot(cam->transform().position() - before, right), 0.0833f, 1e-3f);
    const Vec3 toTarget = (target->transform().position() - cam->transform().position()).normalized();
    EXPECT_TRUE(approx(cam->transform().forward(), toTarget, 1e-3f));

    auto* moving = on<camermove>("cam2");
    moving->speed = 3;
    moving->traget = target;
    frames(1);
    // This behaviour also overwrites `speed` with its first frame's share: 3 / 60 = 0.05.
    EXPECT_NEAR(moving->speed, 3.f / 60, 1e-4f);

    auto* perSecond = on<lookat>("cam3");
    perSecond->speed = 6;
    perSecond->target = target;
    frames(1);
    // Here the speed is per second, so one frame of 1/60 s at speed 6 moves 0.1. The target is
    // straight ahead on z, which makes sideways the x axis.
    EXPECT_NEAR(perSecond->transform().position().x, 0.1f, 1e-3f);
}

TEST_F(CamerasTest, LookAtTurnsToTheTargetAndAZeroDirectionOrNoTargetKeepsTheRotation) {
    auto* look = on<LookAtBehaviour>("look");
    const Quat start = Quat::euler(10, 20, 0);
    look->transform().setRotation(start);
    frames(2);
    EXPECT_TRUE(approx(look->transform().rotation(), start));
    Object* target = object("target");  // at the object's own position
    // Target and object share a position, so the direction between them has no length and gives no
    // rotation to turn to.
    look->Target = target;
    frames(2);
    EXPECT_TRUE(approx(look->transform().rotation(), start));
    target->transform().setPosition({5, 0, 0});
    frames(1);
    EXPECT_TRUE(approx(look->transform().forward(), Vec3{1, 0, 0}, 1e-4f));
}

class CameraDirectorTest : public presentation_test::PresentationFixture {
protected:
    Object* camera = object("camera");
    Object* p0 = object("street", {1, 2, 3});
    Object* p1 = object("rotary", {0, 0, 0});
    // Members are initialised in the order they are declared, so the camera and both points have
    // to stay above the director, whose initialiser uses them.
    CameraController* director = [this] {
        auto* d = on<CameraController>("director");
        d->cameraObject = camera;
        d->targetCameraPoints = {p0, p1};
        return d;
    }();
};

TEST_F(CameraDirectorTest, NamesThePointsAndMovesTheCameraToAPoint) {
    p1->transform().setLocalEulerAngles({0, 90, 0});
    // The names are filled in once a frame has run, whereas ChangeCamera below moves the camera at
    // once, without waiting for one.
    frames(1);
    EXPECT_EQ(director->targetCameraNames, (std::vector<std::string>{"street", "rotary"}));
    director->ChangeCamera(0);
    EXPECT_TRUE(approx(camera->transform().position(), Vec3{1, 2, 3}));
    director->ChangeCamera(1);
    EXPECT_TRUE(approx(camera->transform().localRotation(), Quat::euler(0, 90, 0)));
}

TEST_F(CameraDirectorTest, NumbersWithoutAPointOnlyRecordTheNumber) {
    director->ChangeCamera(0);
    director->ChangeCamera(5);  // no point 5: the camera stays (its drive then runs, as for any 5)
    EXPECT_EQ(director->activeCameraNum, 5);
    EXPECT_TRUE(approx(camera->transform().position(), Vec3{1, 2, 3}));
    // Returning to the street gives a known position and rotation for the checks in the loop.
    director->ChangeCamera(0);
    // With two points, 2 is the first number past the end and -1 lies below the start. The three
    // frames after each change show that none of these numbers drives the camera either.
    for (int n : {150, 2, 99, -1}) {
        SCOPED_TRACE(n);
        director->ChangeCamera(n);
        EXPECT_EQ(director->activeCameraNum, n);
        frames(3);
        EXPECT_TRUE(approx(camera->transform().position(), Vec3{1, 2, 3}));
        EXPECT_TRUE(approx(camera->transform().rotation(), Quat::identity()));
    }
}

TEST_F(CameraDirectorTest, RidesWithTheCarAndTheFlyingCharacter) {
    Object* car = object("car", {10, 0, 0});
    Object* flyer = object("flyer", {0, 10, 0});
    director->targetCameraAIDrivingCar = car;
    director->targetCameraFlyingCharacter = flyer;
    director->ChangeCamera(200);
    EXPECT_EQ(camera->parent(), car);
    // The camera sits exactly at the car's position once it has become its child.
    EXPECT_TRUE(approx(camera->transform().position(), Vec3{10, 0, 0}));
    director->ChangeCamera(100);
    EXPECT_EQ(camera->parent(), flyer);
    // Going back to an ordinary point has to detach the camera, or it would go on riding with the
    // flyer.
    director->ChangeCamera(0);
    EXPECT_EQ(camera->parent(), nullptr);
}

TEST_F(CameraDirectorTest, DrivenPointsMoveEveryFrameAndJumpBack) {
    std::vector<Ref<Object>> points;
    // Nine points make the numbers 0 to 8 valid, which covers the driven views 1, 5 and 8 used
    // here.
    for (int k = 0; k < 9; ++k) points.push_back(object(("p" + std::to_string(k)).c_str()));
    points[5]->transform().setLocalPosition({0, 0, -51.5f});
    points[5]->transform().setLocalEulerAngles({0, 180, 0});  // forward is -z: z falls
    director->targetCameraPoints = points;
    director->ChangeCamera(5);
    run(0.4f);
    // The drive goes forward at 1 unit per second: from -51.5, 0.4 s leads to -51.9. Another 0.2 s
    // would reach -52.1, past the limit of -52.
    EXPECT_NEAR(camera->transform().localPosition().z, -51.9f, 0.02f);
    run(0.2f);  // below -52: back to the start, then on again
    EXPECT_GT(camera->transform().localPosition().z, -52.f);
    EXPECT_LT(camera->transform().localPosition().z, -51.5f);

    director->ChangeCamera(1);
    run(1);
    // Point 1 rolls the camera about z and point 8 turns it about y, both at 5 degrees per second.
    EXPECT_NEAR(signedAngle(camera->transform().localEulerAngles().z), 5, 0.1f);
    director->ChangeCamera(8);
    run(1);
    EXPECT_NEAR(signedAngle(camera->transform().localEulerAngles().y), 5, 0.1f);
}

TEST_F(CamerasTest, ShadowTurnsItsUpAxisToTheLightAndWaitsForAMissingLight) {
    auto* follow = on<SmoothShadowFollow>("blob");
    Object* shadow = object("smooth");
    shadow->setParent(&follow->object());
    const Quat start = Quat::euler(0, 30, 0);
    shadow->transform().setRotation(start);
    frames(2);
    EXPECT_TRUE(approx(shadow->transform().rotation(), start));
    // The light appears only after frames have already run, so the behaviour has to go on looking
    // for it by name. From the origin, the direction to it is (1, 0, 0).
    object("2DLight", {3, 0, 0});
    frames(1);
    EXPECT_TRUE(approx(shadow->transform().up(), Vec3{1, 0, 0}, 1e-4f));
}

}  // namespace

namespace {

// A yard of ground for the follower's navigation mesh.
class FollowerTest : public presentation_test::PresentationFixture {
protected:
    // Physics is installed while the fixture is being constructed, so it is in place before SetUp
    // adds the collider.
    rr::PhysicsSystem& physics = rr::installPhysics(world);
    void SetUp() override {
        PresentationFixture::SetUp();
        // The box is 1 unit high and centred at -0.5, so its top lies at y = 0. It reaches from
        // -40 to 40 on x and z, which holds the positions used below.
        rr::Object* yard = object("Yard", {0, -0.5f, 0});
        yard->addComponent<rr::BoxCollider>()->setSize({80, 1, 80});
    }
    // Height is left out, so a difference in y between the agent and its goal does not count.
    static float flat(rr::Vec3 a, rr::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(FollowerTest, TheAgentHeadsForTheFollowedObjectWhereverItGoesAndStopsShortOfIt) {
    rr::Object* truck = object("Truck", {20, 0, 0});
    rr::Object* dog = object("Dog", {-20, 0, 0});
    auto* agent = dog->addComponent<rr::NavMeshAgent>();
    agent->speed = 5;
    agent->stoppingDistance = 2;
    auto* follow = object("Follow")->addComponent<rr::game::followcar>();
    follow->truck = truck;
    follow->car = dog;
    // The dog starts 40 units away and stops 2 short, so 38 units at speed 5 take about 7.6 s. The
    // second trip, from about x = 18 to z = 30, is some 33 units or 6.6 s; 10 s leaves room to
    // speed up and slow down.
    run(10);
    EXPECT_NEAR(flat(dog->transform().position(), truck->transform().position()), 2, 0.1f);
    truck->transform().setPosition({0, 0, 30});
    frames(1);
    EXPECT_LT(flat(agent->destination(), {0, 0, 30}), 0.01f) << "the next frame it heads for the new place";
    run(10);
    EXPECT_NEAR(flat(dog->transform().position(), {0, 0, 30}), 2, 0.1f);

    // Without an agent, or with the followed object gone, nothing moves and nothing breaks.
    rr::Object* stray = object("Stray", {-30, 0, -30});
    auto* idle = object("Idle")->addComponent<rr::game::followcar>();
    idle->truck = truck;
    idle->car = stray;
    // The dog is already at rest near the truck, so with its goal gone it should stay within 0.01
    // of where it stands.
    world.destroy(truck);
    const rr::Vec3 at = dog->transform().position();
    run(1);
    EXPECT_EQ(stray->transform().position(), rr::Vec3(-30, 0, -30));
    EXPECT_LT(flat(dog->transform().position(), at), 0.01f);
}

}  // namespace
