/*
 * Runs the headless app inside the test process and checks its exit status, its printed event and
 * result lines, and what reached the scene. The fixture writes a scene 0 with a director, and its
 * run helper puts the arguments and an optional script together, calls runMain with string streams
 * and returns what was written. Hooks let a test look at the engine during set-up or replace the
 * level reported at the end. The game manager, the director's records and the advert service
 * outlive a single run, so they have to be reset between tests.
 */
#include "app/headless.h"

#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/run.h"
#include "app_test_support.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/physics/physics_system.h"

namespace {

using rr::app::ExitStatus;
using rr::app::Outcome;

struct RunOutput {
    int status = -1;
    std::string out, err;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
    // Gives an empty string when nothing was printed, so a comparison fails normally instead of
    // reading past an empty vector.
    std::string last() const {
        auto v = lines();
        return v.empty() ? "" : v.back();
    }
};

class AppHeadless : public ::testing::Test {
protected:
    apptest::TempDir tmp;
    void SetUp() override {
        // The game manager and the director's lists are shared by the whole process. Without this,
        // the level or the frames left by one test would show up in the next.
        rr::game::GameManager::recreateForTesting();
        apptest::AppTestDirector::recordedFrames.clear();
        apptest::AppTestDirector::recordedArgs.clear();
        // Scene 0 is where a run starts unless --scene says otherwise. Tests that need other
        // objects write over this file before calling run.
        tmp.directorScene(0);
    }
    // runMain with the test's content and data folders and a script of these lines.
    RunOutput run(const std::string& script, std::vector<std::string> args = {}, const rr::app::HeadlessHooks& hooks = {}) {
        // The test's own arguments are added after these, and tests rely on the later value
        // winning: "--log-level info" replaces the "off" given here.
        std::vector<std::string> all = {"--headless", "--content-dir", tmp.content().string(), "--data-dir",
                                        tmp.data().string(), "--frame-step", "0.1", "--log-level", "off"};
        // An empty script means no --script flag at all, not an empty script file, so a test can
        // pass a --script of its own through args.
        if (!script.empty()) all.insert(all.end(), {"--script", tmp.file("script.txt", script).string()});
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out, err;
        RunOutput r;
        r.status = rr::app::runMain(all, out, err, hooks);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};

TEST_F(AppHeadless, PrintsEventsThenTheResultLine) {
    RunOutput r = run("0 call Director arrive PauseDialog\n0.2 call Director store BestTime\n0.3 quit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{
                             "event: scene loaded 0",
                             "event: dialog arrived PauseDialog",
                             "event: stored key written BestTime=1",
                             "event: app quit",
                             "result: level=1 outcome=none",
                         }));
    // The key went to the store in the data folder.
    rr::Settings stored(tmp.data() / "settings.db");
    // The file is opened after the run has returned, so this proves the value reached the disk and
    // not just the running store.
    EXPECT_EQ(stored.getInt("BestTime"), 1);
}

TEST_F(AppHeadless, OutcomeComesFromTheLastDialogThatArrived) {
    struct Case {
        std::vector<std::string> dialogs;
        std::string outcome;
    };
    // The last dialog that has an outcome decides. Dialogs without one, such as PauseDialog, leave
    // the earlier outcome in place, so TimeOver, LevelComplete, Pause ends as "won".
    std::vector<Case> cases = {
        {{}, "none"},
        {{"LevelCompleteDialog"}, "won"},
        {{"GameCompleteDialog"}, "won"},
        {{"TimeOverDialog"}, "time-over"},
        {{"GameOverDialog"}, "game-over"},
        {{"LevelOverDialog"}, "level-over"},
        {{"TimeOverDialog", "LevelCompleteDialog", "PauseDialog"}, "won"},
        {{"LevelCompleteDialog", "GameOverDialog"}, "game-over"},
        {{"PauseDialog", "SomeOtherDialog"}, "none"},
    };
    for (const auto& c : cases) {
        std::string script;
        double t = 0;
        // t grows by 0.1 within the expression, so the dialogs arrive on successive frames at 0.1,
        // 0.2 and 0.3 s, well before the quit at 1 s. The order in the list is therefore the order
        // of arrival.
        for (const auto& d : c.dialogs) script += std::to_string(t += 0.1) + " call Director arrive " + d + "\n";
        RunOutput r = run(script + "1 quit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.last(), "result: level=1 outcome=" + c.outcome) << script;
    }
}

TEST_F(AppHeadless, ScriptInputReachesTheGameOnTheFrameItsTimeIsDue) {
    // With steps of 0.1 s, frame 5 stands at 0.5 s. Both calls due then run on it in script order,
    // while the one at 0.51 has to wait for frame 6 at 0.6 s, since input is never early.
    RunOutput r = run("0.5 call Director record 1\n0.5 call Director record 2\n0.51 call Director record 3\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(apptest::AppTestDirector::recordedFrames, (std::vector<unsigned long long>{5, 5, 6}));
    EXPECT_EQ(apptest::AppTestDirector::recordedArgs, (std::vector<double>{1, 2, 3}));
}

TEST_F(AppHeadless, RunEndsAtQuitAtTheAppsRequestOrAfterItsSeconds) {
    // Calls runHeadless directly because its result carries the frame count, which runMain does
    // not return. Leaving seconds out lets the script decide how long the run lasts.
    auto frames = [&](const std::string& script, std::optional<double> seconds = {}) {
        rr::app::Options o;
        o.headless = true;
        o.contentDir = tmp.content();
        o.dataDir = tmp.data();
        o.frameStep = 0.1;
        o.seconds = seconds;
        auto parsed = rr::app::parseScript(script, "s");
        EXPECT_TRUE(parsed.ok());
        std::ostringstream out, err;
        auto result = rr::app::runHeadless(o, parsed.script, out, err);
        EXPECT_EQ(result.status, ExitStatus::Ok) << err.str();
        return result.frames;
    };
    EXPECT_EQ(frames("0.3 quit"), 4u);                    // frames 0..3
    EXPECT_EQ(frames("0.2 call Director quitApp"), 3u);   // the app's own quit request
    // The script ends at 0.2 s, so the run lasts 1.2 s, which is 12 frames of 0.1 s.
    EXPECT_EQ(frames("0.2 tap Nothing"), 12u);            // the script's end plus 1 s
    EXPECT_EQ(frames("", 0.5), 5u);
    // A length of zero is a real limit, not the same as no length: no frame runs at all.
    EXPECT_EQ(frames("", 0.0), 0u);
    EXPECT_EQ(frames("0.9 quit", 0.5), 5u);               // the limit comes first

    rr::app::Options none;
    // With neither a script nor a length there is a fixed default. It is asked for directly,
    // without running that long.
    EXPECT_DOUBLE_EQ(rr::app::runSeconds(none, {}), rr::app::kNoScriptSeconds);
}

// The engine systems are in the run: the interface takes a tapped button by name, audio is silent.
TEST_F(AppHeadless, EngineSystemsTakePartInTheRun) {
    // The button's release handler calls record with 9 on the director, so a record shows that the
    // tap found the button by name and went through both press and release.
    tmp.scene(0, R"({"scene": 0, "objects": [
        {"name": "Director", "components": [{"type": "AppTestDirector"}]},
        {"name": "PlayButton", "components": [
            {"type": "Button", "size": [2, 1], "onRelease": [[{"ref": "Director"}, "record", 9]]}]}]})");
    std::string audioDevice;
    bool physics = false;
    rr::app::HeadlessHooks hooks;
    // The hook copies what it needs into locals while the engine exists. If there were no audio
    // system the name would stay empty and the comparison with "silent" would fail.
    hooks.setUp = [&](rr::app::Engine& e) {
        if (auto* audio = rr::AudioSystem::of(e.world())) audioDevice = audio->device().name();
        physics = e.world().service<rr::PhysicsSystem>() != nullptr;
    };
    RunOutput r = run("0.2 tap PlayButton\n0.3 quit\n", {}, hooks);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(apptest::AppTestDirector::recordedFrames, (std::vector<unsigned long long>{2}));
    EXPECT_EQ(apptest::AppTestDirector::recordedArgs, (std::vector<double>{9}));
    EXPECT_EQ(audioDevice, "silent");
    EXPECT_TRUE(physics);
}

TEST_F(AppHeadless, LevelAndModeReachTheWorldAndTheGameState) {
    int seenLevel = 0;
    rr::app::GameMode seenMode{};
    rr::app::HeadlessHooks hooks;
    hooks.setUp = [&](rr::app::Engine& engine) {
        auto* launch = engine.world().service<rr::app::LaunchOptions>();
        // Inside a lambda this leaves only the lambda, not the test. seenLevel then stays 0 and
        // the checks after the run fail as well.
        ASSERT_NE(launch, nullptr);
        seenLevel = launch->level;
        seenMode = launch->mode;
    };
    RunOutput r = run("0 quit", {"--level", "7", "--mode", "free"}, hooks);
    EXPECT_EQ(seenLevel, 7);
    EXPECT_EQ(seenMode, rr::app::GameMode::Free);
    EXPECT_EQ(rr::game::GameManager::Instance().i_CurrentLevel, 7);
    // The game state holds the mode as a plain number, and free mode is 2 there.
    EXPECT_EQ(rr::game::GameManager::Instance().i_GameMode, 2);
    EXPECT_EQ(r.last(), "result: level=7 outcome=none");

    // The level at the end is the game's, not the one asked for: a mission that moves on shows it.
    hooks.setUp = nullptr;
    // This hook stands in for a game that has moved on from mission 7 to 8 by the time the result
    // line is written.
    hooks.currentLevel = [] { return 8; };
    EXPECT_EQ(run("0 quit", {"--level", "7"}, hooks).last(), "result: level=8 outcome=none");
}

TEST_F(AppHeadless, BadContentAtStartOrLaterExitsWithThree) {
    // The JSON itself is well formed; the fault is a component type that nobody registered, so it
    // comes to light only when scene 1 is loaded.
    tmp.scene(1, R"({"scene": 1, "objects": [{"name": "A", "components": [{"type": "NoSuchBehaviour"}]}]})");
    RunOutput later = run("0.2 call Director arrive TimeOverDialog\n0.3 call Director load 1\n5 quit\n");
    EXPECT_EQ(later.status, 3);
    EXPECT_NE(later.err.find("bad content: scene1.json: A: NoSuchBehaviour: unknown component type"),
              std::string::npos)
        << later.err;
    // The outcome reached before the failed load is still reported: a run that breaks off keeps
    // its result line.
    EXPECT_EQ(later.last(), "result: level=1 outcome=time-over");

    RunOutput start = run("", {"--scene", "1"});
    EXPECT_EQ(start.status, 3);
    EXPECT_NE(start.err.find("scene1.json: A: NoSuchBehaviour"), std::string::npos) << start.err;
    // The failed scene gives no "scene loaded" event, yet the result line is printed even when the
    // run could not start.
    EXPECT_EQ(start.lines(), (std::vector<std::string>{"result: level=1 outcome=none"}));

    RunOutput missing = run("", {"--scene", "2"});
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("scene2.json"), std::string::npos);
}

TEST_F(AppHeadless, BadScriptExitsWithTwoBeforeAnythingRuns) {
    RunOutput r = run("0 tap A\n# fine\nlater tap B\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script.txt:3: 'later' is not a time"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    RunOutput none = run("", {"--script", (tmp.dir / "absent.txt").string()});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("absent.txt:0: no such script file"), std::string::npos) << none.err;
}

TEST_F(AppHeadless, NamesThatAreNotThereAndArgumentsBeyondAnIntWarnAtTheDefaultLevel) {
    ::testing::internal::CaptureStderr();
    // The argument 1e10 is a valid number but larger than a 32-bit int can hold (2147483647), and
    // load takes an int. The warnings go to the process's standard error rather than the stream
    // given to runMain, so they are captured separately.
    RunOutput r = run("0 tap NoSuchButton\n0 release Nowhere\n0 call Director load 1e10\n0.1 quit\n",
                      {"--log-level", "info"});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(log.find("[warning] input: no active object named NoSuchButton to press"), std::string::npos) << log;
    EXPECT_NE(log.find("[warning] input: no active object named Nowhere to release"), std::string::npos) << log;
    EXPECT_NE(log.find("[warning] operation load: argument"), std::string::npos) << log;
    EXPECT_NE(log.find("beyond a whole number's range; the call is skipped"), std::string::npos) << log;
    EXPECT_EQ(r.out.find("scene loaded 1"), std::string::npos) << "the out-of-range call did nothing";
    EXPECT_EQ(r.last(), "result: level=1 outcome=none");
}

TEST_F(AppHeadless, SeedsTheRandomSource) {
    std::vector<int> draws;
    rr::app::HeadlessHooks hooks;
    // The wide range makes it very unlikely that two different seeds give the same first number.
    // Drawing at set-up also shows that nothing has used up a number before the hook, since the
    // draw must equal a fresh source's first.
    hooks.setUp = [&](rr::app::Engine& e) { draws.push_back(e.world().random().range(0, 1 << 30)); };
    run("0 quit", {"--seed", "42"}, hooks);
    run("0 quit", {"--seed", "42"}, hooks);
    // Without --seed the default seed of 1 applies, so this draw is fixed too and the comparison
    // cannot fail by chance.
    run("0 quit", {}, hooks);
    rr::Random expected(42);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], expected.range(0, 1 << 30));
    EXPECT_EQ(draws[1], draws[0]);
    EXPECT_NE(draws[2], draws[0]);
}

// The advert service runs on unscaled time: a stopped game clock does not hold up a load.
TEST_F(AppHeadless, AdvertServiceAdvancesWithUnscaledFrameTime) {
    // A load takes 0.35 s. Five frames of 0.1 s get past that, while two frames reach only 0.2 s,
    // so the advert is still loading when the shorter run ends.
    for (auto [seconds, loaded] : {std::pair{"0.5", true}, std::pair{"0.2", false}}) {
        rr::ads::AdServiceConfig config;
        config.loadSeconds = 0.35;
        rr::ads::AdService::instance().reset(config);
        rr::ads::InterstitialAd ad("unit-1");
        rr::app::HeadlessHooks hooks;
        hooks.setUp = [&](rr::app::Engine& e) {
            // At scale 0 the scaled frame time is zero, so a service fed with it would never
            // finish the load in either run.
            e.world().clock().setTimeScale(0);
            ad.load({});
        };
        RunOutput r = run("", {"--seconds", seconds}, hooks);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ad.isLoaded(), loaded) << seconds;
    }
    // Puts the default configuration back, because the service is shared and later tests in this
    // process would otherwise get the slow load.
    rr::ads::AdService::instance().reset();
}

}  // namespace
