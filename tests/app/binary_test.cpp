// Runs the real refinery-run next to the test program (<build>/refinery-run).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app_test_support.h"

extern char** environ;

namespace {

std::filesystem::path binary() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "refinery-run";
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Result {
    int status = -1;
    std::string out, err;
};

Result runBinary(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    std::string program = binary().string();
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

class AppBinary : public ::testing::Test {
protected:
    apptest::TempDir tmp;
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
    EXPECT_EQ(runBinary({"--bogus"}, tmp.dir).status, 2);
}

TEST_F(AppBinary, ShortHeadlessRunEndsWithTheResultLine) {
    tmp.scene(0, R"({"scene": 0, "objects": [{"name": "Menu"}]})");
    Result r = runBinary({"--headless", "--seconds", "0.1", "--data-dir", tmp.data().string(), "--content-dir",
                          tmp.content().string(), "--level", "4"},
                         tmp.dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "event: scene loaded 0\nresult: level=4 outcome=none\n");
    EXPECT_TRUE(std::filesystem::exists(tmp.data() / "settings.db"));

    tmp.scene(0, "{\"scene\": 0, \"objects\": [");
    Result bad = runBinary({"--headless", "--seconds", "0.1", "--data-dir", tmp.data().string(), "--content-dir",
                            tmp.content().string()},
                           tmp.dir);
    EXPECT_EQ(bad.status, 3);
    EXPECT_NE(bad.err.find("scene0.json"), std::string::npos) << bad.err;
}

}  // namespace
