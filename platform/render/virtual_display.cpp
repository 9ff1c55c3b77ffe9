/*
 * Runs an Xvfb process for as long as a VirtualDisplay object lives. start() launches the server
 * with the write end of a pipe and waits on the read end for its display number; the object is
 * made only once that number is complete. Each failure after the fork kills and reaps the child
 * before returning null, and the destructor stops and reaps a running one.
 */
#include "platform/render/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace rr::render {

namespace {
constexpr int kChildReadyFd = 3;  // where Xvfb writes its display number (-displayfd)

void fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Polls every 5 ms so that the wait can have a limit. True means there is no child left to wait
// for, which includes a waitpid error; false means it was still running when the time ran out.
bool reap(int pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || r < 0) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
}  // namespace

std::string VirtualDisplay::findServer() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(int width, int height, std::string* error, double timeoutSeconds) {
    std::string server = findServer();
    if (server.empty()) {
        fail(error, "Xvfb is not installed (not found on PATH)");
        return nullptr;
    }
    int fds[2];
    // Close-on-exec keeps both original ends out of the server, which should hold only the copy on
    // kChildReadyFd.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail(error, "cannot make a pipe for Xvfb");
        return nullptr;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string ready = std::to_string(kChildReadyFd);
    std::vector<std::string> args = {server, "-displayfd", ready, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the exec.
    // Both lists are built before the fork because allocating memory is not async-signal-safe.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // fork and exec (not posix_spawn) so that the server can be told to end with us, even when
    // we crash. Only async-signal-safe calls between the two.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, its death signal will not come; a changed
        // parent id reveals that.
        if (getppid() != parent) _exit(1);
        // dup2 onto the same descriptor does nothing and would leave close-on-exec set, so the
        // flag is cleared by hand; a real duplicate starts without it.
        if (fds[1] == kChildReadyFd) fcntl(kChildReadyFd, F_SETFD, 0);
        else dup2(fds[1], kChildReadyFd);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(server.c_str(), argv.data());
        _exit(127);
    }
    // While this process held a write end, the read below would never see the end of the pipe if
    // Xvfb quit early.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        fail(error, "cannot start " + server);
        return nullptr;
    }

    // Xvfb writes the display number once it takes connections.
    std::string number;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool done = false, ended = false;
    while (!done) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            ended = true;  // Xvfb went away
            break;
        }
        // The number may arrive in pieces, so digits are gathered across reads and only the
        // newline completes it: "1" and then "02\n" gives 102.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') done = true;
            else if (buffer[i] >= '0' && buffer[i] <= '9') number += buffer[i];
        }
    }
    close(fds[0]);
    if (!done || number.empty()) {
        kill(pid, SIGKILL);
        reap(pid, 2);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
        fail(error, ended ? "Xvfb ended before it took connections" : std::string("Xvfb did not come up within ") + seconds + " s");
        return nullptr;
    }
    log::debug("render: Xvfb ready on :", number);
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + number));
}

// SIGTERM lets the server shut down in its own way; after 3 seconds it is killed. Reaping keeps it
// from staying behind as a zombie, and the destructor can block for about 5 seconds at worst.
VirtualDisplay::~VirtualDisplay() {
    kill(pid_, SIGTERM);
    if (!reap(pid_, 3)) {
        kill(pid_, SIGKILL);
        reap(pid_, 2);
    }
}

}  // namespace rr::render
