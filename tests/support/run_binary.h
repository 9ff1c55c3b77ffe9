#pragma once
// Runs the real refinery-run, built next to the test programs' folder, and collects what it said.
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

extern char** environ;

namespace rrtest {

// <build>/refinery-run, next to <build>/tests/<suite program>.
inline std::filesystem::path gameBinary() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "refinery-run";
}

inline std::string readWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of this test process's own under the temporary folder: test programs of other build
// trees may run the same cases at the same time, and a shared name let one wipe another's run.
inline std::filesystem::path processTempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("rr-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

struct BinaryRun {
    int status = -1;  // exit status; -1 when it could not start or did not exit normally
    std::string out, err;
};

// Standard input is empty; standard output and error go through files in `dir`.
inline BinaryRun runGame(std::vector<std::string> args, const std::filesystem::path& dir) {
    std::string program = gameBinary().string();
    std::vector<char*> argv{program.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::filesystem::create_directories(dir);
    std::filesystem::path outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    BinaryRun r;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readWholeFile(outPath);
    r.err = readWholeFile(errPath);
    return r;
}

}  // namespace rrtest
