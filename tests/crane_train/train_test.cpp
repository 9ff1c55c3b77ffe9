// The train: its throttle bands and speed display, the brake and reverse, coupling to the wagons,
// the station, obstacle and speed-limit probes, the outcome calls and the pedals and sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "crane_train_fixture.h"
#include "game/machines/checkingtrue.h"
#include "game/machines/checkingtrue1.h"
#include "game/machines/checkingtrue2.h"
#include "game/machines/traincontrol.h"
#include "game/machines/trainsound.h"
#include "platform/audio/audio_source.h"
#include "platform/graphics/particle_system.h"
#include "platform/packages/pathmover/path_mover.h"
#include "platform/ui/canvas.h"

namespace crane_train_test {
namespace {

using rr::Vec3;
using rr::game::traincontrol;

class TrainTest : public MachineFixture {
protected:
    rr::Object* loco = nullptr;
    traincontrol* tc = nullptr;
    rr::PathMover* mover = nullptr;
    rr::Slider* slider = nullptr;
    rr::UiText* display = nullptr;
    rr::WaypointPath* line = nullptr;
    rr::WaypointPath* cityLine = nullptr;
    std::vector<rr::Object*> partic;
    rr::Object *driving = nullptr, *stationButton = nullptr, *afterButton = nullptr, *wagons = nullptr;

    // The locomotive at x 0 on a line running to -x (forward) with its point 0 behind it at +20,
    // the way the missions lay it; it starts standing, with its mover off.
    void build(int level, float speed = 0) {
        gm().i_CurrentLevel = level;
        rr::Object* paths = make("Paths");
        line = paths->addComponent<rr::WaypointPath>();
        line->points = {{20, 0, 0}, {0, 0, 0}, {-400, 0, 0}};
        rr::Object* city = make("City Line");
        cityLine = city->addComponent<rr::WaypointPath>();
        cityLine->points = {{0, 0, 0}, {400, 0, 0}};
        rr::Object* canvas = make("Canvas");
        canvas->addComponent<rr::Canvas>();
        rr::Object* throttle = make("Throttle", canvas);
        slider = throttle->addComponent<rr::Slider>();
        display = make("Speed", canvas)->addComponent<rr::UiText>();
        driving = make("TrainControls");
        stationButton = make("StationBtn");
        stationButton->transform().setLocalScale({0, 0, 0});
        afterButton = make("Filling", nullptr, false);
        wagons = part("Wagons");
        loco = make("Locomotive");
        loco->addComponent<rr::Rigidbody>()->setKinematic(true);
        loco->addComponent<rr::BoxCollider>()->setSize({12, 3, 3});
        loco->addComponent<rr::AudioSource>()->clip = "engine";
        mover = loco->addComponent<rr::PathMover>();
        mover->path = line;
        mover->speed = 0;
        mover->setEnabled(false);
        rr::Object* engineOnly = part("Train", loco);
        rr::Object* coupled = part("Train2", loco, false);
        make("PontB", loco)->transform().setLocalPosition({6.3f, 1.5f, 0});
        make("PontC", loco)->transform().setLocalPosition({6.5f, 1.5f, 0});
        partic.clear();
        for (int k = 0; k < 13; ++k) partic.push_back(part("Partic" + std::to_string(k), nullptr, k >= 4 && k != 6 && k != 9));
        tc = loco->addComponent<traincontrol>();
        tc->slider = slider;
        tc->train = engineOnly;
        tc->train2 = coupled;
        tc->particles = wagons;
        tc->paths = {line, cityLine};
        for (rr::Object* p : partic) tc->partic.push_back(p);
        tc->controls = {driving, stationButton, afterButton};
        tc->speed = speed;
        tc->sp = display;
        // Outcome calls here are only the train's own; nobody else moves the slider.
        slider->onValueChanged = {};
    }
    // A track marker (a trigger) whose near face stands `ahead` units from `from` along x.
    rr::Object* marker(const char* tag, float faceX, float direction) {
        rr::Object* m = make(std::string("Marker ") + tag);
        m->setTag(tag);
        m->transform().setPosition({faceX + direction * 0.5f, 1.5f, 0});
        auto* c = m->addComponent<rr::BoxCollider>();
        c->setSize({1, 4, 4});
        c->setTrigger(true);
        return m;
    }
    float x() const { return loco->transform().position().x; }
    // Sets the mover off from a point of a path, as the first forward throttle does.
    void startOn(rr::WaypointPath* path, int from) {
        mover->path = path;
        mover->startWaypoint = from;
        mover->setEnabled(true);
    }
};

// The throttle bands, one run of `ok` each: where the slider stands, what the speed was and what
// it becomes. 0.75 is band 3, 0.9 no band, 1.0 band 4; the float 0.1 widened is just above the
// double 0.1, so it is band 1; below 0.1 the train slows by 1 and stops at 0.
TEST_F(TrainTest, ThrottleBandsSetTheSpeedStepByStep) {
    struct Case {
        float slider, before, after;
    };
    const Case cases[] = {
        {0.2f, 0, 1},   {0.2f, 5, 6},   {0.2f, 6, 5},    {0.25f, 9, 8},  {0.3f, 9, 10},  {0.5f, 10, 11},
        {0.75f, 0, 1},  {0.75f, 21, 20}, {0.9f, 7, 7},   {1.0f, 0, 1},   {1.0f, 31, 30}, {0.1f, 3, 4},
        {0.05f, 3, 2},  {0.05f, 0, 0},  {0.05f, -1, -1}, {0.0f, 0.5f, -0.5f},
    };
    build(9);
    for (const Case& c : cases) {
        SCOPED_TRACE("slider " + std::to_string(c.slider) + " from " + std::to_string(c.before));
        slider->setValue(c.slider);
        tc->speed = c.before;
        mover->speed = c.before;
        tc->ok();
        EXPECT_FLOAT_EQ(tc->speed, c.after);
        EXPECT_FLOAT_EQ(mover->speed, c.after) << "the mover gets the speed";
    }
}

TEST_F(TrainTest, HeldInBandOneTheSpeedClimbsToSixAndThenAlternates) {
    build(1);
    gm().reverse = false;
    slider->setValue(0.2f);
    std::vector<float> seen;
    for (int k = 0; k < 8; ++k) {
        tc->ok();
        seen.push_back(tc->speed);
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 4, 5, 6, 5, 6}));
    EXPECT_TRUE(mover->enabled());
}

TEST_F(TrainTest, TheSpeedDisplayShowsTwiceTheSpeedTruncatedOrRInReverse) {
    struct Case {
        bool reverse;
        float speed;
        const char* text;
    };
    const Case cases[] = {{false, 0, "0"},     {false, 7.9f, "15"}, {false, 8.0f, "16"}, {false, 0.49f, "0"},
                          {false, -0.6f, "-1"}, {false, 30, "60"},  {true, 2, "R"},      {true, 0, "R"}};
    build(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(traincontrol::displayText(c.reverse, c.speed), c.text);
        gm().reverse = c.reverse;
        tc->speed = c.speed;
        frames(1);
        EXPECT_EQ(display->text(), c.text) << "the physics step writes the display";
    }
}

// `ok` schedules itself again 10 s later every run, whoever called it.
TEST_F(TrainTest, EveryRunOfOkAddsAnotherRunTenSecondsLater) {
    build(9);
    gm().reverse = false;
    slider->setValue(0.3f);
    frames(1);
    tc->ok();
    tc->ok();
    EXPECT_FLOAT_EQ(tc->speed, 2);
    run(9.9f);
    EXPECT_FLOAT_EQ(tc->speed, 2);
    run(0.3f);
    EXPECT_FLOAT_EQ(tc->speed, 4) << "both pending runs came";
    run(10);
    EXPECT_FLOAT_EQ(tc->speed, 6) << "and each scheduled one more";
}

TEST_F(TrainTest, PressingReverseTwiceFromStandstillLeavesSpeedOne) {
    build(1);
    gm().reverse = false;
    tc->reverse();
    EXPECT_TRUE(tc->check);
    EXPECT_FLOAT_EQ(tc->speed, 2);
    EXPECT_FLOAT_EQ(slider->value(), 0.9f);
    EXPECT_TRUE(mover->enabled());
    tc->reverse();
    EXPECT_FALSE(tc->check);
    EXPECT_FLOAT_EQ(tc->speed, 1);
    EXPECT_FLOAT_EQ(slider->value(), 0.05f);
    tc->speed = 0;
    tc->check = true;
    tc->reverse();
    EXPECT_FLOAT_EQ(tc->speed, -1) << "no floor";
}

// The brake pedal held for n physics steps lowers the speed by one at each of n steps, beginning
// two seconds after it went down; the mover gets the speed of before each step.
TEST_F(TrainTest, HoldingTheBrakeSlowsOneAStepFromTwoSecondsOn) {
    build(9);
    tc->speed = 20;
    gm().brake = true;
    frames(1);
    double pressed = world().clock().preciseTime();
    frames(9);
    gm().brake = false;
    EXPECT_FLOAT_EQ(slider->value(), 0.05f);
    int waited = 0;
    while (tc->speed == 20 && waited++ < 200) frames(1);
    EXPECT_NEAR(world().clock().preciseTime() - pressed, 2, 1.5 * step);
    EXPECT_FLOAT_EQ(tc->speed, 19);
    EXPECT_FLOAT_EQ(mover->speed, 20) << "handed before the step";
    frames(20);
    EXPECT_FLOAT_EQ(tc->speed, 10) << "one step of speed for each step held";
    tc->speed = 0;
    tc->brake();
    EXPECT_FLOAT_EQ(tc->speed, 0) << "no lower than standstill";
}

// Mission 1: full throttle while reverse is wanted backs the train at speed 2 from point 1 towards
// point 0; the coupling ray from "PontB" meets the wagons' "Joint" and the train couples once.
TEST_F(TrainTest, BackingOntoTheWagonsCouplesOnce) {
    build(1);
    gm().reverse = true;
    rr::Object* joint = marker("Joint", 11, 1);
    slider->setValue(1.0f);
    tc->ok();
    EXPECT_FLOAT_EQ(tc->speed, 2);
    EXPECT_TRUE(tc->check);
    EXPECT_TRUE(mover->enabled());
    EXPECT_TRUE(mover->reverse);
    frames(5);
    EXPECT_GT(x(), 0.1f) << "backs towards +x";
    EXPECT_EQ(display->text(), "R");
    run(3);
    EXPECT_TRUE(tc->check1);
    EXPECT_FALSE(gm().reverse);
    EXPECT_FLOAT_EQ(tc->speed, 0);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_FALSE(tc->train->activeSelf());
    EXPECT_TRUE(tc->train2->activeSelf());
    EXPECT_FALSE(wagons->activeSelf());
    EXPECT_FALSE(mover->enabled());
    EXPECT_FALSE(mover->reverse);
    float coupledAt = x();
    EXPECT_NEAR(coupledAt + 6.3f + 2, 11, 0.2f) << "the ray is two units long";

    // Forward again: the mover comes back on and heads west.
    wagons->setActive(true);  // a second meeting changes nothing
    slider->setValue(0.2f);
    tc->ok();
    EXPECT_FALSE(tc->check);
    EXPECT_TRUE(mover->enabled());
    run(1);
    EXPECT_LT(x(), coupledAt);
    EXPECT_TRUE(wagons->activeSelf());
    world().destroy(joint);
}

struct ArrivalCase {
    int level;
    float speed;
    bool arrives;
};

class Arrival : public TrainTest, public ::testing::WithParamInterface<ArrivalCase> {};

// The station marker ends the drive only at a displayed speed within the mission's limit: 15 in
// mission 1 (7.9 shows 15 and arrives, 8.0 shows 16 and passes), 20 in 9 and 2.
TEST_P(Arrival, TheStationStopsTheTrainOnlyWithinItsLimit) {
    const ArrivalCase c = GetParam();
    build(c.level, c.speed);
    gm().reverse = false;
    gm().b_IsTimeEnable = true;
    float direction = c.level == 2 ? 1.f : -1.f;
    startOn(c.level == 2 ? cityLine : line, c.level == 2 ? 0 : 1);
    mover->setSpeed(c.speed);
    marker("Complete", direction * 12, direction);
    run(2.5f);
    EXPECT_EQ(tc->check4, c.arrives);
    EXPECT_EQ(gm().b_IsTimeEnable, !c.arrives);
    if (!c.arrives) {
        EXPECT_GT(std::fabs(x()), 12) << "ran past the station";
        return;
    }
    EXPECT_FLOAT_EQ(tc->speed, 0);
    EXPECT_TRUE(mover->paused());
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(driving->transform().localScale().x, 0) << "the driving set is hidden";
    if (c.level == 2) {
        EXPECT_TRUE(partic[6]->activeSelf());
        EXPECT_FALSE(partic[7]->activeSelf());
        EXPECT_FALSE(partic[11]->activeSelf());
        EXPECT_TRUE(gm().gamewin);
        run(7.5f);
        EXPECT_FALSE(levelCompleteShown());
        run(1);
        EXPECT_TRUE(levelCompleteShown()) << "ten seconds after arrival";
    } else {
        EXPECT_TRUE(rr::approx(loco->transform().localPosition(), traincontrol::kStationStop, 1e-3f));
        EXPECT_FALSE(partic[10]->activeSelf());
        EXPECT_EQ(stationButton->transform().localScale().x, 1) << "the station button is shown";
        EXPECT_FALSE(gm().gamewin) << "the mission's success follows from the station button";
        tc->Animationbtn();
        EXPECT_FALSE(stationButton->activeSelf());
        for (int k : {0, 1, 2, 3}) EXPECT_TRUE(partic[size_t(k)]->activeSelf()) << k;
        for (int k : {4, 5}) EXPECT_FALSE(partic[size_t(k)]->activeSelf()) << k;
        EXPECT_TRUE(afterButton->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, Arrival,
                         ::testing::Values(ArrivalCase{1, 7.9f, true}, ArrivalCase{1, 8.0f, false},
                                           ArrivalCase{9, 10.4f, true}, ArrivalCase{9, 10.5f, false},
                                           ArrivalCase{2, 10.0f, true}, ArrivalCase{2, 11.0f, false}));

// An obstacle is a crash: the train stops, the countdown stops, the game is over, and ten seconds
// later the failure dialog comes in unless a pause, a time-out or a win was recorded meanwhile.
class Crash : public TrainTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Crash, AnObstacleEndsInTheFailureDialogUnlessAPauseCameFirst) {
    const bool pausedMeanwhile = GetParam();
    build(1, 10);
    gm().b_IsTimeEnable = true;
    startOn(line, 1);
    mover->setSpeed(10);
    rr::Object* obstacle = marker("Collect", -12, -1);
    auto* bang = obstacle->addComponent<rr::AudioSource>();
    bang->clip = "explosion";
    bang->loop = true;
    auto* smoke = make("Smoke", obstacle)->addComponent<rr::ParticleSystem>();
    smoke->playOnAwake = false;
    smoke->loop = true;
    make("Sign", obstacle);
    run(2.5f);
    EXPECT_TRUE(tc->check2);
    EXPECT_TRUE(gm().gameover);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_FLOAT_EQ(tc->speed, 0);
    EXPECT_TRUE(bang->isPlaying());
    EXPECT_TRUE(smoke->isPlaying()) << "the effect of the obstacle's first child";
    EXPECT_TRUE(partic[9]->activeSelf());
    EXPECT_FALSE(partic[4]->activeSelf());
    EXPECT_FALSE(partic[5]->activeSelf());
    EXPECT_FALSE(timerShown());
    float stoppedAt = x();
    if (pausedMeanwhile) gm().pause = true;
    run(10);
    EXPECT_NEAR(x(), stoppedAt, 1e-4f);
    EXPECT_EQ(gameOverShown(), !pausedMeanwhile);
}

INSTANTIATE_TEST_SUITE_P(LeftAloneOrPaused, Crash, ::testing::Bool());

TEST_F(TrainTest, TheSpeedLimitNoticeShowsOnceForFiveSeconds) {
    build(9, 6);
    gm().reverse = false;
    partic[12]->transform().setLocalScale({0, 0, 0});
    mover->setSpeed(6);
    startOn(line, 1);
    marker("change", -8, -1);
    marker("change", -30, -1);
    run(1.5f);
    EXPECT_TRUE(tc->limitcheck);
    EXPECT_EQ(partic[12]->transform().localScale().x, 1);
    run(5);
    EXPECT_EQ(partic[12]->transform().localScale().x, 0);
    run(3);
    EXPECT_EQ(partic[12]->transform().localScale().x, 0) << "shown once";
    EXPECT_FALSE(tc->check4);
    EXPECT_FALSE(tc->check2);
}

TEST_F(TrainTest, TheEngineSoundRunsWhileTheTrainMoves) {
    build(9);
    auto* engineSound = loco->getComponent<rr::AudioSource>();
    tc->speed = 1;
    frames(1);
    EXPECT_TRUE(tc->soundcheck);
    EXPECT_TRUE(engineSound->isPlaying());
    tc->speed = 0;
    frames(1);
    EXPECT_FALSE(tc->soundcheck);
    EXPECT_FALSE(engineSound->isPlaying());
    loco->transform().setLocalEulerAngles({0, 30, 0});
    frames(1);
    EXPECT_TRUE(rr::approx(loco->transform().localEulerAngles(), {0, 0, 0}, 1e-3f)) << "kept level";
}

// The pedals only set flags: on creation, on press and on release.
TEST_F(TrainTest, PedalsSetTheBrakeAndReverseFlags) {
    struct Case {
        const char* pedal;
        bool* flag;
        bool pressed, released;
    };
    rr::game::GameManager& g = gm();
    const Case cases[] = {{"checkingtrue", &g.brake, true, false},
                          {"checkingtrue1", &g.brake, false, false},
                          {"checkingtrue2", &g.reverse, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pedal);
        *c.flag = true;
        rr::Object* o = make(c.pedal);
        rr::Behaviour* b = nullptr;
        if (std::string(c.pedal) == "checkingtrue") b = o->addComponent<rr::game::checkingtrue>();
        else if (std::string(c.pedal) == "checkingtrue1") b = o->addComponent<rr::game::checkingtrue1>();
        else b = o->addComponent<rr::game::checkingtrue2>();
        EXPECT_FALSE(*c.flag) << "when created";
        b->onPress(true);
        EXPECT_EQ(*c.flag, c.pressed);
        b->onPress(false);
        EXPECT_EQ(*c.flag, c.released);
    }
}

TEST_F(TrainTest, TheHornSoundsEveryTwentySeconds) {
    rr::Object* horn = make("Horn");
    auto* sound = horn->addComponent<rr::AudioSource>();
    sound->clip = "horn";
    horn->addComponent<rr::game::trainsound>();
    int plays = 0;
    bool was = false;
    for (int k = 0; k < static_cast<int>(61 / step); ++k) {
        frames(1);
        if (sound->isPlaying() && !was) ++plays;
        was = sound->isPlaying();
        if (k == static_cast<int>(19.9f / step)) EXPECT_EQ(plays, 0);
    }
    EXPECT_EQ(plays, 3);
}

}  // namespace
}  // namespace crane_train_test
