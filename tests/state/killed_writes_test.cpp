// Keys that belong together survive a kill at any of their writes all together or not at all.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "game/menus/carunlocking.h"
#include "game/menus/select.h"
#include "game/state/LockInApps.h"
#include "game/state/AppConstants.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/settings/stored_settings.h"

namespace {

namespace fs = std::filesystem;
using rr::Settings;

class KilledWrites : public ::testing::Test {
protected:
    fs::path dir, db;
    void SetUp() override {
        rr::log::setLevel(rr::LogLevel::Error);
        dir = fs::temp_directory_path() /
              ("rr-killed-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db = dir / "settings.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `act` in a child process over the store at `db` (after `prepare` there), killing it
    // right after its k-th stored write, for k = 1, 2, ... until a run ends unkilled. After each
    // run `check` sees the store as the next start would. Returns the number of writes.
    int killAtEveryWrite(const std::function<void(Settings&)>& prepare, const std::function<void(rr::World&)>& act,
                         const std::function<void(Settings&)>& check) {
        for (int k = 1;; ++k) {
            fs::remove_all(dir);
            {
                Settings before(db);
                prepare(before);
            }
            pid_t child = fork();
            if (child == 0) {
                int writes = 0;
                rr::events::addSink([&](std::string_view kind, std::string_view) {
                    if (kind == "stored key written" && ++writes == k) raise(SIGKILL);
                });
                rr::World world;
                rr::installSettings(world, std::make_shared<Settings>(db));
                act(world);
                _exit(0);
            }
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            {
                SCOPED_TRACE("killed after write " + std::to_string(k));
                Settings after(db);
                check(after);
            }
            if (WIFEXITED(status)) return k - 1;
            if (k > 100) {
                ADD_FAILURE() << "the run never ended";
                return k;
            }
        }
    }
};

// How many of `keys` the store holds, expecting none or all of them.
int expectNoneOrAll(Settings& s, const std::vector<std::string>& keys) {
    int present = 0;
    for (const auto& key : keys) present += s.hasKey(key);
    EXPECT_TRUE(present == 0 || present == static_cast<int>(keys.size())) << present << " of the keys";
    return present;
}

TEST_F(KilledWrites, AFirstStartLeavesEitherNoFirstRunKeysOrAllOfThem) {
    std::vector<std::string> keys = {"first_time_lock_items"};
    for (int n = 1; n <= 17; ++n) keys.push_back(rr::game::levelLockKey(n));
    int writes = killAtEveryWrite([](Settings&) {},
        [](rr::World& w) {
            w.createObject("Locks")->addComponent<rr::game::LockInApps>();
            w.frame(0.01f);
        },
        [&](Settings& s) {
            // Either way the next start reads a consistent state: it writes the locks itself, or
            // finds them all.
            if (expectNoneOrAll(s, keys)) {
                EXPECT_TRUE(s.getBool("first_time_lock_items"));
                EXPECT_TRUE(s.getBool(rr::game::levelLockKey(17)));
            }
        });
    EXPECT_EQ(writes, static_cast<int>(keys.size()));
}

TEST_F(KilledWrites, TheVehicleScreensFirstRunKeysComeTogether) {
    const std::vector<std::string> keys = {"ONCE", "CAR2_asr", "CAR3_1246s", "CAR4_12378f", "CAR5_1234cfv"};
    int writes = killAtEveryWrite([](Settings&) {},
        [](rr::World& w) {
            w.createObject("Select")->addComponent<rr::game::select>();
            w.frame(0.01f);
        },
        [&](Settings& s) { expectNoneOrAll(s, keys); });
    EXPECT_EQ(writes, static_cast<int>(keys.size()));
}

TEST_F(KilledWrites, APurchaseKeepsItsCoinsAndItsVehicleTogether) {
    int writes = killAtEveryWrite(
        [](Settings& s) {
            s.setInt("carno", 2);
            s.setInt("Dollars", 1500);
        },
        [](rr::World& w) {
            auto* store = w.createObject("Store")->addComponent<rr::game::carunlocking>();
            w.frame(0.01f);
            store->Lock();
        },
        [](Settings& s) {
            const int carno = s.getInt("carno"), coins = s.getInt("Dollars");
            EXPECT_TRUE((carno == 2 && coins == 1500) || (carno == 3 && coins == 500)) << carno << " " << coins;
        });
    EXPECT_EQ(writes, 2);
}

}  // namespace
