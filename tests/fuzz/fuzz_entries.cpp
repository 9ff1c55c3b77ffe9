/*
 * Feeds one arbitrary input to the scene loader, the script parser or the settings store and
 * discards the results; only a crash, a hang or a sanitizer report counts as a finding. Each entry
 * point silences the log and builds its own objects, so no World, player or Settings lives on to
 * the next input. Settings also needs a real file, so readSettings clears a folder private to the
 * process, fills it from the input, reads and writes through the store, then removes it.
 */
#include "fuzz_entries.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/settings.h"

namespace rr::fuzz {

namespace {

namespace fs = std::filesystem;

void quiet() { log::setLevel(LogLevel::Off); }

// One store file per process, on a memory-backed folder where there is one.
fs::path storePath() {
    // Worked out once, so all calls in a process share one path. The file sits in a folder of its
    // own because readSettings deletes the parent folder whole. With `ec`, a missing /dev/shm
    // gives false instead of throwing.
    static const fs::path path = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("rr-fuzz-settings-" + std::to_string(getpid())) / "settings.db";
    }();
    return path;
}

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a  b" split at
// spaces gives "a", "", "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Rows the way another program or a damaged disk could have left them: any kind text, and a
// value stored as SQLite reads the word (integer, real, text or NULL).
void writeRows(const fs::path& file, std::string_view rows, std::vector<std::string>& keys) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?1, ?2, ?3)", -1, &put, nullptr);
    for (std::string_view line : split(rows, '\n')) {
        auto words = split(line, ' ');
        if (words.size() < 3 || !put) continue;
        // The value is the rest of the line, spaces included: in "USER_NAME string John Smith" it
        // starts at 9 + 6 + 2 = 17.
        std::string key(words[0]), kind(words[1]), value(line.substr(words[0].size() + words[1].size() + 2));
        sqlite3_bind_text(put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (value == "null") sqlite3_bind_null(put, 3);
        else sqlite3_bind_text(put, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(put);
        // A stepped statement must be reset before it can be bound again for the next row.
        sqlite3_reset(put);
        keys.push_back(key);
    }
    // Must come before sqlite3_close, which refuses to close while a statement is open.
    sqlite3_finalize(put);
    // Numeric words become numbers, as a column without a declared type keeps them.
    sqlite3_exec(db, "UPDATE settings SET value = CAST(value AS NUMERIC) WHERE CAST(CAST(value AS NUMERIC) AS TEXT) = value",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

void loadScene(std::string_view text) {
    quiet();
    World world;
    SceneLoader::loadText(world, std::string(text), "fuzz.json");
}

void parseScript(std::string_view text) {
    quiet();
    auto parsed = app::parseScript(text, "fuzz.txt");
    for (const auto& e : parsed.errors) (void)e.text();
    if (!parsed.ok()) return;
    (void)parsed.script.endTime();
    for (double step : {1.0 / 60, app::kMinFrameStep, 1.0 / 3}) {
        // A new player and Input for each step length, so the inputs are fed from the first one
        // again.
        app::ScriptPlayer player(parsed.script, step);
        Input input;
        // Frames where the inputs fall due, not every frame in between.
        for (const auto& timed : parsed.script.inputs) player.feed(input, app::deliveryFrame(timed.time, step));
        (void)input.beginFrame();
    }
}

void readSettings(std::string_view bytes) {
    quiet();
    const fs::path file = storePath();
    std::error_code ec;
    fs::remove_all(file.parent_path(), ec);
    fs::create_directories(file.parent_path(), ec);
    std::vector<std::string> keys = {"Dollars", "LEVEL_1_LOCKED", "USER_NAME"};
    // The length is given because the 16th byte of the header is a NUL, at which a plain literal
    // would end.
    if (bytes.starts_with(std::string_view("SQLite format 3\0", 16))) {
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        writeRows(file, bytes, keys);
    }
    {
        // The scope destroys the store before its folder is removed.
        Settings store(file);
        for (const auto& key : keys) {
            (void)store.getInt(key, 7);
            (void)store.getFloat(key, 7.f);
            (void)store.getString(key, "x");
            (void)store.getBool(key);
            (void)store.getBool(key, true);
            (void)store.hasKey(key);
        }
        store.batch([&] {
            store.setInt("Dollars", store.getInt("Dollars") / 2);
            store.setString("USER_NAME", store.getString("USER_NAME"));
        });
        store.flush();
    }
    fs::remove_all(file.parent_path(), ec);
}

}  // namespace rr::fuzz
