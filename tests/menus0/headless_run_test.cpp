// The real refinery-run, headless, from a fresh data folder at the real main menu.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/scene_lint.h"
#include "tests/support/run_binary.h"

namespace {

namespace fs = std::filesystem;

fs::path binary() { return rrtest::gameBinary(); }
std::string slurp(const fs::path& p) { return rrtest::readWholeFile(p); }
using RunResult = rrtest::BinaryRun;
RunResult runBinary(std::vector<std::string> args, const fs::path& dir) { return rrtest::runGame(std::move(args), dir); }

class HeadlessMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(binary())) << binary() << " is missing: build the refinery-run target";
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders. Whatever an earlier process with the same id left behind is cleared
        // before the folder is made.
        dir = fs::temp_directory_path() / ("rr-menus0-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HeadlessMenu, PlayTappedBeforeHalfASecondDoesNothingAndAfterItLoadsTheSelectionScreens) {
    fs::path script = dir / "play.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts. Of its two taps, 0.2 s falls before the half second and 0.7 s after
    // it.
    std::ofstream(script) << "0.2 tap BtnPlay\n0.7 tap BtnPlay\n";
    RunResult r = runBinary({"--headless", "--scene", "0", "--script", script.string(), "--data-dir", (dir / "data").string()},
                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t first = r.out.find("event: button pressed BtnPlay");
    ASSERT_NE(first, std::string::npos) << r.out;
    // Both taps are logged as presses, the inert one too, so the search from first + 1 has to find
    // a second line.
    size_t second = r.out.find("event: button pressed BtnPlay", first + 1);
    ASSERT_NE(second, std::string::npos) << r.out;
    size_t loaded = r.out.find("event: scene loaded 1");
    ASSERT_NE(loaded, std::string::npos) << r.out;
    EXPECT_GT(loaded, second) << "the early tap loads nothing\n" << r.out;
    EXPECT_EQ(r.out.find("event: scene loaded 1", loaded + 1), std::string::npos) << r.out;
    // The first-run locks of scene 0 are written before any selection screen reads them.
    size_t locks = r.out.find("event: stored key written LEVEL_2_LOCKED=1");
    EXPECT_NE(locks, std::string::npos) << r.out;
    // If the line were missing, locks would be npos, the largest size_t, and this comparison would
    // fail as well.
    EXPECT_LT(locks, loaded);
}

TEST(MenuScene, PassesTheLinter) {
    rr::LintReport report = rr::lintScene(0, RR_CONTENT_DIR);
    EXPECT_TRUE(report.ok()) << report.text();
}

TEST(MenuScene, TheLinterCatchesCardsThatAreNot14Apart) {
    std::ifstream in(fs::path(RR_CONTENT_DIR) / "scenes" / "scene0.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    size_t at = json.find("\"name\": \"Car2\"");
    ASSERT_NE(at, std::string::npos);
    // The search starts at Car2's name, so the position changed is the first matching one after
    // that name and not one earlier in the scene.
    size_t position = json.find("[14, 0, 0]", at);
    ASSERT_NE(position, std::string::npos);
    // Both texts are 10 characters long. The card ends up at 13, one unit short, and only the copy
    // in memory changes.
    json.replace(position, 10, "[13, 0, 0]");
    rr::LintReport report = rr::SceneLint::global().lintText(0, json, "scene0.json");
    EXPECT_NE(report.text().find("Car2"), std::string::npos) << report.text();
}

}  // namespace
