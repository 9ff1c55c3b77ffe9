// The real refinery-run, headless, from a fresh data folder at the real main menu.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/scene_lint.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Built next to the test programs' folder: <build>/refinery-run.
fs::path binary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "refinery-run"; }

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunResult {
    int status = -1;
    std::string out, err;
};

RunResult runBinary(std::vector<std::string> args, const fs::path& dir) {
    std::string program = binary().string();
    std::vector<char*> argv{program.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    fs::path outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult r;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

class HeadlessMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(binary())) << binary() << " is missing: build the refinery-run target";
        dir = fs::temp_directory_path() / ("rr-menus0-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HeadlessMenu, PlayTappedBeforeHalfASecondDoesNothingAndAfterItLoadsTheSelectionScreens) {
    fs::path script = dir / "play.txt";
    std::ofstream(script) << "0.2 tap BtnPlay\n0.7 tap BtnPlay\n";
    RunResult r = runBinary({"--headless", "--scene", "0", "--script", script.string(), "--data-dir", (dir / "data").string()},
                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t first = r.out.find("event: button pressed BtnPlay");
    ASSERT_NE(first, std::string::npos) << r.out;
    size_t second = r.out.find("event: button pressed BtnPlay", first + 1);
    ASSERT_NE(second, std::string::npos) << r.out;
    size_t loaded = r.out.find("event: scene loaded 1");
    ASSERT_NE(loaded, std::string::npos) << r.out;
    EXPECT_GT(loaded, second) << "the early tap loads nothing\n" << r.out;
    EXPECT_EQ(r.out.find("event: scene loaded 1", loaded + 1), std::string::npos) << r.out;
    // The first-run locks of scene 0 are written before any selection screen reads them.
    size_t locks = r.out.find("event: stored key written LEVEL_2_LOCKED=1");
    EXPECT_NE(locks, std::string::npos) << r.out;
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
    size_t position = json.find("[14, 0, 0]", at);
    ASSERT_NE(position, std::string::npos);
    json.replace(position, 10, "[13, 0, 0]");
    rr::LintReport report = rr::SceneLint::global().lintText(0, json, "scene0.json");
    EXPECT_NE(report.text().find("Car2"), std::string::npos) << report.text();
}

}  // namespace
