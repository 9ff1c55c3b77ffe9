/*
 * Puts Settings, a typed key and value store kept in an SQLite file, through its public interface
 * and through harm done to its file or folder. The tests share a fixture that gives a fresh
 * temporary folder and a database path inside it. Many write in an inner scope, let the store
 * close, then open the same path again to see what lasted; the scope matters, because a second
 * store on a path still in use only works from memory. Crash tests fork a child and kill it.
 * Warnings are checked by capturing stderr, announcements through an event sink.
 */
#include "platform/settings/settings.h"

#include "platform/core/events.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using rr::Settings;

namespace {

// Reads in binary so that comparisons cover the exact bytes, zeros included. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content; the explicit size keeps zero bytes. The parent folder must already
// exist, since a stream does not create it.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Records announced events in order, copying both views into strings so they outlast the call. The
// sink holds this object's address, so the object must stay in place until its destructor removes
// the sink.
struct Events {
    std::vector<std::pair<std::string, std::string>> seen;
    int id;
    Events() {
        id = rr::events::addSink([this](std::string_view k, std::string_view d) { seen.emplace_back(k, d); });
    }
    ~Events() { rr::events::removeSink(id); }
};

class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;
    // Two folder levels above the file are left uncreated, so opening a store here also has to
    // make them.
    fs::path db;

    void SetUp() override {
        // The level is global to the process, so it is set again for each test. A test that raises
        // it must put it back.
        rr::log::setLevel(rr::LogLevel::Warning);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs apart; the removal clears what an
        // earlier run with the same name may have left.
        dir = fs::temp_directory_path() /
              ("rr-settings-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        db = dir / "nested" / "folder" / "settings.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // With the error code, a missing folder gives an empty list instead of an exception. Comparing
    // the find result with 0 accepts names that begin with the prefix, not ones that merely
    // contain it.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(db.parent_path(), ec))
            if (e.path().filename().string().find("settings.db.corrupt-") == 0) found.push_back(e.path());
        return found;
    }

    // A well-formed store holding enough keys to span several pages.
    std::string validStoreBytes() {
        {
            Settings s(db);
            // 400 values of 64 characters come to at least 25,600 bytes, so bytes 4096 to 8191,
            // which a later test overwrites, lie well inside the file.
            for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(64, 'x'));
        }
        // Read after the inner scope has closed the store, when SQLite has folded its write-ahead
        // log into the main file. The file is then removed so the caller can put its own bytes at
        // the path.
        std::string bytes = readFile(db);
        fs::remove(db);
        return bytes;
    }
};

TEST_F(SettingsTest, RoundTripsEachKindWithDefaults) {
    // The same checks run on a store in memory and one on disk, so the two cannot drift apart in
    // behaviour.
    auto check = [](Settings& s) {
        EXPECT_EQ(s.getInt("absent"), 0);
        EXPECT_EQ(s.getInt("absent", 7), 7);
        EXPECT_EQ(s.getFloat("absent"), 0.f);
        EXPECT_EQ(s.getFloat("absent", 30.f), 30.f);
        EXPECT_EQ(s.getString("absent"), "");
        EXPECT_EQ(s.getString("absent", "dflt"), "dflt");
        EXPECT_FALSE(s.hasKey("absent"));

        for (int v : {0, 1, -1, 1000, INT_MIN, INT_MAX}) {
            s.setInt("Dollars", v);
            // The default 42 is none of the values tried, so a write that was lost cannot pass as
            // a success. The 9 and "dflt" below serve the same way.
            EXPECT_EQ(s.getInt("Dollars", 42), v);
        }
        // Floats must come back bit for bit in value: 1e-38 is below the smallest normal float,
        // and 3.4e38 is close to the largest.
        for (float v : {0.f, -2.5f, 30.f, 1e-38f, 3.4e38f, 0.1f, INFINITY}) {
            s.setFloat("timer", v);
            EXPECT_EQ(s.getFloat("timer", 9.f), v);
        }
        s.setFloat("nan", NAN);
        // NaN is unequal even to itself, so it needs isnan rather than EXPECT_EQ.
        EXPECT_TRUE(std::isnan(s.getFloat("nan", 1.f)));
        // The length is given because building from the literal alone would stop at the zero byte
        // and keep just "a".
        const std::string withNul("a\0b", 3);
        for (const std::string& v : {std::string(), std::string("Ünïcødé ✓"), withNul, std::string(100000, 'z')}) {
            s.setString("USER_NAME", v);
            EXPECT_EQ(s.getString("USER_NAME", "dflt"), v);
        }
        EXPECT_TRUE(s.hasKey("USER_NAME"));
        // Setting another kind replaces the key's kind.
        s.setInt("USER_NAME", 5);
        EXPECT_EQ(s.getInt("USER_NAME"), 5);
        EXPECT_EQ(s.getString("USER_NAME", "dflt"), "dflt");
    };
    auto memory = Settings::inMemory();
    check(*memory);
    Settings file(db);
    EXPECT_TRUE(file.persistent());
    EXPECT_FALSE(file.recovered());
    check(file);
}

TEST_F(SettingsTest, BooleanConvention) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> store;
        // Expected results of getBool with no default, with default true and with default false,
        // in that order.
        bool plain, withTrue, withFalse;
    };
    // Only the integer 1 reads as true. The default counts only when the key is absent: a stored 2
    // or the string "1" gives false even with default true, whereas getInt falls back to its
    // default on a value of another kind.
    const Case cases[] = {
        {"absent", [](Settings&) {}, false, true, false},
        {"int 1", [](Settings& s) { s.setInt("k", 1); }, true, true, true},
        {"int 0", [](Settings& s) { s.setInt("k", 0); }, false, false, false},
        {"int 2", [](Settings& s) { s.setInt("k", 2); }, false, false, false},
        {"int -1", [](Settings& s) { s.setInt("k", -1); }, false, false, false},
        {"setBool true", [](Settings& s) { s.setBool("k", true); }, true, true, true},
        {"setBool false", [](Settings& s) { s.setBool("k", false); }, false, false, false},
        {"string 1", [](Settings& s) { s.setString("k", "1"); }, false, false, false},
        {"float 1", [](Settings& s) { s.setFloat("k", 1.f); }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Settings::inMemory();
        c.store(*s);
        EXPECT_EQ(s->getBool("k"), c.plain);
        EXPECT_EQ(s->getBool("k", true), c.withTrue);
        EXPECT_EQ(s->getBool("k", false), c.withFalse);
    }
    auto s = Settings::inMemory();
    s->setBool("first_time_lock_items", true);
    EXPECT_EQ(s->getInt("first_time_lock_items"), 1);
    s->setBool("LEVEL_1_LOCKED", false);
    // The default 9 shows that false is stored as a real 0 and is not the same as having no key.
    EXPECT_EQ(s->getInt("LEVEL_1_LOCKED", 9), 0);
}

// Nothing is converted between kinds: the string "12" does not read as the integer 12, nor the
// integer 5 as 5.0. hasKey looks at presence alone, whatever the kind.
TEST_F(SettingsTest, ReadingAnotherKindGivesTheDefault) {
    auto s = Settings::inMemory();
    s->setInt("i", 5);
    s->setFloat("f", 2.5f);
    s->setString("s", "12");
    EXPECT_EQ(s->getFloat("i", -1.f), -1.f);
    EXPECT_EQ(s->getString("i", "d"), "d");
    EXPECT_EQ(s->getInt("f", -1), -1);
    EXPECT_EQ(s->getString("f", "d"), "d");
    EXPECT_EQ(s->getInt("s", -1), -1);
    EXPECT_EQ(s->getFloat("s", -1.f), -1.f);
    EXPECT_TRUE(s->hasKey("i") && s->hasKey("f") && s->hasKey("s"));
}

TEST_F(SettingsTest, KeysAndValuesAreStoredLiterally) {
    // Keys that would change a statement if pasted into SQL text, LIKE wildcards, something shaped
    // like a bound parameter, the empty key, and one with a zero byte inside, whose length of 4
    // has to be spelled out.
    const std::vector<std::string> keys = {
        "", "a'b", "\"quoted\"", "x'; DROP TABLE settings; --", "Robert'); DELETE FROM settings;--",
        "%", "_", "LEVEL_%_LOCKED", "key with spaces", "?1", "\n\t", std::string("n\0ul", 4),
    };
    {
        Settings s(db);
        // Each value contains its own key, so a value filed under the wrong key shows up, and the
        // quote inside tests values as well as keys.
        for (size_t i = 0; i < keys.size(); ++i) s.setString(keys[i], "v'" + keys[i] + "');--");
        s.setInt("LEVEL_2_LOCKED", 1);
        // Treated as a pattern, "%" would match all keys and "LEVEL_%_LOCKED" would also take
        // LEVEL_2_LOCKED. Both deletions must remove just the key spelled that way.
        s.deleteKey("%");
        s.deleteKey("LEVEL_%_LOCKED");
    }
    Settings s(db);
    EXPECT_FALSE(s.recovered());
    EXPECT_FALSE(s.hasKey("%"));
    EXPECT_EQ(s.getInt("LEVEL_2_LOCKED"), 1) << "a LIKE pattern must not match other keys";
    for (const auto& k : keys) {
        if (k == "%" || k == "LEVEL_%_LOCKED") continue;
        EXPECT_EQ(s.getString(k), "v'" + k + "');--") << k;
    }
}

TEST_F(SettingsTest, PersistsAcrossReopenAndCreatesTheFolder) {
    ASSERT_FALSE(fs::exists(db.parent_path()));
    {
        Settings s(db);
        EXPECT_EQ(s.path(), db);
        s.setInt("Dollars", 1200);
        s.setFloat("volume", 0.75f);
        s.setString("USER_NAME", "Ana");
        s.setBool("LEVEL_3_LOCKED", true);
        // Written and deleted before closing, so the reopened store must show that the deletion
        // lasted too.
        s.setInt("Rate", 2);
        s.deleteKey("Rate");
    }
    EXPECT_TRUE(fs::exists(db));
    {
        Settings s(db);
        EXPECT_FALSE(s.recovered());
        EXPECT_EQ(s.getInt("Dollars"), 1200);
        EXPECT_EQ(s.getFloat("volume"), 0.75f);
        EXPECT_EQ(s.getString("USER_NAME"), "Ana");
        EXPECT_TRUE(s.getBool("LEVEL_3_LOCKED"));
        EXPECT_FALSE(s.hasKey("Rate"));
        // The clearing is checked through a third opening, which proves it reached the file and
        // not just this object.
        s.deleteAll();
    }
    Settings s(db);
    EXPECT_FALSE(s.hasKey("Dollars"));
    EXPECT_FALSE(s.hasKey("USER_NAME"));
}

TEST_F(SettingsTest, FlushPutsWritesIntoTheMainFile) {
    // This store stays open to the end of the test, so closing it cannot be what moves the write
    // into the main file; only flush can.
    Settings s(db);
    s.setInt("Dollars", 200);
    s.flush();
    // A copy of the main file alone, without the WAL beside it, already holds the write.
    fs::path copy = dir / "copy.db";
    fs::copy_file(db, copy);
    Settings c(copy);
    EXPECT_EQ(c.getInt("Dollars"), 200);
}

TEST_F(SettingsTest, WriteSurvivesProcessKilledRightAfterIt) {
    { Settings s(db); }  // created beforehand so the child does only the write
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Settings s(db);
        s.setInt("LEVEL_2_LOCKED", 0);
        s.setString("USER_NAME", "Bo");
        // SIGKILL runs no destructors, and nothing was flushed, so the two writes survive only if
        // the setters commit before returning. The _exit after it is reached only if the signal
        // fails, and the parent's status check would then fail.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    Settings s(db);
    EXPECT_FALSE(s.recovered());
    EXPECT_TRUE(s.hasKey("LEVEL_2_LOCKED"));
    // The default is true, so reading false proves that the stored 0 was found.
    EXPECT_FALSE(s.getBool("LEVEL_2_LOCKED", true));
    EXPECT_EQ(s.getString("USER_NAME"), "Bo");
}

TEST_F(SettingsTest, KillDuringWritesLeavesAWholeStore) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        Settings s(db);
        // Runs until killed. The number is sent only after the writes of that round have returned,
        // so a number the parent has read stands for a counter value already stored.
        for (int i = 1;; ++i) {
            s.setInt("counter", i);
            // Reuses 50 keys with 3000-byte values, so the kill may land amid overwrites of
            // existing data, with a flush every tenth round as another point to be interrupted.
            s.setString("blob" + std::to_string(i % 50), std::string(3000, char('a' + i % 26)));
            if (i % 10 == 0) s.flush();
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent must give up its own write end; otherwise read would wait for ever if the child
    // died early, instead of reporting the end of the pipe.
    close(pipefd[1]);
    int last = 0;
    while (last < 400 && read(pipefd[0], &last, sizeof last) == sizeof last) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipefd[0]);
    ASSERT_GE(last, 400);

    Settings s(db);
    EXPECT_FALSE(s.recovered());
    EXPECT_TRUE(asideFiles().empty());
    // At least, not exactly: the child goes on after the last number read. With 400 read, the
    // store may already hold 437, but never 399.
    EXPECT_GE(s.getInt("counter"), last);
}

TEST_F(SettingsTest, UnreadableStoreIsMovedAsideAndStartedAfresh) {
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string random(8192, '\0');
    for (auto& c : random) c = static_cast<char>(rng());
    const std::string valid = validStoreBytes();
    std::string damaged = valid;
    // Leaves the first 4096 bytes as they were, so the file still starts with a sound SQLite
    // header and the damage has to be found further in.
    for (size_t i = 4096; i < 8192; ++i) damaged[i] = static_cast<char>(rng());

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Ranges from files that are no database at all to ones that begin like a real store: half its
    // length, the 100-byte SQLite header alone, and an overwritten stretch.
    const Case cases[] = {
        {"random bytes", random},
        {"text", "this is not a settings store\n"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"header only", valid.substr(0, 100)},
        {"damaged page", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the file set aside by the previous case, without which the count of exactly
        // one below would not hold.
        fs::remove_all(db.parent_path());
        fs::create_directories(db.parent_path());
        writeFile(db, c.bytes);
        ::testing::internal::CaptureStderr();
        {
            Settings s(db);
            EXPECT_TRUE(s.recovered());
            EXPECT_TRUE(s.persistent());
            // Three of the cases come from a store that held key1, so its absence shows the new
            // store starts empty and salvages nothing.
            EXPECT_FALSE(s.hasKey("key1"));
            EXPECT_FALSE(s.getBool("first_time_lock_items", false));
            s.setBool("first_time_lock_items", true);
        }
        const std::string log = ::testing::internal::GetCapturedStderr();
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The old file must be kept byte for byte, so its data is not lost to whoever wants to
        // examine it.
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        EXPECT_NE(log.find("[warning]"), std::string::npos) << log;
        EXPECT_NE(log.find(db.string()), std::string::npos) << log;
        EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;

        // The second opening must find the replacement sound; otherwise each start would set the
        // store aside again.
        Settings again(db);
        EXPECT_FALSE(again.recovered());
        EXPECT_TRUE(again.getBool("first_time_lock_items"));
    }
}

TEST_F(SettingsTest, ForeignTableLayoutIsMovedAside) {
    // A sound SQLite file whose settings table has other columns.
    fs::create_directories(db.parent_path());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE settings(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    ::testing::internal::CaptureStderr();
    Settings s(db);
    ::testing::internal::GetCapturedStderr();
    // SQLite itself finds nothing wrong with this file, so the columns have to be checked as well
    // as the file's soundness.
    EXPECT_TRUE(s.recovered());
    s.setInt("Dollars", 5);
    EXPECT_EQ(s.getInt("Dollars"), 5);
    EXPECT_EQ(asideFiles().size(), 1u);
}

TEST_F(SettingsTest, UnusableLocationFallsBackToMemory) {
    fs::create_directories(dir);
    writeFile(dir / "plainfile", "x");
    fs::create_directories(dir / "adir");
    // The first path needs a folder where a plain file stands; the second is itself a folder.
    // Neither can be opened as a database, and neither counts as a damaged store to recover.
    const fs::path locations[] = {dir / "plainfile" / "settings.db", dir / "adir"};
    for (const auto& where : locations) {
        SCOPED_TRACE(where.string());
        ::testing::internal::CaptureStderr();
        Settings s(where);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(s.persistent());
        EXPECT_FALSE(s.recovered());
        EXPECT_NE(log.find(where.string()), std::string::npos) << log;
        EXPECT_NE(log.find("memory"), std::string::npos) << log;
        s.setInt("Dollars", 300);
        // With no file behind the store, flush must do no harm and the value must stay readable.
        s.flush();
        EXPECT_EQ(s.getInt("Dollars"), 300);
    }
    EXPECT_TRUE(fs::is_directory(dir / "adir")) << "a location in use must not be moved aside";
    EXPECT_EQ(readFile(dir / "plainfile"), "x");
}

TEST_F(SettingsTest, WritesAreAnnouncedAndThePlayersNameStaysPrivate) {
    rr::log::setLevel(rr::LogLevel::Debug);
    // Listening starts before the store is opened, so the exact list below also shows that opening
    // announces nothing.
    Events events;
    ::testing::internal::CaptureStderr();
    {
        Settings s(db);
        s.setInt("Dollars", -1000);
        s.setFloat("timer", 30.5f);
        s.setBool("LEVEL_4_LOCKED", false);
        // The detail is key, "=", value with no escaping, so this one reads "greeting=hi=there"
        // and the key ends at the first "=".
        s.setString("greeting", "hi=there");
        s.setString("PlayerName", "SecretSam");
        s.setString("USER_NAME", "SecretSue");
        s.deleteKey("greeting");
        // Clearing gives a single event with an empty detail, not one for each key, and the flush
        // after it gives none.
        s.deleteAll();
        s.flush();
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    rr::log::setLevel(rr::LogLevel::Warning);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"stored key written", "Dollars=-1000"},
        {"stored key written", "timer=30.5"},
        {"stored key written", "LEVEL_4_LOCKED=0"},
        {"stored key written", "greeting=hi=there"},
        {"stored key written", "PlayerName=<hidden>"},
        {"stored key written", "USER_NAME=<hidden>"},
        {"stored key deleted", "greeting"},
        {"stored keys deleted", ""},
    };
    EXPECT_EQ(events.seen, expected);
    // Checked at Debug level, where the log says most; the events may carry ordinary values, but
    // the log may not.
    EXPECT_EQ(log.find("Secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("-1000"), std::string::npos) << "values stay out of the log: " << log;
}

TEST_F(SettingsTest, DefaultPathFollowsTheDataFolder) {
    // Copies the text, since later setenv calls may invalidate the pointer from getenv. No value
    // is kept apart from an empty one, so the variable can be put back as it was.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    setenv("XDG_DATA_HOME", "/data/here", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(rr::defaultSettingsPath(), fs::path("/data/here/refinery-run/settings.db"));
    // A relative XDG_DATA_HOME is treated as if it were unset, so the path falls back to the one
    // under HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(rr::defaultSettingsPath(), fs::path("/home/player/.local/share/refinery-run/settings.db"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(rr::defaultSettingsPath(), fs::path("/home/player/.local/share/refinery-run/settings.db"));

    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace

namespace {

// Runs `body` in a child process that cannot write what root created, and gives its exit code.
// Root passes every permission check, so a root test run drops to an unprivileged user.
int asUnprivileged(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 90 means the drop failed and 99 below that the child did not exit normally, so a
        // body should return neither.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        // Checks failing in the child would not reach the parent's test result, so the body
        // reports through its code. _exit skips the cleanup of state copied from the parent.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace

TEST_F(SettingsTest, ABatchCommitsItsKeysTogetherAndNests) {
    {
        Settings s(db);
        s.batch([&] {
            s.setInt("Dollars", 500);
            // SQLite does not allow one plain transaction to begin inside another, so an inner
            // batch has to become part of the outer one.
            s.batch([&] { s.setInt("carno", 3); });
            EXPECT_EQ(s.getInt("carno"), 3) << "reads inside a batch see its writes";
        });
        // The exception must pass through to the caller, and Dollars, set to 0 inside, must read
        // 500 again afterwards.
        EXPECT_THROW(s.batch([&] {
            s.setInt("Dollars", 0);
            throw std::runtime_error("stop");
        }), std::runtime_error);
        EXPECT_EQ(s.getInt("Dollars"), 500) << "a batch that throws keeps none of its writes";
        s.setInt("Rate", 1);  // and single writes go on committing
    }
    Settings again(db);
    EXPECT_EQ(again.getInt("Dollars"), 500);
    EXPECT_EQ(again.getInt("carno"), 3);
    EXPECT_EQ(again.getInt("Rate"), 1);
    auto memory = Settings::inMemory();
    memory->batch([&] { memory->setInt("ONCE", 100); });
    EXPECT_EQ(memory->getInt("ONCE"), 100);
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenIsStillReadAndSaysSoOnce) {
    struct Case {
        const char* name;
        fs::perms folder, file;
    };
    const Case cases[] = {
        {"read-only file", fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"read-only folder", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec,
         fs::perms::all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        {
            Settings s(db);
            s.setInt("LEVEL_2_LOCKED", 0);
            s.setString("USER_NAME", "Bo");
        }
        // Another user needs execute permission on each folder along the path to reach the file,
        // so the outer folders are opened up and the case's own limits apply only to the last
        // folder and the file.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                                 fs::perms::group_read | fs::perms::group_exec);
        fs::permissions(db.parent_path().parent_path(), fs::perms::all);
        fs::permissions(db.parent_path(), c.folder);
        fs::permissions(db, c.file);
        const std::string before = readFile(db);
        int code = asUnprivileged([&] {
            ::testing::internal::CaptureStderr();
            Settings s(db);
            s.setInt("Dollars", 200);
            // Two writes, yet the log may hold one warning in all: the check below looks for a
            // second one after the first.
            s.setInt("Dollars", 300);
            const std::string log = ::testing::internal::GetCapturedStderr();
            // Each failed check returns its own number from 1 to 5, so the code the parent prints
            // tells which one it was.
            if (s.persistent() || s.recovered()) return 1;
            if (s.getString("USER_NAME") != "Bo" || s.getBool("LEVEL_2_LOCKED", true)) return 2;
            if (s.getInt("Dollars") != 300) return 3;  // this run's writes, kept in memory
            size_t first = log.find("[warning]");
            if (first == std::string::npos || log.find("[warning]", first + 1) != std::string::npos) return 4;
            if (log.find("memory") == std::string::npos || log.find(db.string()) == std::string::npos) return 5;
            return 0;
        });
        EXPECT_EQ(code, 0);
        fs::permissions(db.parent_path(), fs::perms::all);
        EXPECT_EQ(readFile(db), before) << "nothing was written into the store";
        EXPECT_TRUE(asideFiles().empty());
    }
}

TEST_F(SettingsTest, AnotherProgramsDatabaseIsMovedAsideNotWrittenInto) {
    // The first database has no settings table. The second has one with key, kind and value
    // columns, but the accounts table beside it still marks the file as not the store's own.
    const char* layouts[] = {
        "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES ('Ann', '123')",
        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        " CREATE TABLE accounts(id INTEGER)",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        fs::remove_all(dir);
        fs::create_directories(db.parent_path());
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, layout, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        const std::string theirs = readFile(db);

        ::testing::internal::CaptureStderr();
        {
            Settings s(db);
            EXPECT_TRUE(s.recovered());
            EXPECT_TRUE(s.persistent());
            s.setInt("Dollars", 5);
        }
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("another program"), std::string::npos) << log;
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), theirs);
        // The block above has closed its store, so this opening owns the path and reads the 5 from
        // the replacement file.
        EXPECT_EQ(Settings(db).getInt("Dollars"), 5);
    }
}

TEST_F(SettingsTest, ASecondCopyOnTheSameFolderReadsButDoesNotWrite) {
    Settings first(db);
    first.setInt("Dollars", 100);
    ::testing::internal::CaptureStderr();
    {
        // Both stores live in one process here, so the folder's lock has to hold between two
        // objects and not just between processes.
        Settings second(db);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("another copy of the game is using"), std::string::npos) << log;
        EXPECT_FALSE(second.persistent());
        EXPECT_EQ(second.getInt("Dollars"), 100);
        // The second copy starts from the stored 100 and reaches 300 in memory alone, while the
        // first goes from 100 to 150 in the file. Neither sees the other's change.
        second.setInt("Dollars", second.getInt("Dollars") + 200);
        first.setInt("Dollars", first.getInt("Dollars") + 50);
        EXPECT_EQ(second.getInt("Dollars"), 300);
    }
    EXPECT_EQ(first.getInt("Dollars"), 150) << "the copy that owns the folder keeps its own increments";

    // In another process too; the lock goes with the process that held it, even when killed.
    pid_t child = fork();
    if (child == 0) {
        rr::log::setLevel(rr::LogLevel::Error);
        Settings s(db);
        // Exit code 0 means the child was refused the folder, as expected while the parent's first
        // store is open. _exit also keeps the child from destroying its inherited copy of that
        // store.
        _exit(s.persistent() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SettingsTest, TheFolderIsFreeAgainOnceItsCopyIsKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        Settings s(db);
        s.setInt("Dollars", 70);
        char c = 'x';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c = 0;
    // Waits for the child's byte, sent once the store is open and written. Killing earlier could
    // hit a child that does not hold the folder yet, and the test would prove nothing.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    // The child must be gone, and its lock with it, before the folder is opened again below.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    Settings s(db);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.getInt("Dollars"), 70);
}
