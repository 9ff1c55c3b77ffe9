#pragma once
// A headless run of the game in the test's own process (app::runMain with hooks), in a fresh
// folder of its own per test for the stored settings and recorded scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/run.h"

namespace rrtest {

struct HeadlessRun {
    int status = -1;
    std::string out, err;
};

inline HeadlessRun runHeadless(const std::vector<std::string>& args, const rr::app::HeadlessHooks& hooks) {
    std::ostringstream out, err;
    HeadlessRun r;
    r.status = rr::app::runMain(args, out, err, hooks);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// <temp>/rr-<prefix>-<pid>-<test name>, made empty; remove it in TearDown.
inline std::filesystem::path freshTestDir(const std::string& prefix) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("rr-" + prefix + "-" + std::to_string(getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace rrtest
