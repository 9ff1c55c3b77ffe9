// Runs the real refinery-run next to the test program (<build>/refinery-run).
#include <filesystem>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "tests/support/run_binary.h"

namespace {

using Result = rrtest::BinaryRun;
std::filesystem::path binary() { return rrtest::gameBinary(); }
Result runBinary(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    return rrtest::runGame(args, dir);
}

class AppBinary : public ::testing::Test {
protected:
    apptest::TempDir tmp;
    // A missing binary ends each test here with a plain message; a fatal failure in SetUp keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(binary())) << binary() << " is missing: build the refinery-run target";
    }
};

TEST_F(AppBinary, HelpListsTheFlags) {
    Result r = runBinary({"--help"}, tmp.dir);
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--headless", "--scene N", "--level N", "--mode mission|free", "--script FILE",
                             "--seconds S", "--frame-step DT", "--data-dir DIR", "--seed N", "--log-level LEVEL"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    // An unknown flag must end in status 2, which the tests keep apart from 3 for bad content.
    EXPECT_EQ(runBinary({"--bogus"}, tmp.dir).status, 2);
}

TEST_F(AppBinary, ShortHeadlessRunEndsWithTheResultLine) {
    tmp.scene(0, R"({"scene": 0, "objects": [{"name": "Menu"}]})");
    Result r = runBinary({"--headless", "--seconds", "0.1", "--data-dir", tmp.data().string(), "--content-dir",
                          tmp.content().string(), "--level", "4"},
                         tmp.dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so a stray line on standard output fails the test. Log text
    // has to go to standard error.
    EXPECT_EQ(r.out, "event: scene loaded 0\nresult: level=4 outcome=none\n");
    EXPECT_TRUE(std::filesystem::exists(tmp.data() / "settings.db"));

    // The scene is cut off in the middle of its array, so the JSON cannot be parsed. The data
    // folder from the first run is used again; only the scene differs.
    tmp.scene(0, "{\"scene\": 0, \"objects\": [");
    Result bad = runBinary({"--headless", "--seconds", "0.1", "--data-dir", tmp.data().string(), "--content-dir",
                            tmp.content().string()},
                           tmp.dir);
    EXPECT_EQ(bad.status, 3);
    EXPECT_NE(bad.err.find("scene0.json"), std::string::npos) << bad.err;
}

// The window's libraries come with the window's module, which only a windowed run loads: the
// loader's own account (LD_DEBUG=libs) of what it started up shows none of them in a headless run.
TEST_F(AppBinary, AHeadlessRunLoadsNoneOfTheWindowsLibraries) {
    const char* const windowLibraries[] = {"libosg", "libOpenThreads", "libGL", "libX11", "libopenal", "libSDL2",
                                           "refinery-run-window"};
    // Runs the binary with the loader's tracing on and returns the result together with those
    // library names that appear in its standard error. Each name is added at most once, however
    // often the trace mentions it.
    auto loaded = [&](const std::vector<std::string>& args) {
        // The child inherits this process's environment, so the variable is set just before the
        // run and removed right after; otherwise later runs would be traced too.
        setenv("LD_DEBUG", "libs", 1);
        Result r = runBinary(args, tmp.dir);
        unsetenv("LD_DEBUG");
        std::vector<std::string> found;
        for (const char* library : windowLibraries)
            if (r.err.find(library) != std::string::npos) found.push_back(library);
        return std::make_pair(r, found);
    };
    tmp.scene(0, R"({"scene": 0, "objects": [{"name": "Menu"}]})");
    auto [headless, inHeadless] = loaded({"--headless", "--seconds", "0.1", "--data-dir", tmp.data().string(),
                                          "--content-dir", tmp.content().string()});
    ASSERT_EQ(headless.status, 0) << headless.err;
    // Without a trace the list of found names would be empty whatever was loaded, and the check
    // below would pass without proving anything, so the test is skipped instead.
    if (headless.err.find("calling init") == std::string::npos) GTEST_SKIP() << "the loader tells nothing here";
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(inHeadless.empty()) << inHeadless.front();
#ifdef RR_HAVE_RENDER
    // A window still finds its module beside the binary.
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");  // on a virtual display of its own
    auto [windowed, inWindowed] = loaded({"--screenshot", (tmp.dir / "shot.png").string(), "--frames", "2",
                                          "--data-dir", tmp.data().string(), "--content-dir", tmp.content().string()});
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    // The loader's trace is long, so a failure shows just its last 2000 characters; the condition
    // keeps substr's start from wrapping round when there is less.
    EXPECT_EQ(windowed.status, 0) << windowed.err.substr(windowed.err.size() > 2000 ? windowed.err.size() - 2000 : 0);
    // This is the counterpart of the headless check: all the names turn up in a windowed run,
    // which shows that the search would have found them.
    EXPECT_EQ(inWindowed.size(), std::size(windowLibraries));
    EXPECT_TRUE(std::filesystem::exists(tmp.dir / "shot.png"));
#endif
}

}  // namespace
