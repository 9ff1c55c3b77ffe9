// The lift and tilt buttons (motions and the lift flags), the load's stages and the gear lever.
#include <gtest/gtest.h>

#include <cmath>

#include "game/machines/grea.h"
#include "game/machines/lifters.h"
#include "game/machines/load.h"
#include "machine_fixture.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/scene/scene_lint.h"

namespace {

using namespace rr::game;

class LiftTest : public machines_test::MachineFixture {
protected:
    float height(rr::Object* o) { return o->transform().localPosition().y; }
    rr::Vec3 angles(const rr::Ref<rr::Object>& o) { return o->transform().localEulerAngles(); }
    // How far apart two angles are, the short way round.
    static float gap(float a, float b) { return std::fabs(std::remainder(a - b, 360.f)); }
};

TEST_F(LiftTest, ForksLowerAndRiseAtTheirSpeedAndStopWhereReleased) {
    rr::Object* forks = make("Forks");
    forks->transform().setLocalPosition({0, 0.3f, 0});
    gm().down = true;
    auto* lift = forks->addComponent<lifterControls>();
    frames(1);
    EXPECT_FALSE(gm().down);  // the first frame clears it
    lift->lifterdown();
    EXPECT_TRUE(gm().down);
    run(0.5f);  // 0.125 of 0.25 down at 0.25 per second
    EXPECT_NEAR(height(forks), 0.175f, 0.01f);
    lift->lifterstop();
    run(0.5f);
    EXPECT_NEAR(height(forks), 0.175f, 0.01f);
    lift->lifterdown();  // resumes and retargets
    run(1);
    EXPECT_FLOAT_EQ(height(forks), 0.05f);
    lift->lifterup();
    EXPECT_FALSE(gm().down);
    run(1.5f);
    EXPECT_FLOAT_EQ(height(forks), 0.4f);
}

TEST_F(LiftTest, PlatformLiftSetsItsFlagsAndTheLoweredFlagFollowsHalfASecondLater) {
    rr::Object* platform = make("Platform");
    auto* lift = make("Lift")->addComponent<liftercontroller>();
    lift->up1 = platform;
    liftercontroller::uping = true;
    frames(1);
    EXPECT_FALSE(liftercontroller::uping);
    lift->up();
    EXPECT_TRUE(gm().up);
    EXPECT_FALSE(gm().down);
    run(2);
    EXPECT_NEAR(height(platform), 0.1f, 0.01f);  // 0.05 per second towards 0.2
    lift->up2();
    EXPECT_FALSE(gm().up);
    run(1);
    EXPECT_NEAR(height(platform), 0.1f, 0.01f);
    // Down, then up within half a second: down is set all the same, half a second after the press.
    lift->down();
    EXPECT_FALSE(gm().down);
    run(0.2f);
    lift->up();
    EXPECT_FALSE(gm().down);
    run(0.35f);
    EXPECT_TRUE(gm().down);
    EXPECT_TRUE(gm().up);
    run(3);
    EXPECT_FLOAT_EQ(height(platform), 0.2f);
}

TEST_F(LiftTest, BoomJointsTurnToTheirTargetsAndSomeButtonsClearTheFlags) {
    auto* boom = make("Boom")->addComponent<liftercontro>();
    boom->controls = many("Joint", 3, true);
    frames(1);
    gm().up = gm().down = true;
    boom->down();  // 40 degrees at 15 per second
    EXPECT_TRUE(gm().up);
    run(1);
    EXPECT_LT(gap(angles(boom->controls[0]).y, 15), 0.5f);
    boom->stop();
    run(1);
    EXPECT_LT(gap(angles(boom->controls[0]).y, 15), 0.5f);
    boom->down();
    run(2);
    EXPECT_LT(gap(angles(boom->controls[0]).y, 40), 0.01f);
    boom->up();
    EXPECT_FALSE(gm().up);
    EXPECT_FALSE(gm().down);
    run(3);
    EXPECT_LT(gap(angles(boom->controls[0]).y, 0), 0.01f);
    boom->up1();  // tilt to -15: down set, up cleared
    EXPECT_TRUE(gm().down);
    EXPECT_FALSE(gm().up);
    run(1.1f);
    EXPECT_LT(gap(angles(boom->controls[2]).x, 345), 0.01f);
    boom->down1();
    run(1);
    boom->stop2();
    EXPECT_LT(gap(angles(boom->controls[2]).x, 0), 0.5f);  // from -15 up by 15
    gm().up = true;
    boom->right();  // three whole turns at 25 per second
    EXPECT_TRUE(gm().up);
    run(2);
    boom->stop1();
    EXPECT_LT(gap(angles(boom->controls[1]).z, 50), 0.5f);
    boom->left();
    EXPECT_FALSE(gm().up);
}

TEST_F(LiftTest, LoadStagesFollowTheTaggedPositionsWhileTheFlagsAreSet) {
    auto* stack = make("Load")->addComponent<load>();
    stack->loads = many("Stage", 4, false);
    stack->loads[0]->setActive(true);
    stack->loads[3]->setActive(true);
    stack->up1 = make("Lifted");
    stack->check = true;
    frames(1);
    EXPECT_FALSE(stack->check);  // cleared on the first frame
    auto& atTop = body("Top", "up");
    auto& atBottom = body("Bottom", "down");
    stack->onTriggerStay(atTop);  // no flag set: nothing
    EXPECT_TRUE(on(stack->loads[0]));
    gm().up = true;  // raising fires the first stage not yet done, and only that one
    stack->onTriggerStay(body("Anything", "Untagged"));
    EXPECT_FALSE(on(stack->loads[0]));
    EXPECT_TRUE(on(stack->loads[1]));
    EXPECT_TRUE(stack->check);
    EXPECT_FALSE(stack->check1);
    EXPECT_FALSE(gm().up);
    gm().down = true;  // lowered onto "down": the second stage
    stack->onTriggerStay(atBottom);
    EXPECT_FALSE(on(stack->loads[1]));
    EXPECT_TRUE(on(stack->loads[2]));
    EXPECT_FALSE(gm().down);
    gm().down = true;  // lowered onto "up" again: the first stage repeats, its flag is not asked
    stack->onTriggerStay(atTop);
    EXPECT_TRUE(on(stack->loads[1]));
    gm().up = true;  // the third stage is the only one left for a raise
    stack->onTriggerStay(atBottom);
    EXPECT_TRUE(stack->check2);
    EXPECT_FALSE(on(stack->loads[3]));
    run(2.5f);
    EXPECT_FLOAT_EQ(stack->up1->transform().localPosition().y, 0.1f);
}

TEST_F(LiftTest, GearLeverBands) {
    auto* lever = make("Lever");
    auto* bar = lever->addComponent<rr::Scrollbar>();
    auto* gear = make("Gear")->addComponent<grea>();
    gear->controls = many("GearBtn", 2, true);
    gear->controls.push_back(lever);
    for (int k = 0; k < 4; ++k) {
        rr::Object* car = make("Car" + std::to_string(k));
        car->addComponent<rr::VehicleController>();
        gear->cars.push_back(car);
    }
    frames(1);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);  // neutral on the first frame
    gm().carsno = 2;
    auto* vehicle = gear->cars[2]->getComponent<rr::VehicleController>();
    struct Case {
        float value;
        int gera;
        bool control;
        float forwardBtn, reverseBtn;  // scales of controls[0] and [1]
    };
    // Each case starts from Gera 9, control off and both buttons at 0.5.
    for (Case c : {Case{0, 1, true, 0, 1.25f}, Case{0.35f, 1, true, 0, 1.25f}, Case{0.36f, 0, false, 0.5f, 0.5f},
                   Case{0.7f, 0, false, 0.5f, 0.5f}, Case{0.72f, 9, false, 0.5f, 0.5f},
                   Case{0.75f, 2, true, 1.25f, 0}, Case{1.0f, 2, true, 1.25f, 0}}) {
        SCOPED_TRACE(c.value);
        gm().Gera = 9;
        vehicle->canControl = false;
        for (int k = 0; k < 2; ++k) gear->controls[k]->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        bar->setValueWithoutNotify(c.value);
        gear->down();
        EXPECT_EQ(gm().Gera, c.gera);
        EXPECT_EQ(vehicle->canControl, c.control);
        EXPECT_FLOAT_EQ(scaleX(gear->controls[0]), c.forwardBtn);
        EXPECT_FLOAT_EQ(scaleX(gear->controls[1]), c.reverseBtn);
    }
    // A vehicle number outside 0..3: the gear and the buttons still change.
    gm().carsno = 4;
    bar->setValueWithoutNotify(0.9f);
    gear->down();
    EXPECT_EQ(gm().Gera, 2);
}

}  // namespace

namespace {

// The linter names a machine whose arrays are shorter than its tables reach.
TEST(MachineLint, ShortArraysAreSceneErrors) {
    const char* scene = R"({"scene": 2, "objects": [
        {"name": "Cargo Trigger", "components": [{"type": "pickitem", "obj11": [null, null]}]},
        {"name": "Unloader", "components": [{"type": "damperdust"},
                                            {"type": "levelevent", "target": {"ref": "Unloader"}, "operation": "dusting"}]}]})";
    rr::LintReport report = rr::SceneLint::global().lintText(2, scene, "short.json");
    std::string text = report.text();
    EXPECT_NE(text.find("Cargo Trigger: pickitem `obj11` has 2 entries, needs at least 14"), std::string::npos) << text;
    EXPECT_NE(text.find("Cargo Trigger: pickitem `activ1` has 0 entries"), std::string::npos);
    EXPECT_NE(text.find("Unloader: damperdust `controls` has 0 entries"), std::string::npos);
    EXPECT_NE(text.find("dusting"), std::string::npos);
}

}  // namespace
