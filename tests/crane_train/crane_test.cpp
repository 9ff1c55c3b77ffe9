// The tower crane: the jib's swing, the rope coil's limits, the rope itself (it hangs at its
// length, never stretches or flies apart, carries a heavy load, keeps the hook out of the ground),
// and the hook's trigger: hooking, dropping, mission 3's finish and mission 7's hand-over.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "crane_train_fixture.h"
#include "game/machines/towercollect.h"
#include "game/machines/towercontrols.h"
#include "platform/packages/rope/rope.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/scene/scene_lint.h"

namespace crane_train_test {
namespace {

using rr::Vec3;
using rr::game::towercollect;
using rr::game::towercontrols;

constexpr float kReach = 19.45f;

class CraneTest : public MachineFixture {
protected:
    rr::Object* jib = nullptr;
    rr::Object* trolley = nullptr;
    rr::Object* hook = nullptr;
    rr::Rigidbody* hookBody = nullptr;
    rr::Rope* rope = nullptr;
    rr::RopeCoil* coil = nullptr;
    towercontrols* controls = nullptr;
    float pivotHeight = 20;

    // A crane standing at the origin on flat ground: the jib pivot 20 up (its own x axis up, the
    // jib along its z), the trolley at the jib's reach, a rope of `links` with the hook below.
    void build(int links = 20, float length = 2, float extensible = 26) {
        rr::Object* ground = make("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<rr::BoxCollider>()->setSize({200, 1, 200});
        rr::Object* crane = make("Crane");
        jib = make("Slewing Unit", crane);
        jib->transform().setLocalPosition({0, pivotHeight, 0});
        jib->transform().setLocalEulerAngles({0, 0, 90});
        trolley = make("Trolley", jib);
        trolley->transform().setLocalPosition({-0.6f, 0, kReach});
        hook = make("Hook");
        hook->transform().setPosition({0, 12, kReach});
        hookBody = hook->addComponent<rr::Rigidbody>();
        hookBody->setMass(400);
        hookBody->setDrag(0.6f);
        hookBody->setAngularDrag(4);
        hookBody->setCenterOfMass({0, 0, 0});
        hook->addComponent<rr::BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        rr::Object* volume = make("Hook Trigger", hook);
        auto* t = volume->addComponent<rr::BoxCollider>();
        t->setCenter({0, -1.7f, 0});
        t->setSize({3, 4.2f, 3});
        t->setTrigger(true);
        rr::Object* logic = make("Logic", crane);
        rope = logic->addComponent<rr::Rope>();
        rope->anchor = trolley;
        rope->end = hookBody;
        rope->links = links;
        rope->length = length;
        rope->extensibleLength = extensible;
        coil = logic->addComponent<rr::RopeCoil>();
        coil->rope = rope;
        coil->extensionSpeed = 2.5f;
        controls = crane->addComponent<towercontrols>();
        controls->obj = {jib};
    }
    Vec3 ropeTop() const { return trolley->transform().position(); }
    Vec3 ropeBottom() const { return hook->transform().transformPoint(rope->endOffset); }
    float hanging() const { return rr::distance(ropeTop(), ropeBottom()); }
    // The jib's heading: degrees from +z towards +x of the trolley about the mast.
    float heading() const {
        Vec3 p = trolley->transform().position();
        return std::atan2(p.x, p.z) * 180 / float(M_PI);
    }
    // Runs `seconds` while checking after every frame that the rope holds together (against its
    // length of this frame or the last: the coil changes it after the physics step).
    void runHeld(float seconds, float slack = 0.05f) {
        for (int k = 0; k < static_cast<int>(seconds / step + 0.5f); ++k) {
            frames(1);
            const float was = rope->currentLength() + coil->extensionSpeed * step;
            Vec3 b = ropeBottom();
            ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z));
            ASSERT_LE(hanging(), was * (1 + slack) + 0.05f) << "the rope stretched";
            Vec3 top = ropeTop();
            for (Vec3 p : rope->linkPositions())
                ASSERT_LE(rr::distance(p, top), was + 0.05f) << "a link flew off";
            ASSERT_LT(hookBody->velocity().length(), 40.f);
        }
    }
};

TEST_F(CraneTest, TheJibSwingsWhileAButtonIsHeldAndTheLaterPressWins) {
    build();
    frames(1);
    EXPECT_FLOAT_EQ(controls->speed, 15);
    EXPECT_FLOAT_EQ(controls->speed1, 3);
    EXPECT_EQ(controls->myScript.get(), coil) << "found on \"Logic\"";
    EXPECT_NEAR(heading(), 0, 0.01f);
    controls->Rightdown();
    run(2);
    EXPECT_NEAR(heading(), 30, 0.6f) << "15 degrees a second, turning +z towards +x";
    controls->Leftdown();  // both held: the later press clears the other
    EXPECT_FALSE(controls->check);
    run(1);
    EXPECT_NEAR(heading(), 15, 0.6f);
    controls->LeftUp();  // the right button is still down, but its flag was cleared
    float stopped = heading();
    run(1);
    EXPECT_NEAR(heading(), stopped, 1e-3f);
    controls->Rightdown();
    controls->check2 = controls->check3 = true;
    controls->Leftdown();
    EXPECT_FALSE(controls->check2 || controls->check3);
    controls->LeftUp();
    controls->RightUp();
}

// The coil pays out and reels in at its speed while its flags are set, and stays within 0 and the
// rope's extensible length; the rope takes the length the coil wants.
TEST_F(CraneTest, TheRopeCoilKeepsItsExtensionWithinTheRopesRange) {
    build(20, 2, 10);
    frames(2);
    controls->RopeRightDown();
    run(2);
    EXPECT_NEAR(coil->wantedExtension, 5, 0.1f);
    EXPECT_NEAR(rope->extension(), coil->wantedExtension, 1e-5f);
    run(4);
    EXPECT_FLOAT_EQ(coil->wantedExtension, 10) << "no further than the rope's extensible length";
    controls->RopeLeftDown();  // both set: they cancel
    run(1);
    EXPECT_FLOAT_EQ(coil->wantedExtension, 10);
    controls->RopeRightUp();
    run(1);
    EXPECT_NEAR(coil->wantedExtension, 7.5f, 0.1f);
    run(5);
    EXPECT_FLOAT_EQ(coil->wantedExtension, 0) << "no shorter than the rope's own length";
    controls->RopeLeftUP();
    EXPECT_FALSE(coil->payOut || coil->reelIn);
    rope->setExtension(-3);
    EXPECT_FLOAT_EQ(rope->extension(), 0);
    rope->setExtension(NAN);
    EXPECT_FLOAT_EQ(rope->extension(), 0);
}

struct RopeCase {
    int links;
    float step;
};

class RopeHolds : public CraneTest, public ::testing::WithParamInterface<RopeCase> {};

// At every length the buttons reach, at the game's physics steps, with the hook alone or a 2 t
// load under it and the jib swinging at full speed, the rope hangs at its length and holds.
TEST_P(RopeHolds, AtAnyLengthAndStepTheRopeHangsAtItsLengthAndHolds) {
    const RopeCase c = GetParam();
    step = c.step;
    world().clock().setFixedDeltaTime(step);
    pivotHeight = 55;  // the longest rope still hangs clear of the ground
    build(c.links, 2, 48);  // the mission world's crane: 2 m to 50 m, paid out at 4 m/s
    coil->extensionSpeed = 4;
    runHeld(3);
    EXPECT_NEAR(hanging(), 2, 0.1f) << "shortest";
    EXPECT_NEAR(ropeBottom().x, ropeTop().x, 0.2f) << "straight down";
    controls->RopeRightDown();
    runHeld(13);
    controls->RopeRightUp();
    runHeld(4);
    EXPECT_FLOAT_EQ(rope->extension(), 48);
    EXPECT_NEAR(hanging(), 50, 0.8f) << "longest";

    rr::Object* load = make("Load");
    load->transform().setPosition(hook->transform().position() - Vec3{0, 2, 0});
    load->addComponent<rr::BoxCollider>()->setSize({7, 2.4f, 2.4f});
    auto* loadBody = load->addComponent<rr::Rigidbody>();
    loadBody->setMass(2000);
    frames(1);
    rope->attach(*loadBody, {0, 1.2f, 0}, {0, -0.4f, 0});
    EXPECT_EQ(rope->load(), loadBody);
    controls->RopeLeftDown();
    controls->Rightdown();
    runHeld(6);
    controls->RopeLeftUP();
    runHeld(6);
    controls->RightUp();
    runHeld(8);
    EXPECT_LT(ropeBottom().z, -kReach + 3) << "it went half round with the jib";
    EXPECT_NEAR(hanging(), rope->currentLength(), 0.15f * rope->currentLength()) << "taut under the load";
    Vec3 under = hook->transform().transformPoint({0, -0.4f, 0});
    EXPECT_LT(rr::distance(load->transform().transformPoint({0, 1.2f, 0}), under), 0.2f) << "the load hangs on";
    rope->detach();
    EXPECT_EQ(rope->load(), nullptr);
    runHeld(1);
    EXPECT_LT(load->transform().position().y, under.y - 0.5f) << "let go, it falls";
}

INSTANTIATE_TEST_SUITE_P(LinksAndSteps, RopeHolds,
                         ::testing::Values(RopeCase{20, 0.03f}, RopeCase{30, 0.02f}, RopeCase{30, 0.0166667f},
                                           RopeCase{40, 0.03f}, RopeCase{40, 0.0166667f}));

// A rope left standing puts its links to sleep; a swing of the jib, a change of length or a push
// on the hook wakes them, and they take their places on the rope again.
TEST_F(CraneTest, AStillRopeSleepsAndWakesWhenItsEndsOrLengthMove) {
    build(20, 2, 26);
    rope->setExtension(8);
    run(4);
    ASSERT_TRUE(rope->sleeping()) << "hanging still";
    // Every link near the line from the trolley to the hook (the links of a taut rope stir about
    // it by a few tenths), within the rope's length, the last one by the hook: links left asleep
    // where they were would be metres off.
    auto onTheLine = [&](const char* what) {
        const Vec3 top = ropeTop(), bottom = ropeBottom();
        const Vec3 along = (bottom - top) * (1 / std::max(rr::distance(top, bottom), 1e-3f));
        const std::vector<Vec3> links = rope->linkPositions();
        ASSERT_EQ(links.size(), 20u);
        for (Vec3 p : links) {
            EXPECT_LE(rr::distance(p, top + along * rr::dot(p - top, along)), 1.f) << what;
            EXPECT_LE(rr::distance(p, top), rope->currentLength() + 0.05f) << what;
        }
        EXPECT_LE(rr::distance(links.back(), bottom), 2 * rope->currentLength() / 20 + 0.1f) << what;
    };
    onTheLine("asleep");
    struct Stir {
        const char* what;
        std::function<void()> start, stop;
    };
    const Stir stirs[] = {
        {"the jib swung", [&] { controls->Rightdown(); }, [&] { controls->RightUp(); }},
        {"paid out", [&] { controls->RopeRightDown(); }, [&] { controls->RopeRightUp(); }},
        {"reeled in", [&] { controls->RopeLeftDown(); }, [&] { controls->RopeLeftUP(); }},
        {"the hook pushed", [&] { hookBody->setVelocity({3, 0, 0}); }, [] {}},
    };
    for (const Stir& s : stirs) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(rope->sleeping());
        s.start();
        frames(3);
        EXPECT_FALSE(rope->sleeping());
        run(1);
        s.stop();
        onTheLine("moving");
        int settled = 0;  // the swing dies down and the links settle again
        while (!rope->sleeping() && settled < 3000) {
            frames(1);
            ++settled;
        }
        EXPECT_TRUE(rope->sleeping());
        onTheLine("asleep again");
    }
}

// Paid out at full speed onto the ground the hook stops on it, and the rope goes slack.
TEST_F(CraneTest, TheHookComesToRestOnTheGroundInsteadOfPassingThroughIt) {
    build(20, 2, 26);
    coil->extensionSpeed = 12;
    frames(1);
    controls->RopeRightDown();
    runHeld(6);
    EXPECT_GT(hook->transform().position().y, 0.2f);
    EXPECT_LT(hook->transform().position().y, 0.7f) << "resting on the ground";
    EXPECT_LT(hanging(), rope->currentLength());
    controls->RopeRightUp();
    controls->RopeLeftDown();
    runHeld(12);
    EXPECT_NEAR(hanging(), rope->currentLength(), 0.3f) << "reeled up and hanging again";
}

// The rope goes with the crane when it is switched off and hangs again when it comes back; a
// hook or load destroyed under it ends only the rope's hold on it.
TEST_F(CraneTest, TheRopeFollowsItsCraneOffAndOnAndSurvivesItsHookOrLoadGoing) {
    build();
    run(1);
    ASSERT_TRUE(rope->built());
    rr::Object* crane = jib->parent();
    crane->setActive(false);
    frames(2);
    EXPECT_FALSE(rope->built());
    crane->setActive(true);
    runHeld(2);
    EXPECT_TRUE(rope->built());
    EXPECT_NEAR(hanging(), rope->currentLength(), 0.1f);

    rr::Object* load = make("Load");
    load->transform().setPosition(hook->transform().position() - Vec3{0, 2, 0});
    load->addComponent<rr::BoxCollider>();
    auto* loadBody = load->addComponent<rr::Rigidbody>();
    frames(1);
    rope->attach(*loadBody, {0, 0.5f, 0}, {0, -0.4f, 0});
    frames(2);
    world().destroy(load);
    frames(3);
    EXPECT_EQ(rope->load(), nullptr);
    world().destroy(hook);
    frames(3);
    EXPECT_FALSE(rope->built());
    world().destroy(crane);
    frames(2);
}

// ---- the hook's trigger ----

class HookTest : public CraneTest {
protected:
    towercollect* collect = nullptr;
    std::vector<rr::Object*> pbj, pbj1;
    rr::Object *craneSet = nullptr, *drivingSet = nullptr, *truck = nullptr;

    void buildHook() {
        build();
        pbj.clear();
        pbj1.clear();
        const bool startsShown[] = {true, false, false, false, true};
        for (int k = 0; k < 5; ++k) pbj.push_back(part("pbj" + std::to_string(k), nullptr, startsShown[k]));
        for (int k = 0; k < 16; ++k) pbj1.push_back(part("pbj1 " + std::to_string(k)));
        for (int k : {1, 2, 3, 4, 6, 7, 9, 10, 11, 14}) pbj1[size_t(k)]->setActive(false);
        craneSet = pbj1[12];
        drivingSet = pbj1[13];
        drivingSet->transform().setLocalScale({0, 0, 0});
        truck = pbj1[14];
        collect = hook->addComponent<towercollect>();
        for (rr::Object* o : pbj) collect->pbj.push_back(o);
        for (rr::Object* o : pbj1) collect->pbj1.push_back(o);
        frames(1);
    }
    // What the hook's volume meets: a collider on an object with that tag.
    rr::Collider& tagged(const std::string& tag) {
        rr::Object* o = make("Met " + tag);
        o->setTag(tag);
        return *o->addComponent<rr::BoxCollider>();
    }
    std::vector<bool> shown(const std::vector<rr::Object*>& list) const {
        std::vector<bool> out;
        for (rr::Object* o : list) out.push_back(o->activeSelf());
        return out;
    }
};

// Each tag does its steps only in its own mission; every matching step runs.
TEST_F(HookTest, EachTagSwapsItsObjectsInItsOwnMission) {
    struct Case {
        const char* tag;
        int level;
        std::vector<int> hidden, shownAfter;  // in pbj for level 3, pbj1 for level 7
    };
    const Case cases[] = {
        {"Enter", 3, {0}, {1, 2}},
        {"Enter", 7, {0}, {1, 2}},
        {"Enter1", 7, {5}, {1, 6}},
        {"Drop", 7, {2, 1}, {3, 4}},  // also before anything was hooked
        {"Enter1", 3, {}, {}},
        {"Drop1", 3, {}, {}},
        {"Joint", 7, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " in mission " + std::to_string(c.level));
        SetUp();
        buildHook();
        gm().i_CurrentLevel = c.level;
        std::vector<rr::Object*>& list = c.level == 3 ? pbj : pbj1;
        for (int k : c.hidden) list[size_t(k)]->setActive(true);
        std::vector<bool> before = shown(list);
        std::vector<bool> other = shown(c.level == 3 ? pbj1 : pbj);
        collect->onTriggerEnter(tagged(c.tag));
        std::vector<bool> expected = before;
        for (int k : c.hidden) expected[size_t(k)] = false;
        for (int k : c.shownAfter) expected[size_t(k)] = true;
        EXPECT_EQ(shown(list), expected);
        EXPECT_EQ(shown(c.level == 3 ? pbj1 : pbj), other) << "the other mission's objects stay";
        EXPECT_FALSE(gm().gamewin);
        TearDown();
    }
    SetUp();
}

// Mission 3: the drop finishes the mission: countdown stopped, win recorded, rope stopped, timer
// and pause hidden, the finish object scaled away, the dialog 0.2 s later unless paused by then.
TEST_F(HookTest, TheDropInMissionThreeFinishesItAfterAFifthOfASecond) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused meanwhile" : "left alone");
        SetUp();
        buildHook();
        gm().i_CurrentLevel = 3;
        gm().b_IsTimeEnable = true;
        coil->payOut = coil->reelIn = true;
        pbj[1]->setActive(true);
        pbj[2]->setActive(true);
        collect->onTriggerEnter(tagged("Drop"));
        EXPECT_EQ(shown(pbj), (std::vector<bool>{true, false, false, true, true}));
        EXPECT_FALSE(gm().b_IsTimeEnable);
        EXPECT_TRUE(gm().gamewin);
        EXPECT_FALSE(coil->payOut || coil->reelIn);
        EXPECT_FALSE(timerShown());
        EXPECT_FALSE(pauseBtn->getComponent<rr::Button>()->controlEnabled());
        EXPECT_EQ(pbj[4]->transform().localScale(), (Vec3{0, 0, 0}));
        if (paused) gm().pause = true;
        frames(5);
        EXPECT_FALSE(levelCompleteShown());
        run(0.5f);
        EXPECT_EQ(levelCompleteShown(), !paused);
        TearDown();
    }
    SetUp();
}

// Mission 7's second drop hands the crane's controls over to the truck: sixteen objects switched.
TEST_F(HookTest, TheSecondDropInMissionSevenHandsOverToTheTruck) {
    buildHook();
    gm().i_CurrentLevel = 7;
    rr::vehicle::setUseSteeringWheel(true);
    coil->payOut = true;
    pbj1[6]->setActive(true);
    pbj1[1]->setActive(true);
    pbj1[12]->setActive(true);
    truck->transform().setLocalPosition({1, 2, 3});
    truck->transform().setLocalEulerAngles({0, 45, 0});
    collect->onTriggerEnter(tagged("Drop1"));
    EXPECT_FALSE(coil->payOut || coil->reelIn);
    const bool expected[16] = {true, false, false, false, false, true, false, true,
                               false, true, true, true, true, true, true, false};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(pbj1[size_t(k)]->activeSelf(), expected[k]) << "pbj1[" << k << "]";
    EXPECT_EQ(craneSet->transform().localScale(), (Vec3{0, 0, 0})) << "the crane's set";
    EXPECT_EQ(drivingSet->transform().localScale(), (Vec3{1, 1, 1})) << "the driving set";
    EXPECT_TRUE(rr::approx(truck->transform().localPosition(), towercollect::kTruckPlace, 1e-3f));
    EXPECT_TRUE(rr::approx(truck->transform().localEulerAngles(), {0, 0, 0}, 1e-3f));
    EXPECT_EQ(gm().count, 2);
    EXPECT_FALSE(rr::vehicle::useSteeringWheel());
    EXPECT_FALSE(gm().gamewin) << "the mission goes on with the truck";
    rr::vehicle::setUseSteeringWheel(true);
}

// Through the physics: an empty hook lowered onto the drop place finds nothing there (the place
// is part of the marker shown only once a load hangs on the hook); the hook lowered onto the load
// takes it, and set down on the drop place it wins mission 3.
TEST_F(HookTest, OnlyAHookWithItsLoadFinishesAtTheDropPlace) {
    buildHook();
    gm().i_CurrentLevel = 3;
    // The waiting load straight under the trolley; the drop place a quarter turn on, inside its marker.
    rr::Object* waiting = pbj[0];
    waiting->setTag("Enter");
    waiting->transform().setPosition({0, 1.2f, kReach});
    waiting->addComponent<rr::BoxCollider>()->setSize({7, 2.4f, 2.4f});
    rr::Object* marker = pbj[2];
    rr::Object* drop = make("Drop Place", marker);
    drop->setTag("Drop");
    drop->transform().setPosition({kReach, 1.4f, 0});
    drop->addComponent<rr::BoxCollider>()->setSize({4, 0.1f, 10});
    // The empty hook goes to the drop place first and is let down onto it.
    controls->Rightdown();
    run(6);
    controls->RightUp();
    run(3);
    controls->RopeRightDown();
    run(8);
    controls->RopeRightUp();
    EXPECT_FALSE(gm().gamewin);
    EXPECT_TRUE(waiting->activeSelf());
    controls->RopeLeftDown();
    run(8);
    controls->RopeLeftUP();
    controls->Leftdown();
    run(6);
    controls->LeftUp();
    run(3);
    controls->RopeRightDown();
    run(8);
    controls->RopeRightUp();
    EXPECT_FALSE(waiting->activeSelf()) << "hooked";
    EXPECT_TRUE(pbj[1]->activeSelf());
    EXPECT_TRUE(marker->activeSelf());
    controls->RopeLeftDown();
    run(4);
    controls->RopeLeftUP();
    controls->Rightdown();
    run(6);
    controls->RightUp();
    run(3);
    controls->RopeRightDown();
    run(6);
    EXPECT_TRUE(gm().gamewin);
    EXPECT_TRUE(pbj[3]->activeSelf());
    run(0.5f);
    EXPECT_TRUE(levelCompleteShown());
}

}  // namespace
}  // namespace crane_train_test

namespace crane_train_test {
namespace {

// The linter holds the mend: a drop place standing in the open (not under its hidden marker)
// would finish a mission with an empty hook.
TEST(CraneLint, ADropPlaceOutsideItsHiddenMarkerIsAProblem) {
    const char* scene = R"({"scene": 2, "objects": [
        {"name": "Marker", "active": false, "children": [{"name": "Pad", "tag": "Drop"}]},
        {"name": "Open Pad", "tag": "Drop1"}]})";
    rr::LintReport report = rr::SceneLint::global().lintText(2, scene, "drop-places.json");
    std::string dropProblems;
    for (const rr::LintProblem& p : report.problems())
        if (p.rule == "drop places") dropProblems += p.message + "\n";
    EXPECT_EQ(dropProblems.find("Marker/Pad"), std::string::npos) << dropProblems;
    EXPECT_NE(dropProblems.find("Open Pad"), std::string::npos) << dropProblems;
}

}  // namespace
}  // namespace crane_train_test
