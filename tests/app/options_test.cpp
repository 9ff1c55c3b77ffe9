/*
 * Checks how a command line becomes an Options value or an error message, and what runMain and the
 * folder lookups then make of it. Most tests only call parseOptions and compare fields; those for
 * bad input also go through runMain, to see the status and the text the user gets. Some tests
 * change environment variables, which the whole process shares, so they save the old value first
 * and put it back at the end.
 */
#include "app/options.h"

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "app/run.h"
#include "platform/settings/settings.h"

namespace {

using rr::app::GameMode;
using rr::app::Options;
using rr::app::parseOptions;

TEST(AppOptions, DefaultsWithoutArguments) {
    auto p = parseOptions({});
    ASSERT_TRUE(p.ok()) << p.error;
    const Options& o = p.options;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.scene, 0);
    EXPECT_EQ(o.launch.level, 1);
    EXPECT_EQ(o.launch.mode, GameMode::Mission);
    // Absent is kept apart from zero: an absent length leaves it to the script or a default, while
    // "--seconds 0" runs no frames.
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_DOUBLE_EQ(o.frameStep, 1.0 / 60.0);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_EQ(o.logLevel, rr::LogLevel::Info);
    EXPECT_TRUE(o.script.empty() && o.dataDir.empty() && o.contentDir.empty());
}

TEST(AppOptions, EveryFlagInBothSpellings) {
    for (bool joined : {false, true}) {
        // The seed is the largest 64-bit unsigned value, 2^64 - 1. Reading it as a signed number
        // or through a double would not give it back exactly.
        std::vector<std::pair<std::string, std::string>> flags = {
            {"--scene", "2"},          {"--level", "17"},        {"--mode", "free"},
            {"--script", "run.txt"},   {"--seconds", "2.5"},     {"--frame-step", "0.1"},
            {"--data-dir", "/tmp/d"},  {"--content-dir", "/c"},  {"--seed", "18446744073709551615"},
            {"--log-level", "debug"},
        };
        std::vector<std::string> args = {"--headless"};
        for (auto& [flag, value] : flags) {
            // One pass gives each flag as "--scene=2", the other as "--scene" followed by "2".
            // Both must fill in the same fields.
            if (joined) args.push_back(flag + "=" + value);
            else args.insert(args.end(), {flag, value});
        }
        auto p = parseOptions(args);
        ASSERT_TRUE(p.ok()) << p.error;
        const Options& o = p.options;
        EXPECT_TRUE(o.headless);
        EXPECT_EQ(o.scene, 2);
        EXPECT_EQ(o.launch.level, 17);
        EXPECT_EQ(o.launch.mode, GameMode::Free);
        EXPECT_EQ(o.script, "run.txt");
        EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 2.5);
        EXPECT_DOUBLE_EQ(o.frameStep, 0.1);
        EXPECT_EQ(o.dataDir, "/tmp/d");
        EXPECT_EQ(o.contentDir, "/c");
        EXPECT_EQ(o.seed, 18446744073709551615ull);
        EXPECT_EQ(o.logLevel, rr::LogLevel::Debug);
    }
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    // From here the values sit on the limits: mission 17, 0 and 1000000 seconds and a step of
    // 0.0001 are all accepted, so these ranges include their ends.
    EXPECT_EQ(parseOptions({"--mode", "mission", "--level", "17", "--seconds", "0"}).options.launch.level, 17);
    EXPECT_DOUBLE_EQ(*parseOptions({"--seconds", "1000000"}).options.seconds, 1e6);
    EXPECT_DOUBLE_EQ(parseOptions({"--frame-step", "0.0001"}).options.frameStep, 1e-4);
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrongAndExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The message repeats the value as typed, so it can be compared exactly. The number cases
    // cover text that is no number, trailing text ("3x"), values just outside the range (0 and 18)
    // and one too large for an int. "--data-dir=" has a value, but an empty one, and so gets a
    // different message from "--script" at the end of the line, which has none.
    std::vector<Case> cases = {
        {{"--levle", "3"}, "unknown option --levle"},
        {{"stray"}, "unexpected argument stray"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "three"}, "--level three: expected a mission from 1 to 17"},
        {{"--level", "3x"}, "--level 3x: expected a mission from 1 to 17"},
        {{"--level", "0"}, "--level 0: expected a mission from 1 to 17"},
        {{"--level", "18"}, "--level 18: expected a mission from 1 to 17"},
        {{"--level", "99999999999"}, "--level 99999999999: expected a mission from 1 to 17"},
        {{"--scene", "-1"}, "--scene -1: expected a scene index 0 or above"},
        {{"--mode", "arcade"}, "--mode arcade: expected mission or free"},
        {{"--seconds", "-1"}, "--seconds -1: expected seconds from 0 to 1000000"},
        {{"--seconds", "nan"}, "--seconds nan: expected seconds from 0 to 1000000"},
        // Beyond what a run can use, the frame count would not fit its counter.
        {{"--seconds", "1e19"}, "--seconds 1e19: expected seconds from 0 to 1000000"},
        {{"--seconds", "1e300"}, "--seconds 1e300: expected seconds from 0 to 1000000"},
        {{"--frame-step", "0"}, "--frame-step 0: expected seconds from 0.0001 to 1/3"},
        {{"--frame-step", "1e-300"}, "--frame-step 1e-300: expected seconds from 0.0001 to 1/3"},
        {{"--frame-step", "0.5"}, "--frame-step 0.5: expected seconds from 0.0001 to 1/3"},
        {{"--seed", "-4"}, "--seed -4: expected a whole number 0 or above"},
        {{"--log-level", "loud"}, "--log-level loud: expected debug, info, warning, error or off"},
        {{"--data-dir="}, "--data-dir : expected a folder"},
        {{"--headless", "--script"}, "--script needs a value"},
    };
    for (const auto& c : cases) {
        auto p = parseOptions(c.args);
        EXPECT_EQ(p.error, c.message) << c.args[0];
        std::ostringstream out, err;
        // The same arguments go through the whole program entry. It must stop before anything is
        // run or printed, so the output stays empty and the error stream carries the message with
        // a pointer to --help.
        EXPECT_EQ(rr::app::runMain(c.args, out, err), 2) << c.args[0];
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("--help"), std::string::npos);
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(AppOptions, SideContentGoesWithTheAutopilotOnly) {
    EXPECT_FALSE(parseOptions({"--autopilot"}).options.sideContent);
    // The dependent flag comes first here, so whether --autopilot is present can be judged only
    // after all arguments have been read.
    auto both = parseOptions({"--side-content", "--autopilot"});
    ASSERT_TRUE(both.ok()) << both.error;
    EXPECT_TRUE(both.options.sideContent && both.options.autopilot);
    EXPECT_EQ(parseOptions({"--side-content"}).error, "--side-content needs --autopilot");
}

TEST(AppOptions, HelpListsTheFlagsAndAWindowWithoutADisplaySaysWhatToDo) {
    std::ostringstream out, err;
    EXPECT_EQ(rr::app::runMain({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("--frame-step DT"), std::string::npos);
    EXPECT_NE(out.str().find("T call NAME OP [ARG]"), std::string::npos);
    EXPECT_NE(out.str().find("--screenshot FILE"), std::string::npos);
    EXPECT_NE(out.str().find("--side-content"), std::string::npos);
    const char* display = std::getenv("DISPLAY");
    // The text is copied because unsetenv may make the pointer from getenv invalid. Afterwards the
    // pointer is only tested for null, to tell an unset variable from an empty one.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");  // never open a real window from a test
    std::ostringstream wout, werr;
#ifdef RR_HAVE_RENDER
    // With the renderer built in, the run gets as far as looking for a display and fails with 1;
    // without it, asking for a window is refused with 2. Either way the message must suggest
    // --headless.
    EXPECT_EQ(rr::app::runMain({"--level", "3"}, wout, werr), 1);
#else
    EXPECT_EQ(rr::app::runMain({"--level", "3"}, wout, werr), 2);  // built headless-only
#endif
    EXPECT_NE(werr.str().find("--headless"), std::string::npos);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(AppOptions, WindowFlags) {
    // Both spellings are mixed in one command line, and flags without a value stand between those
    // with one, so a flag that took the wrong number of arguments would upset the ones after it.
    auto parsed = parseOptions({"--screenshot", "a.png", "--frames", "30", "--bench-frames=100", "--fullscreen",
                                "--render-cards", "cards", "--no-presentation"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.renderCards, "cards");
    EXPECT_EQ(parsed.options.screenshot, "a.png");
    EXPECT_EQ(parsed.options.frames, 30u);
    EXPECT_EQ(parsed.options.benchFrames, 100u);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_FALSE(parsed.options.presentation);
    // Presentation is on unless switched off, unlike the other switches, which start off.
    EXPECT_TRUE(parseOptions({}).options.presentation);
    // Zero frames is refused, although zero seconds is allowed.
    EXPECT_FALSE(parseOptions({"--frames", "0"}).ok());
    EXPECT_FALSE(parseOptions({"--bench-frames", "x"}).ok());
    EXPECT_FALSE(parseOptions({"--render-cards", ""}).ok());
}

TEST(AppOptions, ContentFolderFromFlagThenEnvironmentThenBuiltIn) {
    const char* saved = std::getenv("REFINERY_RUN_CONTENT");
    std::string keep = saved ? saved : "";
    Options o;
    unsetenv("REFINERY_RUN_CONTENT");
    // Each step adds a stronger source while the weaker ones stay in place: first the built-in
    // folder alone, then the environment over it, then the flag over both.
    EXPECT_EQ(rr::app::contentDirFor(o), std::filesystem::path(RR_CONTENT_DIR));
    setenv("REFINERY_RUN_CONTENT", "/from/env", 1);
    EXPECT_EQ(rr::app::contentDirFor(o), "/from/env");
    o.contentDir = "/from/flag";
    EXPECT_EQ(rr::app::contentDirFor(o), "/from/flag");
    // A variable that was not set is removed again rather than set to an empty string, since the
    // two are different states for code that reads it later.
    if (saved) setenv("REFINERY_RUN_CONTENT", keep.c_str(), 1);
    else unsetenv("REFINERY_RUN_CONTENT");

    Options d;
    EXPECT_EQ(rr::app::settingsPathFor(d), rr::defaultSettingsPath());
    d.dataDir = "/tmp/somewhere";
    // The flag names a folder, and the settings file inside it has a fixed name. Only the path is
    // worked out here, so the folder need not exist.
    EXPECT_EQ(rr::app::settingsPathFor(d), "/tmp/somewhere/settings.db");
}

}  // namespace
