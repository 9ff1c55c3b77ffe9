// Switching within a mission: the three-joint machine's buttons, the hand-over between driving and
// that machine, the steering switch, the coupling trigger, and the hanging load's bob and sway.
#include <gtest/gtest.h>

#include <cmath>

#include "crane_train_fixture.h"
#include "game/machines/container.h"
#include "game/machines/controlsawitch.h"
#include "game/machines/controlshift.h"
#include "game/machines/jointed.h"
#include "game/machines/toopcontrol.h"
#include "game/shooting/effects.h"
#include "platform/core/registry.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/ui/canvas.h"

namespace crane_train_test {

namespace {

using rr::Vec3;

// Builds the machines of one mission by hand in an otherwise empty stage, calls their button
// methods directly, plays frames on, and then reads transforms, active flags, body state and the
// shared record behind gm(). The game-state record and the steering-wheel setting are shared
// between the parts under test, so a test sets them to a known value before it relies on them.
// Controls are hidden by scaling them to zero as well as by switching them off, which is why both
// scale and active state are checked.
class SwitchingTest : public MachineFixture {
protected:
    // The steering-wheel choice is kept outside the world, behind free functions, so a test that
    // ends with it off would pass that on to the next one. It is put back on here before the
    // engine goes down.
    void TearDown() override {
        rr::vehicle::setUseSteeringWheel(true);
        MachineFixture::TearDown();
    }
    static Vec3 scaleOf(rr::Object* o) { return o->transform().localScale(); }
};

// Each button turns its joint linearly at its speed to an absolute angle (read back in 0..360, so
// a turn from 330 to 0 runs the long way down, as every rotation tween does); stop pauses it and
// the next button goes on from there.
TEST_F(SwitchingTest, TheMachinesJointsTurnToTheirTargetsAndStopAndGoOn) {
    rr::Object* swivel = make("Swivel");
    rr::Object* turner = make("Turner");
    rr::Object* tilt = make("Tilt");
    auto* t = make("Buttons")->addComponent<rr::game::toopcontrol>();
    t->toopo = swivel;
    t->toopo1 = turner;
    t->toopo2 = tilt;
    // Angles read back in 0..360, so a turn below zero appears as a value just under 360.
    auto x = [](rr::Object* o) { return o->transform().localEulerAngles().x; };
    // Both flags start true so that clearing either one can be seen; from false the check after
    // the first button would prove nothing.
    gm().up = gm().down = true;
    t->down();
    EXPECT_FALSE(gm().up || gm().down);
    // 0.3 s is 10 frames of 0.03 s, and 15 degrees a second for that long gives 4.5. The tolerance
    // of 0.6 leaves room for one frame of turning, 0.45 degrees.
    run(0.3f);
    EXPECT_NEAR(x(swivel), 4.5f, 0.6f) << "15 degrees a second, linear";
    t->stop();
    run(1);
    EXPECT_NEAR(x(swivel), 4.5f, 0.6f) << "paused";
    t->down();
    // The remaining 4.5 degrees need 0.3 s, so a full second also shows that the joint halts at 9
    // and does not overshoot.
    run(1);
    EXPECT_NEAR(x(swivel), 9, 1e-3f) << "went on to its target";
    t->right();
    run(2);
    EXPECT_NEAR(turner->transform().localEulerAngles().z, 50, 1) << "25 degrees a second";
    t->stop1();
    run(1);
    EXPECT_NEAR(turner->transform().localEulerAngles().z, 50, 1);
    t->down1();
    EXPECT_TRUE(gm().up);
    EXPECT_FALSE(gm().down);
    // Two seconds at 15 degrees a second take the tilt to -30, which reads back as 330.
    run(2);
    EXPECT_NEAR(x(tilt), 330, 1);
    t->stop2();
    run(1);
    EXPECT_NEAR(x(tilt), 330, 1);
    t->up1();
    EXPECT_TRUE(gm().down);
    EXPECT_FALSE(gm().up);
    // The turn starts from the read-back 330, not from -30, so heading for 0 takes off another 30
    // degrees in two seconds and gives 300. Starting from -30 would have ended near 0.
    run(2);
    EXPECT_NEAR(x(tilt), 300, 1) << "towards 0 by way of the read-back angles";
}

TEST_F(SwitchingTest, TheControlShiftHandsOverToTheMachineAndBack) {
    // The hand-over is the same for both values; cars only decides whether camer comes back
    // afterwards. Each pass ends with its own TearDown, so the objects of one pass cannot affect
    // the next.
    for (int cars : {0, 1}) {
        SCOPED_TRACE("cars " + std::to_string(cars));
        SetUp();
        auto* shift = make("Shift")->addComponent<rr::game::controlshift>();
        rr::Object* truck = make("Truck");
        auto* body = truck->addComponent<rr::Rigidbody>();
        truck->addComponent<rr::BoxCollider>();
        shift->truck = truck;
        shift->cam = make("Cam");
        shift->cam1 = make("Cam1", nullptr, false);
        rr::Object* boat = make("Boat");
        auto* rocking = boat->addComponent<rr::game::BarrelEffect>();
        shift->boat = boat;
        shift->boatsaver = make("Boatsaver");
        shift->top1 = make("Top1");
        shift->too2 = make("Too2");
        shift->canopoint = make("Canopoint");
        // A place away from the origin, so that the move of too2 onto it can be told from no move
        // at all.
        shift->canopoint->transform().setPosition({5, 6, 7});
        shift->camer = make("Camer");
        shift->toopcontrol = make("ToopSet", nullptr, false);
        shift->shipbtn = make("ShipBtn", nullptr, false);
        shift->toopbtn = make("ToopBtn");
        rr::Object* canvas = make("Canvas");
        canvas->addComponent<rr::Canvas>();
        std::vector<rr::Object*> sets;
        for (int k = 0; k < 4; ++k) {
            rr::Object* s = make("Set" + std::to_string(k), canvas);
            shift->truckcontrol.push_back(s);
            sets.push_back(s);
        }
        // The slider is not handed to the shift: it is only a child of the last control set, yet
        // the hand-over must still change its value.
        auto* slider = make("Slider", sets[3])->addComponent<rr::Slider>();
        gm().cars = cars;
        frames(1);

        // No frame is played between this call and its checks, so the whole hand-over has to be
        // done when the call returns. The same holds for ship1 below.
        shift->toop1();
        EXPECT_EQ(gm().i, 2);
        EXPECT_FALSE(shift->toopbtn->activeSelf() || shift->camer->activeSelf() || shift->top1->activeSelf());
        EXPECT_FLOAT_EQ(slider->value(), 0.35f);
        EXPECT_TRUE(rr::approx(shift->too2->transform().position(), {5, 6, 7}, 1e-4f));
        EXPECT_FALSE(shift->boatsaver->activeSelf());
        EXPECT_FALSE(rocking->enabled());
        EXPECT_TRUE(body->isKinematic());
        for (rr::Object* s : sets) EXPECT_EQ(scaleOf(s), (Vec3{0, 0, 0}));
        EXPECT_TRUE(shift->toopcontrol->activeSelf() && shift->cam1->activeSelf() && shift->shipbtn->activeSelf());
        EXPECT_FALSE(shift->cam->activeSelf());

        shift->ship1();
        EXPECT_EQ(gm().i, 1);
        EXPECT_FALSE(shift->toopcontrol->activeSelf());
        EXPECT_EQ(shift->camer->activeSelf(), cars == 0) << "left hidden while cars is 1";
        // The return sets a place relative to the parent, whereas the hand-over was checked
        // against a world position.
        EXPECT_TRUE(rr::approx(shift->too2->transform().localPosition(), rr::game::controlshift::kDrivingPlace, 1e-3f));
        EXPECT_TRUE(shift->top1->activeSelf() && shift->cam->activeSelf() && shift->toopbtn->activeSelf() &&
                    shift->boatsaver->activeSelf());
        EXPECT_FALSE(shift->shipbtn->activeSelf() || shift->cam1->activeSelf());
        // The sets do not all return at the same size: the first two come back at 1 and the last
        // two at 2.
        EXPECT_EQ(scaleOf(sets[0]), (Vec3{1, 1, 1}));
        EXPECT_EQ(scaleOf(sets[1]), (Vec3{1, 1, 1}));
        EXPECT_EQ(scaleOf(sets[2]), (Vec3{2, 2, 2}));
        EXPECT_EQ(scaleOf(sets[3]), (Vec3{2, 2, 2}));
        EXPECT_TRUE(rocking->enabled());
        EXPECT_TRUE(body->isKinematic()) << "driving again does not make the truck dynamic";
        TearDown();
    }
    // The last pass has torn its world down, so one more is set up for the TearDown that the test
    // framework calls after the body.
    SetUp();
}

TEST_F(SwitchingTest, TheSteeringSwitchLeavesItsChoiceInTheStageCounter) {
    rr::Object* canvas = make("Canvas");
    canvas->addComponent<rr::Canvas>();
    auto* sw = make("Switch")->addComponent<rr::game::controlsawitch>();
    std::vector<rr::Object*> c;
    for (int k = 0; k < 6; ++k) {
        c.push_back(make("Control" + std::to_string(k), canvas));
        sw->controls.push_back(c.back());
    }
    auto* anchored = c[5]->addComponent<rr::CanvasRect>();
    sw->street();
    EXPECT_TRUE(rr::vehicle::useSteeringWheel());
    EXPECT_EQ(scaleOf(c[0]), (Vec3{0, 0, 0}));
    EXPECT_EQ(scaleOf(c[1]), (Vec3{1, 1, 1}));
    EXPECT_EQ(scaleOf(c[4]), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(gm().i, 2);
    // The scales are checked straight after the call, but the anchored position only once a frame
    // has passed.
    frames(1);
    EXPECT_EQ(anchored->anchoredPosition(), (rr::Vec2{-170, 60}));
    sw->leftr();
    EXPECT_FALSE(rr::vehicle::useSteeringWheel());
    EXPECT_EQ(scaleOf(c[1]), (Vec3{0, 0, 0}));
    EXPECT_EQ(scaleOf(c[0]), (Vec3{1, 1, 1}));
    EXPECT_EQ(scaleOf(c[4]), (Vec3{1.5f, 1.5f, 1.5f})) << "not reset";
    EXPECT_EQ(gm().i, 1);

    // On its first frame it switches the wheel off in the road missions that steer by buttons.
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE("mission " + std::to_string(level));
        // The setting outlasts each pass: without this, mission 4 would leave the wheel off and
        // mission 7 would seem to have switched it off. A new switch is made each time because the
        // step under test belongs to a component's first frame.
        rr::vehicle::setUseSteeringWheel(true);
        gm().i_CurrentLevel = level;
        make("Late switch")->addComponent<rr::game::controlsawitch>();
        frames(1);
        bool off = level == 4 || level == 5 || level == 6 || level == 8 || level == 10;
        EXPECT_EQ(rr::vehicle::useSteeringWheel(), !off);
    }
}

// While the "joint" body stays in the coupling trigger the vehicle is held and the next stage's
// objects come on; one second after the last step it stayed, the vehicle goes free again.
TEST_F(SwitchingTest, TheCouplingHoldsTheVehicleUntilASecondAfterTheJointLeaves) {
    rr::Object* trigger = make("Coupling");
    auto* volume = trigger->addComponent<rr::BoxCollider>();
    volume->setSize({2, 2, 2});
    volume->setTrigger(true);
    auto* j = trigger->addComponent<rr::game::jointed>();
    rr::Object* player = make("Player");
    // Far from the trigger and without gravity, the player neither enters the volume nor falls
    // into it; only the hitch can set the coupling off.
    player->transform().setPosition({0, 50, 0});
    auto* playerBody = player->addComponent<rr::Rigidbody>();
    playerBody->setUseGravity(false);
    player->addComponent<rr::BoxCollider>();
    j->player = player;
    // These four start on and must go off at the coupling; the three on the next line start off
    // and must come on.
    for (auto* f : {&j->plane, &j->coll, &j->cam1, &j->indicate}) *f = make("On");
    for (auto* f : {&j->plan1, &j->map, &j->mapioc}) *f = make("Off", nullptr, false);
    j->brake = make("Brake");
    j->brake1 = make("Brake1");
    rr::Object* hitch = make("Hitch");
    hitch->setTag("joint");
    // A kinematic hitch stays where the test puts it, so the test alone decides when it is inside
    // the volume, which reaches one unit from the origin along each axis.
    hitch->addComponent<rr::Rigidbody>()->setKinematic(true);
    hitch->addComponent<rr::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    hitch->transform().setPosition({0, 20, 0});
    frames(2);
    EXPECT_FALSE(playerBody->isKinematic());
    hitch->transform().setPosition({0, 0, 0});
    // Two seconds outlast the one-second wait of the earliest stays, so map is already on, while
    // the body is still held because the hitch has not left.
    run(2);
    EXPECT_TRUE(playerBody->isKinematic());
    EXPECT_EQ(gm().i, 3);
    EXPECT_FALSE(j->indicate->activeSelf() || j->cam1->activeSelf() || j->plane->activeSelf() ||
                 j->coll->activeSelf());
    EXPECT_TRUE(j->plan1->activeSelf());
    EXPECT_EQ(scaleOf(j->brake.get()), (Vec3{0, 0, 0}));
    EXPECT_EQ(scaleOf(j->brake1.get()), (Vec3{0.8f, 0.8f, 0.8f}));
    EXPECT_TRUE(j->map->activeSelf()) << "each stay's wait runs a second later";
    hitch->transform().setPosition({0, 20, 0});
    // The two runs bracket the release: 27 frames make 0.81 s, still held, and 13 more make 1.2 s,
    // free.
    run(0.8f);
    EXPECT_TRUE(playerBody->isKinematic());
    run(0.4f);
    EXPECT_FALSE(playerBody->isKinematic()) << "free a second after the last stay";
    EXPECT_TRUE(j->mapioc->activeSelf());
}

TEST_F(SwitchingTest, AHangingLoadBobsUpAndDownAndSways) {
    rr::Object* load = make("Load");
    load->addComponent<rr::game::container>();
    run(4);
    EXPECT_NEAR(load->transform().localPosition().y, 1, 0.05f) << "0.25 a second towards 3.7";
    // Taken from the clock after the run, so it belongs to the last frame played. The swing is at
    // most one degree either way, on x and z alike.
    float sway = std::sin(7 * world().clock().time());
    Vec3 angles = load->transform().localEulerAngles();
    // A sway of -0.5 reads back as 359.5; this turns it into -0.5 again so that it can be compared
    // with the sine.
    auto wrapped = [](float a) { return a > 180 ? a - 360 : a; };
    EXPECT_NEAR(wrapped(angles.x), sway, 0.01f);
    EXPECT_NEAR(wrapped(angles.z), sway, 0.01f);
    // The climb to 3.7 at 0.25 a second takes 14.8 s, of which 4 have been played. Four more
    // seconds then bring the load down by about 1, to 2.7.
    run(14.8f - 4);
    EXPECT_NEAR(load->transform().localPosition().y, 3.7f, 0.05f);
    run(4);
    EXPECT_NEAR(load->transform().localPosition().y, 2.7f, 0.05f) << "and back again";
}

}  // namespace
}  // namespace crane_train_test
