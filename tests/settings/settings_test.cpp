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

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
    fs::path db;

    void SetUp() override {
        rr::log::setLevel(rr::LogLevel::Warning);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("rr-settings-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        db = dir / "nested" / "folder" / "settings.db";
    }
    void TearDown() override { fs::remove_all(dir); }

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
            for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(64, 'x'));
        }
        std::string bytes = readFile(db);
        fs::remove(db);
        return bytes;
    }
};

TEST_F(SettingsTest, RoundTripsEachKindWithDefaults) {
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
            EXPECT_EQ(s.getInt("Dollars", 42), v);
        }
        for (float v : {0.f, -2.5f, 30.f, 1e-38f, 3.4e38f, 0.1f, INFINITY}) {
            s.setFloat("timer", v);
            EXPECT_EQ(s.getFloat("timer", 9.f), v);
        }
        s.setFloat("nan", NAN);
        EXPECT_TRUE(std::isnan(s.getFloat("nan", 1.f)));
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
        bool plain, withTrue, withFalse;
    };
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
    EXPECT_EQ(s->getInt("LEVEL_1_LOCKED", 9), 0);
}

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
    const std::vector<std::string> keys = {
        "", "a'b", "\"quoted\"", "x'; DROP TABLE settings; --", "Robert'); DELETE FROM settings;--",
        "%", "_", "LEVEL_%_LOCKED", "key with spaces", "?1", "\n\t", std::string("n\0ul", 4),
    };
    {
        Settings s(db);
        for (size_t i = 0; i < keys.size(); ++i) s.setString(keys[i], "v'" + keys[i] + "');--");
        s.setInt("LEVEL_2_LOCKED", 1);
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
        s.deleteAll();
    }
    Settings s(db);
    EXPECT_FALSE(s.hasKey("Dollars"));
    EXPECT_FALSE(s.hasKey("USER_NAME"));
}

TEST_F(SettingsTest, FlushPutsWritesIntoTheMainFile) {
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
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    Settings s(db);
    EXPECT_FALSE(s.recovered());
    EXPECT_TRUE(s.hasKey("LEVEL_2_LOCKED"));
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
        for (int i = 1;; ++i) {
            s.setInt("counter", i);
            s.setString("blob" + std::to_string(i % 50), std::string(3000, char('a' + i % 26)));
            if (i % 10 == 0) s.flush();
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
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
    EXPECT_GE(s.getInt("counter"), last);
}

TEST_F(SettingsTest, UnreadableStoreIsMovedAsideAndStartedAfresh) {
    std::mt19937 rng(7);
    std::string random(8192, '\0');
    for (auto& c : random) c = static_cast<char>(rng());
    const std::string valid = validStoreBytes();
    std::string damaged = valid;
    for (size_t i = 4096; i < 8192; ++i) damaged[i] = static_cast<char>(rng());

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"random bytes", random},
        {"text", "this is not a settings store\n"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"header only", valid.substr(0, 100)},
        {"damaged page", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(db.parent_path());
        fs::create_directories(db.parent_path());
        writeFile(db, c.bytes);
        ::testing::internal::CaptureStderr();
        {
            Settings s(db);
            EXPECT_TRUE(s.recovered());
            EXPECT_TRUE(s.persistent());
            EXPECT_FALSE(s.hasKey("key1"));
            EXPECT_FALSE(s.getBool("first_time_lock_items", false));
            s.setBool("first_time_lock_items", true);
        }
        const std::string log = ::testing::internal::GetCapturedStderr();
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        EXPECT_NE(log.find("[warning]"), std::string::npos) << log;
        EXPECT_NE(log.find(db.string()), std::string::npos) << log;
        EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;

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
    EXPECT_TRUE(s.recovered());
    s.setInt("Dollars", 5);
    EXPECT_EQ(s.getInt("Dollars"), 5);
    EXPECT_EQ(asideFiles().size(), 1u);
}

TEST_F(SettingsTest, UnusableLocationFallsBackToMemory) {
    fs::create_directories(dir);
    writeFile(dir / "plainfile", "x");
    fs::create_directories(dir / "adir");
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
        s.flush();
        EXPECT_EQ(s.getInt("Dollars"), 300);
    }
    EXPECT_TRUE(fs::is_directory(dir / "adir")) << "a location in use must not be moved aside";
    EXPECT_EQ(readFile(dir / "plainfile"), "x");
}

TEST_F(SettingsTest, WritesAreAnnouncedAndThePlayersNameStaysPrivate) {
    rr::log::setLevel(rr::LogLevel::Debug);
    Events events;
    ::testing::internal::CaptureStderr();
    {
        Settings s(db);
        s.setInt("Dollars", -1000);
        s.setFloat("timer", 30.5f);
        s.setBool("LEVEL_4_LOCKED", false);
        s.setString("greeting", "hi=there");
        s.setString("PlayerName", "SecretSam");
        s.setString("USER_NAME", "SecretSue");
        s.deleteKey("greeting");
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
    EXPECT_EQ(log.find("Secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("-1000"), std::string::npos) << "values stay out of the log: " << log;
}

TEST_F(SettingsTest, DefaultPathFollowsTheDataFolder) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    setenv("XDG_DATA_HOME", "/data/here", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(rr::defaultSettingsPath(), fs::path("/data/here/refinery-run/settings.db"));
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
