// The mission flow on the real scene 2: its content passes the linter, every mission's countdown
// runs out into the time-over dialog, free mode never does, and the scene's own buttons lead on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/ads/RateUs.h"
#include "game/state/AppConstants.h"
#include "mission_test_support.h"
#include "platform/scene/scene_lint.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace missiontest {
namespace {

constexpr const char* kArrived = "dialog arrived";

class MissionScene : public MissionTest {
protected:
    void startScene(int level, int mode = 1) {
        gm().i_CurrentLevel = level;
        gm().i_GameMode = mode;
        loadMissionScene();
        frame();  // the controller's first frame
    }
};

TEST_F(MissionScene, ContentPassesTheMissionRules) {
    auto report = rr::lintScene(2, RR_CONTENT_DIR);
    EXPECT_TRUE(report.ok()) << report.text();
}

// The rules catch what the mission flow would miss: here a pause dialog standing on the screen and
// a scene without the interface at all.
TEST_F(MissionScene, TheRulesFindAMisplacedDialogAndMissingObjects) {
    std::ifstream file(std::filesystem::path(RR_CONTENT_DIR) / "scenes" / "scene2.json");
    std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t dialog = json.find("\"name\": \"PauseDialog\"");
    size_t place = json.find("\"position\": [24, 0, 0]", dialog);
    ASSERT_NE(place, std::string::npos);
    json.replace(place, std::string("\"position\": [24, 0, 0]").size(), "\"position\": [3, 0, 0]");
    auto moved = rr::SceneLint::global().lintText(2, json, "scene2.json");
    EXPECT_NE(moved.text().find("\"PauseDialog\" must wait off-screen"), std::string::npos) << moved.text();

    auto bare = rr::SceneLint::global().lintText(
        2, R"({"scene": 2, "objects": [{"name": "GamePlay", "components": [{"type": "GameController"}]}]})",
        "scene2.json");
    for (const char* expected : {"\"TimerText\"", "\"Level17\"", "controls", "cars", "SpriteCamera"})
        EXPECT_NE(bare.text().find(expected), std::string::npos) << expected;
}

struct TimeOutCase {
    int level;
    float countdown;
};

class MissionTimeOut : public MissionScene, public ::testing::WithParamInterface<TimeOutCase> {};

// The countdown of each mission runs from its full value; it ends below 1 second, and the
// time-over dialog takes one more second to come in.
TEST_P(MissionTimeOut, TheCountdownRunsOutIntoTheTimeOverDialog) {
    const TimeOutCase c = GetParam();
    startScene(c.level);
    call("okbtn");
    EXPECT_FLOAT_EQ(gm().timer, c.countdown);
    EXPECT_TRUE(gm().b_IsTimeEnable);
    double arrived = runUntil(kArrived, "TimeOverDialog", c.countdown + 5, 0.25f);
    EXPECT_NEAR(arrived, c.countdown, 0.3);
    EXPECT_TRUE(gm().time);
    EXPECT_EQ(countEvents(kArrived, "LevelCompleteDialog"), 0);
    EXPECT_EQ(clockSpeed(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMission, MissionTimeOut,
                         ::testing::Values(TimeOutCase{1, 180}, TimeOutCase{2, 130}, TimeOutCase{3, 130},
                                           TimeOutCase{4, 940}, TimeOutCase{5, 210}, TimeOutCase{6, 180},
                                           TimeOutCase{7, 500}, TimeOutCase{8, 600}, TimeOutCase{9, 160},
                                           TimeOutCase{10, 300}, TimeOutCase{11, 260}, TimeOutCase{12, 155},
                                           TimeOutCase{13, 320}, TimeOutCase{14, 130}, TimeOutCase{15, 50},
                                           TimeOutCase{16, 55}, TimeOutCase{17, 60}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

TEST_F(MissionScene, FreeModeOkShowsTheDrivingControlsAndNeverTimesOut) {
    startScene(4, 2);
    run(0.5f);
    world().input().tap("OkBtn");
    frame();
    EXPECT_EQ(world().find("StoryBg"), nullptr) << "the briefing is closed";
    EXPECT_EQ(named("TruckControls").transform().localScale().x, 1);
    EXPECT_TRUE(named("VehicleCanvas").getComponent<rr::Canvas>()->enabled());
    EXPECT_EQ(countEvents("controls shown", "TruckControls"), 1);
    EXPECT_EQ(countEvents("controls shown", "VehicleCanvas"), 1);
    EXPECT_TRUE(gm().go_Level4->activeSelf());
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_EQ(world().find("TimerBg"), nullptr);
    EXPECT_LT(runUntil(kArrived, "TimeOverDialog", 120, 0.25f), 0);
}

// The typing sound plays its clip once: a mission without a text lets it run out, and OK cuts it
// off wherever the typing is.
TEST_F(MissionScene, TheTypingSoundEndsByItselfAndOkStopsIt) {
    auto typing = [this] { return named("StoryBg").getComponent<rr::AudioSource>(); };
    startScene(11);
    run(1.2f);
    EXPECT_TRUE(typing()->isPlaying());
    run(3);
    EXPECT_FALSE(typing()->isPlaying()) << "no text: the clip runs out";

    TearDown();
    SetUp();
    startScene(4, 2);
    run(1.2f);
    rr::AudioSource* sound = typing();
    ASSERT_TRUE(sound->isPlaying());
    world().input().tap("OkBtn");
    frame();
    EXPECT_FALSE(sound->isPlaying()) << "OK ends the typing and its sound";
    run(3);
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(MissionScene, TheScenesButtonsPauseResumeAndLeadToTheNextMission) {
    startScene(3);
    world().input().tap("OkBtn");
    frame();
    EXPECT_NEAR(gm().timer, 130, 0.06);
    EXPECT_EQ(world().find("StoryBg"), nullptr) << "the briefing is closed";

    world().input().tap("PauseBtn");
    EXPECT_GT(runUntil(kArrived, "PauseDialog", 1), 0);
    EXPECT_EQ(clockSpeed(), 0);
    world().input().tap("ResumeBtn");
    run(0.5f);
    EXPECT_EQ(clockSpeed(), 1);
    EXPECT_FLOAT_EQ(localPosition("PauseDialog").x, rr::game::GameController::kPauseDialogAway);

    gm().gamewin = true;
    call("finishConfirmation");
    EXPECT_GT(runUntil(kArrived, "LevelCompleteDialog", 2), 0);
    EXPECT_FALSE(store().getBool(rr::game::levelLockKey(4), true));
    world().input().tap("LevelCompleteNextBtn");
    run(0.5f);
    EXPECT_EQ(engine->scenes().activeScene(), 1);
    EXPECT_EQ(gm().i_CurrentLevel, 4);
}

// On the completion dialog the back key first answers the rate prompt over it (LATER), then is
// the dialog's MENU.
TEST_F(MissionScene, TheBackKeyClosesTheRatePromptBeforeItLeavesTheDialog) {
    store().setInt(rr::game::kRateCountKey, 2);
    startScene(2);
    call("okbtn");
    gm().gamewin = true;
    call("finishConfirmation");
    EXPECT_GT(runUntil(kArrived, "LevelCompleteDialog", 2), 0);
    ASSERT_NE(world().find("RateUsPopup"), nullptr) << "the third completion asks for a rating";
    pressBackKey();
    EXPECT_EQ(world().find("RateUsPopup"), nullptr);
    EXPECT_EQ(engine->scenes().activeScene(), 2);
    pressBackKey();
    EXPECT_EQ(engine->scenes().activeScene(), 0);
}

TEST_F(MissionScene, AFailureDialogsFreeModeButtonRestartsTheMissionUnfrozen) {
    startScene(16);
    call("okbtn");
    gm().gameover = true;
    call("ShowGameOverDialog");
    EXPECT_GT(runUntil(kArrived, "GameOverDialog", 2), 0);
    ASSERT_EQ(clockSpeed(), 0);
    // Pressed where it is drawn, so that nothing of the interface may lie over it.
    auto* ui = world().service<rr::UiSystem>();
    auto rect = ui->screenRectOf(named("GameOverFreeModeBtn"));
    ASSERT_TRUE(rect);
    rr::Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
    EXPECT_EQ(ui->buttonAt(centre), named("GameOverFreeModeBtn").getComponent<rr::Button>());
    world().input().push({.kind = rr::InputEvent::Kind::PressPoint, .point = centre});
    world().input().push({.kind = rr::InputEvent::Kind::ReleasePoint, .point = centre});
    frame();
    EXPECT_EQ(engine->scenes().activeScene(), 2);
    frame();  // the new controller's first frame
    EXPECT_EQ(clockSpeed(), 1);
    EXPECT_EQ(gm().i_GameMode, 2);
    EXPECT_FALSE(gm().gameover);
    EXPECT_FALSE(audioPaused()) << "mission start resumes the audio";
}

}  // namespace
}  // namespace missiontest
