#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "stepped_world.h"

namespace {

struct Arrival : rr::Behaviour {
    int arrivals = 0;
    void arrived() { ++arrivals; }
};
RR_REGISTER(Arrival, [](auto& c) { c.op("arrived", &Arrival::arrived); });

class TweenTest : public coretest::SteppedWorldTest {
protected:
    rr::Object* dialog = world.createObject("Dialog");
    Arrival* arrival = dialog->addComponent<Arrival>();
};

TEST_F(TweenTest, MovesNamedAxesOnlyEndsOnTargetAndCallsCompletion) {
    dialog->transform().setLocalPosition({15, 3, 7});
    world.tweens().moveTo(*dialog, {.x = 0.f, .time = 1.f, .ease = rr::Ease::InOutQuad, .local = true,
                                    .onComplete = "arrived"});
    run(0.5f);
    EXPECT_GT(dialog->transform().localPosition().x, 0.f);
    EXPECT_LT(dialog->transform().localPosition().x, 15.f);
    dialog->transform().setLocalPosition({dialog->transform().localPosition().x, 9, 7});
    run(0.6f);
    EXPECT_EQ(dialog->transform().localPosition(), rr::Vec3(0, 9, 7));
    EXPECT_EQ(arrival->arrivals, 1);
    EXPECT_FALSE(world.tweens().isTweening(*dialog));
}

TEST_F(TweenTest, TimeZeroArrivesOnTheNextUpdateAndStillCompletes) {
    dialog->transform().setLocalPosition({15, 0, 0});
    world.tweens().moveTo(*dialog, {.x = 0.f, .time = 0.f, .local = true, .onComplete = "arrived"});
    EXPECT_EQ(dialog->transform().localPosition().x, 15.f);
    world.frame(0.01f);
    EXPECT_EQ(dialog->transform().localPosition().x, 0.f);
    EXPECT_EQ(arrival->arrivals, 1);
}

TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    world.tweens().moveTo(*dialog, {.x = 10.f, .time = 1.f, .onComplete = "arrived"});
    run(0.2f);
    world.tweens().moveTo(*dialog, {.x = -5.f, .time = 0.5f, .onComplete = "arrived"});
    world.tweens().scaleTo(*dialog, {.y = 2.f, .time = 0.5f});
    run(1.f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, -5.f);
    EXPECT_FLOAT_EQ(dialog->transform().localScale().y, 2.f);
    EXPECT_EQ(arrival->arrivals, 1);
}

TEST_F(TweenTest, PauseAndResumeHoldThePlace) {
    world.tweens().moveTo(*dialog, {.x = 10.f, .time = 1.f, .ease = rr::Ease::Linear});
    run(0.3f);
    world.tweens().pause(*dialog);
    float held = dialog->transform().position().x;
    run(1.f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, held);
    world.tweens().resume(*dialog);
    run(1.f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 10.f);
    world.tweens().moveTo(*dialog, {.x = 0.f, .time = 1.f});
    world.tweens().stop(*dialog);
    run(0.5f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 10.f);
}

TEST_F(TweenTest, PingPongGoesBackAndForthForEver) {
    dialog->transform().setLocalScale({2.5f, 2.5f, 2.5f});
    world.tweens().scaleTo(*dialog, {.x = 2.8f, .y = 2.8f, .z = 2.8f, .time = 1.f, .ease = rr::Ease::Linear,
                                     .loop = rr::LoopType::PingPong});
    run(1.5f);
    float s = dialog->transform().localScale().x;
    EXPECT_NEAR(s, 2.65f, 0.03f);
    run(0.5f);
    EXPECT_NEAR(dialog->transform().localScale().x, 2.5f, 0.03f);
    run(10.f);
    EXPECT_TRUE(world.tweens().isTweening(*dialog));
}

TEST_F(TweenTest, RotationToAnAbsoluteAngleMakesWholeTurns) {
    struct TurnCounter : rr::Behaviour {
        float last = 0, turned = 0;
        void update() override {
            float now = transform().localEulerAngles().z;
            float d = now - last;
            if (d < -180) d += 360;
            turned += d;
            last = now;
        }
    };
    auto* counter = dialog->addComponent<TurnCounter>();
    world.tweens().rotateTo(*dialog, {.z = 1080.f, .time = 3.f, .ease = rr::Ease::Linear, .local = true});
    run(3.2f, 0.01f);
    EXPECT_NEAR(counter->turned, 1080.f, 1.f);
}

TEST_F(TweenTest, SpeedWinsOverTimeAndDelayWaits) {
    world.tweens().moveTo(*dialog, {.x = 10.f, .time = 100.f, .speed = 20.f, .delay = 0.5f, .ease = rr::Ease::Linear});
    run(0.45f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 0.f);
    run(0.7f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 10.f);
}

TEST_F(TweenTest, NamedParametersMatchWithoutRegardToCase) {
    rr::TweenSpec s;
    EXPECT_TRUE(s.set("X", 0.0));
    EXPECT_TRUE(s.set("Time", 1.0));
    EXPECT_TRUE(s.set("EaseType", std::string("easeInOutQuad")));
    EXPECT_TRUE(s.set("LOOPTYPE", std::string("pingPong")));
    EXPECT_TRUE(s.set("isLocal", std::string("true")));
    EXPECT_TRUE(s.set("onComplete", std::string("ads")));
    EXPECT_FALSE(s.set("colour", 1.0));
    EXPECT_EQ(s.ease, rr::Ease::InOutQuad);
    EXPECT_EQ(s.loop, rr::LoopType::PingPong);
    EXPECT_TRUE(s.local);
    EXPECT_EQ(s.onComplete, "ads");
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= static_cast<int>(rr::Ease::InOutElastic); ++i) {
        auto e = static_cast<rr::Ease>(i);
        EXPECT_EQ(rr::ease(e, 0.f), 0.f) << rr::easeName(e);
        EXPECT_EQ(rr::ease(e, 1.f), 1.f) << rr::easeName(e);
        rr::Ease parsed;
        ASSERT_TRUE(rr::parseEase(std::string("ease") + std::string(rr::easeName(e)), parsed));
        EXPECT_EQ(parsed, e);
    }
    EXPECT_NEAR(rr::ease(rr::Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
    EXPECT_GT(rr::ease(rr::Ease::OutBack, 0.7f), 1.f) << "back overshoots";
}

}  // namespace
