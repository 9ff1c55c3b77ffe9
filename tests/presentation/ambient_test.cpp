/*
 * Checks how the ambient behaviours move, turn and scroll things over time. A typical test creates
 * objects, attaches a behaviour by type or by registered name, advances the world by seconds or
 * frames, and compares transforms, tween counts or texture offsets with values worked out from
 * rates. Several behaviours depend on the shared state behind gm(), so the mission or count is set
 * before the world runs. Some move objects they find by name, which makes names, and clearing
 * objects away between cases, part of the set-up.
 */
#include <gtest/gtest.h>

#include "game/presentation/ambient.h"
#include "platform/core/registry.h"
#include "platform/graphics/animation.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "presentation_fixture.h"

namespace {

using namespace rr;
using namespace rr::game;
using presentation_test::signedAngle;

class AmbientTest : public presentation_test::PresentationFixture {
protected:
    // Local position and signed local angles of the object after `seconds`.
    std::pair<Vec3, Vec3> after(Object& o, float seconds) {
        // This advances the whole world, not just `o`, so other objects left in it move on as
        // well.
        run(seconds);
        Vec3 e = o.transform().localEulerAngles();
        return {o.transform().localPosition(), {signedAngle(e.x), signedAngle(e.y), signedAngle(e.z)}};
    }
};

// Where each first-frame recipe has its object after 2 s (from the origin, unturned).
TEST_F(AmbientTest, FirstFrameRecipesMoveAtTheirRates) {
    struct Case {
        const char* behaviour;
        int level;
        Vec3 position;  // after 2 s
        Vec3 angles;    // after 2 s, signed
    };
    // The dogmove row is a straight line of (0, 1.93, -8), whose length is 8.2295, covered at 1.5
    // units per second. After 2 s it is 3 units along, a fraction of 0.3645, which gives y of
    // about 0.70 and z of about -2.92.
    const Case cases[] = {
        {"LoopRotate", 1, {}, {0, 0, 10}},
        {"LoopRotateZee", 1, {}, {0, 0, 110}},   // -250 read back
        {"LoopRotate_X", 1, {}, {0, 0, 0}},       // regulated: paused while speed is below 0.3
        {"arrowmove", 1, {0, 2, 0}, {}},
        {"looproat1", 1, {0, 2, 0}, {}},
        {"updown1", 1, {}, {}},                   // waits 5 s first
        {"updown", 2, {0, 0.00034f, 0}, {}},      // arrives after 0.11 s
        {"updown", 3, {}, {}},
        {"walk", 1, {0, 0, 2}, {}},
        {"walk", 2, {}, {}},
        {"dogmove", 1, {0, 1.93f * 2 * 1.5f / 8.2295f, -8 * 2 * 1.5f / 8.2295f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.behaviour) + " in mission " + std::to_string(c.level));
        // The mission goes in before the component is added, because the same name can have
        // another recipe in another mission: walk covers 2 units in mission 1 and stays put in
        // mission 2.
        gm().i_CurrentLevel = c.level;
        Object* o = object(c.behaviour);
        o->addComponent(*Registry::instance().find(c.behaviour));
        auto [p, e] = after(*o, 2);
        EXPECT_TRUE(approx(p, c.position, 0.03f)) << p.x << " " << p.y << " " << p.z;
        EXPECT_TRUE(approx(e, c.angles, 1.5f)) << e.x << " " << e.y << " " << e.z;
        world.destroy(o);
    }
}

TEST_F(AmbientTest, RotationRecipesSpinAtTheirSpeeds) {
    // The slow spins, read after 1 s: speed in degrees per second about x.
    for (auto [name, degrees] : {std::pair{"looproat", 30.f}, {"MOVETRYE", -35.f}, {"cartrye", -300.f}}) {
        SCOPED_TRACE(name);
        Object* o = object(name);
        o->addComponent(*Registry::instance().find(name));
        run(1);
        // Turning about x alone: the angle is the one between forward and its start.
        const Vec3 f = o->transform().forward();
        // Taking atan2 of two components gives an angle over the whole circle, and 57.29578 turns
        // radians into degrees.
        const float turned = std::atan2(-f.y, f.z) * 57.29578f;
        // Both sides are brought into the same signed range first: -300 degrees compares as 60.
        // Only the size of the turn is compared, not its direction.
        EXPECT_NEAR(std::fabs(signedAngle(wrapAngle360(turned))), std::fabs(signedAngle(wrapAngle360(degrees))), 3.5f);  // within a frame
        world.destroy(o);
    }
}

TEST_F(AmbientTest, RegulatedSpinPausesResumesAndSlows) {
    // The duration does not simply grow with the input: 10 and 25 both give 225, while 15 between
    // them gives 360.
    EXPECT_EQ(LoopRotate_X::regulatedDuration(10), 225.f);
    EXPECT_EQ(LoopRotate_X::regulatedDuration(15), 360.f);
    EXPECT_EQ(LoopRotate_X::regulatedDuration(25), 225.f);
    auto* spin = on<LoopRotate_X>("fan");
    spin->speed = 5;  // only resumes: the recipe's 200 degrees per second
    run(0.1f);
    EXPECT_NEAR(signedAngle(spin->transform().localEulerAngles().x), 20, 2.f);
    // 0.1 is under the 0.3 limit below which the recipe pauses. One frame has to pass for the
    // pause to take hold before the held rotation is read.
    spin->speed = 0.1f;
    frames(1);
    const Quat held = spin->transform().localRotation();
    run(1);
    EXPECT_TRUE(approx(spin->transform().localRotation(), held));
    // The tween is paused rather than removed, so it still counts.
    EXPECT_EQ(world.tweens().count(), 1u);
}

TEST_F(AmbientTest, TrafficRequestedEveryFrameDrivesItsLineWithoutPilingUp) {
    Object* car = object("Car_6");
    Object* truck = object("Model_Truck");
    // The behaviours sit on objects of their own and drive the car and the truck, which they find
    // by name.
    on<carsmove1>("traffic");
    on<CYCLEMOVE>("traffic2");
    run(1.5f);
    // A tenth of the 460.5 line in 1.5 s means 15 s for the whole line at a steady pace. After the
    // further 14 s below, the car is 0.5 s into its next pass, at about 15.
    EXPECT_NEAR(car->transform().localPosition().z, 460.5f * 0.1f, 0.5f);
    EXPECT_NEAR(truck->transform().localPosition().z, 208 * 1.5f / 90, 0.1f);
    // One tween for the car and one for the truck, although both lines are requested on every
    // frame.
    EXPECT_EQ(world.tweens().count(), 2u);
    run(14);  // the car's line loops: back near its start
    EXPECT_LT(car->transform().localPosition().z, 460.5f * 0.1f);
    world.tweens().stop(*car);  // stopped from outside: its line is asked for again the next frame
    frames(1);
    EXPECT_TRUE(world.tweens().isTweening(*car));
    EXPECT_EQ(world.tweens().count(), 2u);
    // Another of its name takes the line once the first is no longer the one a search finds.
    Object* other = object("Car_6");
    frames(1);
    EXPECT_FALSE(world.tweens().isTweening(*other));
    car->setName("Parked");
    frames(1);
    EXPECT_TRUE(world.tweens().isTweening(*other));
    // With this one switched off and the first given its name back, the search finds the first
    // again. The count then covers the car, the truck and the line kept for the inactive object.
    other->setActive(false);
    car->setName("Car_6");
    frames(1);
    EXPECT_TRUE(world.tweens().isTweening(*car));
    EXPECT_EQ(world.tweens().count(), 3u) << "the switched-off one's line waits aside";
}

TEST_F(AmbientTest, MissionArrowSwingsOnlyInMissionsOneToThree) {
    for (auto [level, target] : {std::pair{1, -180.f}, {2, 99.f}, {3, -415.f}, {4, 0.f}}) {
        SCOPED_TRACE(level);
        gm().i_CurrentLevel = level;
        Object* arrows[] = {object("arrow1"), object("arrow2"), object("arrow3")};
        Object* mover = object("mover");
        mover->addComponent<move>();
        run(0.5f);
        // Mission 4 has no arrow of its own, so z is a plain 0; arrows[3] would be past the end of
        // the array.
        const float z = level <= 3 ? arrows[level - 1]->transform().localPosition().z : 0.f;
        // Half the target after 0.5 s fits a swing of 1 s, so one frame covers target * step, and
        // 1.1 adds a small margin. In mission 1 the arrow should be near -90.
        EXPECT_NEAR(z, target / 2, std::fabs(target) * step * 1.1f);  // within a frame
        // The arrows go before the next mission creates new ones under the same names, so that a
        // search by name cannot land on an old one.
        for (Object* a : arrows) world.destroy(a);
        world.destroy(mover);
        frames(1);
    }
}

TEST_F(AmbientTest, WalkerInMissionTenSwitchesOnTheLady) {
    gm().i_CurrentLevel = 10;
    Object* lady = object("lady");
    lady->setActive(false);
    auto* w = on<walk>("walker");
    // The reference is filled in before the first frame, while the lady is still switched off.
    w->lady = lady;
    run(1);
    EXPECT_TRUE(lady->activeSelf());
    EXPECT_NEAR(w->transform().localPosition().z, 1, 0.03f);
}

TEST_F(AmbientTest, DogsTakeTheirSecondStagePlacesWhenCountIsTwo) {
    gm().count = 2;
    Object* dog = object("dog");
    Object* dog1 = object("dog1");
    auto* d = on<dogdown>("dogs");
    d->dog = dog;
    d->dog1 = dog1;
    frames(1);
    EXPECT_TRUE(approx(dog->transform().localPosition(), Vec3{2.63f, 2, -10}));
    EXPECT_TRUE(approx(dog1->transform().localPosition(), Vec3{2.63f, 1.62f, -3.67f}));
    // Compared as a rotation, not as angles, because one rotation can be written as several sets
    // of angles.
    EXPECT_TRUE(approx(dog->transform().localRotation(), Quat::euler(-1.5f, 180, 0)));
}

TEST_F(AmbientTest, RiserRestsAtTheBottomThenRisesAndSinks) {
    auto* lift = on<loopro>("lift", {0, 9.12f, 0});
    run(1.9f);
    EXPECT_NEAR(lift->transform().localPosition().y, 9.12f, 1e-3f);
    // The first 0.1 s completes the 2 s rest. The climb from 9.12 to 12.75 is 3.63 units, and at 2
    // units per second it takes 3.63 / 2 s; sinking takes as long again.
    run(0.1f + 3.63f / 2);
    EXPECT_NEAR(lift->transform().localPosition().y, 12.75f, 0.05f);
    run(3.63f / 2);
    EXPECT_NEAR(lift->transform().localPosition().y, 9.12f, 0.05f);
}

TEST_F(AmbientTest, ConstantSpinsFollowFrameTimeExceptRotate) {
    auto* perFrame = on<rotate>("rotate");
    auto* tyre = on<TyreRotation>("tyre");
    auto* amount = on<RotateBehaviour>("amount");
    amount->RotationAmount = {0, 45, 0};
    step = 1.f / 30;
    frames(30);
    // This one turns 2 degrees per frame whatever the frame length: 30 frames give 60 degrees, and
    // the 60 shorter frames below add 120 to make 180. The other two turn by elapsed time.
    EXPECT_NEAR(signedAngle(perFrame->transform().localEulerAngles().z), 60, 1e-2f);
    EXPECT_NEAR(tyre->transform().forward().z, -1, 1e-3f);  // half a turn in 1 s
    EXPECT_NEAR(signedAngle(amount->transform().localEulerAngles().y), 45, 0.01f);
    step = 1.f / 60;
    frames(60);
    EXPECT_NEAR(signedAngle(perFrame->transform().localEulerAngles().z), 180, 1e-2f);
    EXPECT_NEAR(signedAngle(amount->transform().localEulerAngles().y), 90, 0.01f);
    // Switched off it stands; on again it turns on from there.
    amount->setEnabled(false);
    frames(60);
    EXPECT_NEAR(signedAngle(amount->transform().localEulerAngles().y), 90, 0.01f);
    amount->setEnabled(true);
    frames(60);
    EXPECT_NEAR(signedAngle(amount->transform().localEulerAngles().y), 135, 0.01f);
}

TEST_F(AmbientTest, ScrollingTextureLeavesADisabledRendererAlone) {
    auto* r = object("road")->addComponent<MeshRenderer>();
    auto* scroll = r->object().addComponent<repeattex>();
    scroll->scrollSpeed = 0.5f;
    run(1);
    EXPECT_NEAR(r->material().getTextureOffset("_MainTex").y, -scroll->offset, 1e-5f);
    // The offset follows the world clock, not a sum of frame steps, and the material receives it
    // with the sign reversed.
    EXPECT_NEAR(scroll->offset, 0.5f * world.clock().time(), 1e-5f);
    r->setEnabled(false);
    const Vec2 kept = r->material().getTextureOffset("_MainTex");
    run(1);
    // The offset keeps counting while the renderer is off; only the write to the material is
    // skipped, so the texture offset stays as it was.
    EXPECT_NEAR(scroll->offset, 0.5f * world.clock().time(), 1e-5f);
    EXPECT_EQ(r->material().getTextureOffset("_MainTex"), kept);
}

TEST_F(AmbientTest, BicycleLeftAndRightTogetherMakeNoNetTurnButSpinTheWheelsTwice) {
    auto* bike = on<CapsuleManController1>("bike");
    Object* cycle = object("ice cram cycle");
    Object* wheel = object("Plane033");
    object("Plane034");
    frames(1);
    bike->rightdown();
    bike->leftdown();
    frames(1);
    EXPECT_TRUE(approx(bike->transform().localRotation(), Quat::identity(), 1e-4f));
    // Each held button adds 150 degrees per second to the wheel, so the two add up here while
    // their turns of the bike cancel out.
    EXPECT_NEAR(signedAngle(wheel->transform().localEulerAngles().x), 2 * 150 * step, 0.01f);
    bike->leftup();
    frames(1);
    // With only right still held, a single frame turns the bike by 0.8 degrees.
    EXPECT_NEAR(signedAngle(bike->transform().localEulerAngles().y), 0.8f, 1e-3f);
    bike->rightup();
    bike->movedown();
    run(1);
    EXPECT_NEAR(cycle->transform().position().z, 2, 0.03f);
    EXPECT_EQ(bike->speed, 10);
}

}  // namespace
