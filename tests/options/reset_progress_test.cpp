// Resetting the progress writes the first-run locks in one commit: a failure half-way leaves the
// old progress whole, on disk as well as in the open store.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "game/menus/OptionsPanel.h"
#include "game/state/AppConstants.h"
#include "platform/core/events.h"
#include "platform/settings/settings.h"

namespace {

namespace fs = std::filesystem;

class ResetProgress : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rr-options-reset-" + std::to_string(getpid()));
        fs::remove_all(dir);
        store = std::make_unique<rr::Settings>(dir / "settings.db");
        // A player who reached mission 9.
        store->setBool(rr::game::AppConstants().IS_FIRST_TIME, true);
        for (int n = 1; n <= 17; ++n) store->setBool(rr::game::levelLockKey(n), n > 9);
        store->setString("USER_NAME", "Driver");
    }
    void TearDown() override {
        rr::events::removeSink(sink);
        store.reset();
        fs::remove_all(dir);
    }
    // What another program opening the file sees: only what was committed.
    void expectOnDisk(int openUpTo) {
        rr::Settings disk(dir / "settings.db");
        for (int n = 1; n <= 17; ++n)
            EXPECT_EQ(disk.getBool(rr::game::levelLockKey(n)), n > openUpTo) << "mission " << n;
        EXPECT_EQ(disk.getString("USER_NAME"), "Driver") << "not progress: kept";
    }

    fs::path dir;
    std::unique_ptr<rr::Settings> store;
    int sink = 0;
};

TEST_F(ResetProgress, WritesTheFirstRunLocksAndKeepsTheRest) {
    rr::game::resetProgress(*store);
    for (int n = 1; n <= 17; ++n) EXPECT_EQ(store->getBool(rr::game::levelLockKey(n)), n > 1) << "mission " << n;
    expectOnDisk(1);
}

TEST_F(ResetProgress, AFailureHalfWayLeavesTheOldProgress) {
    // The write of mission 9's lock fails after missions 1 to 8 were written in the same call.
    sink = rr::events::addSink([](std::string_view kind, std::string_view detail) {
        if (kind == "stored key written" && detail == "LEVEL_9_LOCKED=1") throw std::runtime_error("disk gone");
    });
    EXPECT_THROW(rr::game::resetProgress(*store), std::runtime_error);
    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(store->getBool(rr::game::levelLockKey(n)), n > 9) << "mission " << n << " in the open store";
    expectOnDisk(9);

    rr::events::removeSink(sink);
    sink = 0;
    rr::game::resetProgress(*store);
    expectOnDisk(1);  // the store takes writes again
}

TEST_F(ResetProgress, InsideALargerBatchItCommitsWithItOrNotAtAll) {
    EXPECT_THROW(store->batch([&] {
        rr::game::resetProgress(*store);
        store->setString("USER_NAME", "Other");
        throw std::runtime_error("cancelled");
    }),
                 std::runtime_error);
    expectOnDisk(9);
    store->batch([&] { rr::game::resetProgress(*store); });
    expectOnDisk(1);
}

}  // namespace
