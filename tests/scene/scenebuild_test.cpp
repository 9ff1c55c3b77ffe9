// The scene builder is Python; these run its own tests and check that the committed scene files
// are what the descriptions produce.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

const std::filesystem::path kRepo = std::filesystem::path(RR_TEST_SOURCE_DIR).parent_path();

bool havePython() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (std::filesystem::exists(std::filesystem::path(dir) / "python3")) return true;
    return false;
}

// Exit status of python3 with these arguments (no shell), or -1 when it could not run.
int runPython(std::vector<std::string> args) {
    args.insert(args.begin(), {"python3", "-B"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SceneBuilder, OwnTestsPass) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(runPython({"-m", "unittest", "discover", "-q", "-s", (kRepo / "tools" / "scenebuild").string()}), 0);
}

TEST(SceneBuilder, CommittedScenesMatchTheirDescriptions) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(runPython({(kRepo / "tools" / "scenebuild" / "build_all.py").string(), "--check"}), 0)
        << "run python3 tools/scenebuild/build_all.py";
}

}  // namespace
