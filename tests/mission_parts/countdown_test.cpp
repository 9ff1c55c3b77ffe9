#include <gtest/gtest.h>

#include "game/mission/TimeHandler.h"
#include "mission_fixture.h"
#include "platform/core/registry.h"
#include "platform/tween/tween.h"
#include "platform/ui/toolkit2d.h"

namespace {

using rr::game::TimeHandler;

// The interface effects' text blink, standing in for it when that behaviour is not in the build.
struct BlinktextStandIn : rr::Behaviour {};
const rr::ComponentClass& blinktextClass() {
    static const rr::ComponentClass* cls = [] {
        if (auto* real = rr::Registry::instance().find("Blinktext")) return real;
        rr::registerComponent<BlinktextStandIn>("Blinktext", [](auto&) {});
        return rr::Registry::instance().find("Blinktext");
    }();
    return *cls;
}

class CountdownTest : public mission_test::MissionFixture {
protected:
    rr::Object* textObject = world.createObject("TimerText");
    rr::TextMesh* text = textObject->addComponent<rr::TextMesh>();
    rr::AudioSource* warning = sound(*textObject, "warning", false);
    rr::Object* badge = [this] {
        rr::Object* b = world.createObject("TimerBg");
        b->transform().setLocalScale({2.5f, 2.5f, 2.5f});
        return b;
    }();
    TimeHandler* handler = [this] {
        auto* h = world.createObject("Timer")->addComponent<TimeHandler>();
        h->timer = text;
        h->time = badge;
        return h;
    }();

    void countFrom(float seconds) {
        gm().timer = seconds;
        gm().b_IsTimeEnable = true;
    }
    float badgeScale() const { return badge->transform().localScale().x; }
};

TEST_F(CountdownTest, ShowsWholeMinutesAndSecondsZeroPadded) {
    step = 0.02f;
    const std::vector<std::pair<float, std::string>> cases = {
        {75.5f, "01:15"}, {0.4f, "00:00"}, {187.05f, "03:07"}, {600.f, "09:59"}, {60.01f, "00:59"}, {59.5f, "00:59"},
    };
    for (const auto& [left, shown] : cases) {
        countFrom(left);
        frames(1);
        EXPECT_EQ(text->text(), shown) << left;
        EXPECT_FLOAT_EQ(gm().timer, left - 0.02f);
    }
    // Written from outside, the display numbers are worked out again at the next step.
    countFrom(75.5f);
    gm().f_Seconds = 42;
    gm().f_Munites = 9;
    frames(1);
    EXPECT_EQ(gm().f_Seconds, 15);
    EXPECT_EQ(gm().f_Munites, 1);
}

TEST_F(CountdownTest, StandsStillWhileTheClockIsStoppedOrTheCountdownIsOff) {
    countFrom(75.5f);
    frames(10);
    EXPECT_EQ(text->text(), "01:15");
    float left = gm().timer;
    world.clock().setTimeScale(0);
    frames(100);
    EXPECT_EQ(gm().timer, left);
    EXPECT_EQ(text->text(), "01:15");
    world.clock().setTimeScale(1);
    frames(50);
    EXPECT_NEAR(gm().timer, left - 0.5f, 1e-3);

    gm().b_IsTimeEnable = false;
    gm().timer = 5;
    frames(50);
    EXPECT_EQ(gm().timer, 5.f);
    EXPECT_EQ(text->text(), "01:14") << "the text keeps its last value";
}

TEST_F(CountdownTest, LowTimeWarningPulsesFlashesAndStopsWithBonusTime) {
    step = 0.1f;
    countFrom(15.55f);
    frames(5);  // 15.05 left: no warning yet
    EXPECT_FALSE(gm().blink || handler->check);
    EXPECT_FALSE(world.tweens().isTweening(*badge));
    EXPECT_EQ(badgeScale(), 2.5f);

    frames(1);  // 14.95: the first frame below 15
    EXPECT_TRUE(gm().blink && handler->check);
    EXPECT_TRUE(world.tweens().isTweening(*badge));
    EXPECT_EQ(text->color(), rr::Color::red());
    EXPECT_TRUE(warning->isPlaying());
    frames(3);
    EXPECT_GT(badgeScale(), 2.5f) << "the badge grows towards 2.8";

    // Red for 2 s, white for 2 s, the sound again every 4 s.
    std::vector<int> redFrames, soundStarts;
    bool wasPlaying = true;
    for (int k = 0; k < 80; ++k) {
        world.frame(step);
        if (text->color() == rr::Color::red()) redFrames.push_back(k);
        if (warning->isPlaying() && !wasPlaying) soundStarts.push_back(k);
        wasPlaying = warning->isPlaying();
    }
    EXPECT_EQ(redFrames.size(), 40u) << "half of 8 s";
    EXPECT_EQ(soundStarts.size(), 2u);
    if (soundStarts.size() == 2) {
        EXPECT_EQ(soundStarts[1] - soundStarts[0], 40) << "4 s apart";
    }
    // Ping-pong: the scale went up and came back down again within 2 s.
    float low = 10, high = 0;
    for (int k = 0; k < 20; ++k) {
        world.frame(step);
        low = std::min(low, badgeScale());
        high = std::max(high, badgeScale());
    }
    EXPECT_GT(high, 2.7f);
    EXPECT_LT(low, 2.6f);

    // A bonus lifts the countdown to 15 or more: pulse off, scale 2.5, white, silent.
    gm().timer += 15;  // 4.65 left: back to 19.65
    frames(1);
    EXPECT_FALSE(gm().blink || handler->check);
    EXPECT_EQ(badgeScale(), 2.5f);
    EXPECT_EQ(text->color(), rr::Color::white());
    EXPECT_FALSE(warning->isPlaying());
    frames(20);
    EXPECT_EQ(badgeScale(), 2.5f) << "the paused pulse does not move the badge";
    EXPECT_EQ(text->color(), rr::Color::white()) << "a red phase under way ends white, and no new one starts";

    // Falling below 15 again starts the pulse and the warning routine again.
    ASSERT_TRUE(handler->started());
    double below = runUntil([&] { return gm().timer < 15; }, 20);
    ASSERT_GT(below, 0);
    EXPECT_TRUE(handler->check && gm().blink);
    EXPECT_EQ(text->color(), rr::Color::red());
    EXPECT_TRUE(warning->isPlaying());
    frames(3);
    EXPECT_GT(badgeScale(), 2.5f);
}

TEST_F(CountdownTest, BelowZeroEndsTheMissionAndSwitchesTheBlinkOff) {
    auto* blink = textObject->addComponent(blinktextClass());
    step = 0.02f;
    countFrom(0.03f);
    frames(1);  // 0.01 left
    EXPECT_TRUE(blink->enabled());
    EXPECT_FALSE(gm().gameover);
    frames(1);  // -0.01
    EXPECT_TRUE(gm().b_IsGameOver && gm().gameover);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_FALSE(blink->enabled());
    EXPECT_EQ(text->text(), "-01:-01");
    float left = gm().timer;
    gm().b_IsTimeEnable = true;  // a stale enable does not restart a countdown that went below zero
    frames(10);
    EXPECT_EQ(gm().timer, left);

    // Without a blink on the timer nothing else is needed.
    rr::game::GameManager::recreateForTesting();
    world.destroy(blink);
    countFrom(0.01f);
    frames(1);
    EXPECT_TRUE(gm().gameover);
}

}  // namespace
