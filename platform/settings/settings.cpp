#include "platform/settings/settings.h"

#include "platform/core/events.h"
#include "platform/core/log.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace rr {

namespace {

namespace fs = std::filesystem;

// The kind column names what a key holds; a read of another kind gives the default.
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

// Keys whose values are personal: the event line shows them as hidden.
bool isPrivateKey(std::string_view key) { return key == "PlayerName" || key == "USER_NAME"; }

// Unavailable: nothing can be kept at the path; ReadOnly: the store there can be read, not written.
enum class Outcome { Ok, Unreadable, Unavailable, ReadOnly };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string why;
};

// Only a damaged file is moved aside; a locked, read-only or missing one is left alone.
Outcome classify(int rc, bool preparingOurs = false) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Outcome::Unreadable;
        case SQLITE_ERROR:  // our fixed statements fail this way only on a foreign table layout
            return preparingOurs ? Outcome::Unreadable : Outcome::Unavailable;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:  // an open file whose journal cannot be made: the folder is read-only
            return Outcome::ReadOnly;
        default:
            return Outcome::Unavailable;
    }
}

// A file name as an SQLite URI ("file:" with every byte that could read as URI syntax escaped).
std::string immutableUri(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

std::string firstLine(std::string text) {
    auto end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text;
}

// Runs one statement and hands back the first column of its first row, if any.
int queryText(sqlite3* db, const char* sql, std::string* out = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && out) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        *out = text ? text : "";
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? SQLITE_OK : rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A store of ours holds our one table or nothing yet; anything else belongs to another program.
// Gives the SQLite code of the look-up, and in `other` the first name that is not ours.
int foreignObject(sqlite3* db, std::string& other) {
    other.clear();
    return queryText(db, "SELECT name FROM sqlite_master WHERE name <> 'settings' LIMIT 1", &other);
}

// Leaves a cached statement clean for its next use, whichever way the call returns.
class Use {
public:
    explicit Use(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Use() {
        if (!stmt_) return;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* stmt_;
};

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The text outlives the step that reads it, so SQLite need not copy it.
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* stmt, int column) {
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string_view(data, static_cast<size_t>(size)) : std::string_view();
}

std::string formatFloat(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

fs::path asideName(const fs::path& path) {
    std::string base = path.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) && n < 1000; ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

struct Settings::Impl {
    sqlite3* db = nullptr;
    fs::path path;
    bool recovered = false;
    bool persistent = false;
    bool wal = false;
    bool dirty = false;
    mutable bool readFailing = false;
    bool writeFailing = false;
    int lockFd = -1;  // held while this process owns the folder's store
    int batchDepth = 0;

    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* clear = nullptr;

    ~Impl() {
        close();
        if (lockFd >= 0) ::close(lockFd);  // also drops the lock
    }

    void close() {
        for (auto** stmt : {&get, &has, &put, &del, &clear}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    int prepareAll() {
        int rc = queryText(db,
            "CREATE TABLE IF NOT EXISTS settings ("
            " key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID");
        if (rc != SQLITE_OK) return rc;
        struct Entry {
            sqlite3_stmt** stmt;
            const char* sql;
        };
        const Entry entries[] = {
            {&get, "SELECT kind, value FROM settings WHERE key = ?1"},
            {&has, "SELECT 1 FROM settings WHERE key = ?1"},
            {&put, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"},
            {&del, "DELETE FROM settings WHERE key = ?1"},
            {&clear, "DELETE FROM settings"},
        };
        for (const auto& e : entries) {
            rc = sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    Attempt fail(Outcome outcome) {
        Attempt a{outcome, db ? firstLine(sqlite3_errmsg(db)) : "out of memory"};
        close();
        return a;
    }

    Attempt openFile(const fs::path& file) {
        // ":memory:" is a name SQLite reserves; keep it an ordinary file.
        std::string name = file.string() == ":memory:" ? "./:memory:" : file.string();
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(Outcome::Unavailable);
        // Another copy of the game may hold the lock for a moment.
        sqlite3_busy_timeout(db, 200);
        if (sqlite3_db_readonly(db, "main") == 1) {
            close();
            return {Outcome::ReadOnly, "the file is read-only"};
        }
        std::string check;
        rc = queryText(db, "PRAGMA integrity_check", &check);
        if (rc != SQLITE_OK) return fail(classify(rc));
        if (check != "ok") {
            close();
            return {Outcome::Unreadable, "integrity check: " + firstLine(check)};
        }
        std::string other;
        rc = foreignObject(db, other);
        if (rc != SQLITE_OK) return fail(classify(rc));
        if (!other.empty()) {
            close();
            return {Outcome::Unreadable, "it is another program's database (it holds \"" + firstLine(other) + "\")"};
        }
        // Each write commits on its own. In WAL mode with synchronous=NORMAL a commit is in the
        // OS's hands when it returns, so it survives the process being killed, and a torn WAL
        // tail is discarded on the next open, so the store is never half-written. Only a power
        // loss could drop the newest commits; flush() syncs them with a checkpoint. Without WAL,
        // synchronous=FULL keeps the same promise at the cost of a sync per write.
        std::string mode;
        rc = queryText(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return fail(classify(rc));
        wal = mode == "wal";
        rc = queryText(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) return fail(classify(rc));
        rc = prepareAll();
        if (rc != SQLITE_OK) return fail(classify(rc, true));
        persistent = true;
        return {};
    }

    void openMemory() {
        close();
        persistent = false;
        wal = false;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            prepareAll() != SQLITE_OK) {
            // Only running out of memory gets here; every call then gives defaults.
            log::error("settings: cannot create even an in-memory store");
            close();
        }
    }

    // Renames a store that cannot be read, with its journals, so a fresh one can take its place.
    bool moveAside(const fs::path& aside, std::string& why) {
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        for (const char* suffix : {"-wal", "-journal"}) {
            fs::path side = path.string() + suffix;
            if (fs::exists(side, ec)) fs::rename(side, aside.string() + suffix, ec);
        }
        fs::remove(path.string() + "-shm", ec);
        return true;
    }

    void open() {
        if (path.empty()) {
            log::warning("settings: no store path given; settings live in memory for this run");
            openMemory();
            return;
        }
        std::error_code ec;
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        Attempt attempt;
        if (ec) {
            attempt = {Outcome::Unavailable, "cannot create the folder: " + ec.message()};
        } else if (!takeLock(attempt)) {
            if (attempt.outcome == Outcome::Ok) {
                readIntoMemory("another copy of the game is using the data folder " + path.parent_path().string());
                return;
            }
        } else {
            attempt = openFile(path);
        }
        if (attempt.outcome == Outcome::ReadOnly) {
            readIntoMemory("the store " + path.string() + " cannot be written (" + attempt.why + ")");
            return;
        }

        if (attempt.outcome == Outcome::Unreadable) {
            fs::path aside = asideName(path);
            std::string why;
            if (moveAside(aside, why)) {
                recovered = true;
                log::warning("settings: the store ", path.string(), " could not be read (", attempt.why,
                             "); moved it to ", aside.string(), " and started a fresh store with first-run values");
                attempt = openFile(path);
            } else {
                attempt = {Outcome::Unavailable, attempt.why + "; could not move it aside: " + why};
            }
        }
        if (attempt.outcome != Outcome::Ok) {
            log::warning("settings: cannot keep a store at ", path.string(), " (", attempt.why,
                         "); settings live in memory for this run and are lost when the game quits");
            openMemory();
        }
    }

    // One copy of the game writes a folder's store at a time: two would each keep writing what
    // they read at the start (coins, counts) over the other's changes. False when the lock is not
    // ours: held by another copy (attempt stays Ok), or the lock file cannot even be made, which
    // only a read-only folder does (attempt says so).
    bool takeLock(Attempt& attempt) {
        std::string lockName = path.string() + ".lock";
        lockFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) {
            attempt = {Outcome::ReadOnly, std::string("cannot make its lock file: ") + std::strerror(errno)};
            return false;
        }
        if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
        ::close(lockFd);
        lockFd = -1;
        attempt = {};
        return false;
    }

    // Copies what the store at `path` holds into a store in memory, for a run that may not
    // write the file; says once why. Whatever cannot be read is simply absent.
    void readIntoMemory(const std::string& why) {
        openMemory();
        sqlite3* src = nullptr;
        auto readable = [&](const std::string& name, int flags) {
            if (src) sqlite3_close_v2(src);
            src = nullptr;
            if (sqlite3_open_v2(name.c_str(), &src, SQLITE_OPEN_READONLY | flags, nullptr) != SQLITE_OK) return false;
            sqlite3_busy_timeout(src, 200);
            std::string other;
            return foreignObject(src, other) == SQLITE_OK;
        };
        std::error_code ec;
        size_t copied = 0;
        bool present = fs::exists(path, ec);
        // Without a writable folder SQLite cannot share a journal-mode file; read it as it stands.
        if (present && (readable(path.string(), 0) || readable(immutableUri(path), SQLITE_OPEN_URI))) {
            std::string other;
            foreignObject(src, other);
            sqlite3_stmt* rows = nullptr;
            if (other.empty() &&
                sqlite3_prepare_v2(src, "SELECT key, kind, value FROM settings", -1, &rows, nullptr) == SQLITE_OK &&
                put) {
                while (sqlite3_step(rows) == SQLITE_ROW) {
                    Use use(put);
                    for (int c = 0; c < 3; ++c) sqlite3_bind_value(put, c + 1, sqlite3_column_value(rows, c));
                    if (sqlite3_step(put) == SQLITE_DONE) ++copied;
                }
            }
            sqlite3_finalize(rows);
        }
        if (src) sqlite3_close_v2(src);
        log::warning("settings: ", why, "; ", copied, " stored keys were read, and this run's changes are kept in "
                     "memory only and lost when the game quits");
    }

    void exec(const char* sql) {
        if (db && queryText(db, sql) != SQLITE_OK)
            log::warning("settings: ", sql, " failed: ", firstLine(sqlite3_errmsg(db)));
    }

    // Positions `get` on the key's row; false when the key is absent or the read failed.
    bool find(std::string_view key) const {
        if (!get) return false;
        bindText(get, 1, key);
        int rc = sqlite3_step(get);
        if (rc == SQLITE_ROW) {
            readFailing = false;
            return true;
        }
        if (rc != SQLITE_DONE) readFailed(key);
        return false;
    }

    bool rowIs(std::string_view kind, int type) const {
        return columnText(get, 0) == kind && sqlite3_column_type(get, 1) == type;
    }

    void readFailed(std::string_view key) const {
        // Once per run of failures, so a broken disk does not flood the log every frame.
        if (!readFailing) log::warning("settings: cannot read key '", key, "': ", sqlite3_errmsg(db));
        readFailing = true;
    }

    bool step(sqlite3_stmt* stmt, std::string_view key) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            writeFailing = false;
            dirty = true;
            return true;
        }
        if (!writeFailing) log::warning("settings: cannot store key '", key, "': ", sqlite3_errmsg(db));
        writeFailing = true;
        return false;
    }

    template <class Bind>
    void write(std::string_view key, std::string_view kind, Bind bindValue, std::string_view shown) {
        if (!put) return;
        Use use(put);
        bindText(put, 1, key);
        bindText(put, 2, kind);
        bindValue(put);
        if (!step(put, key)) return;
        std::string detail(key);
        detail += '=';
        detail += isPrivateKey(key) ? std::string_view("<hidden>") : shown;
        events::emit("stored key written", detail);
    }
};

Settings::Settings() : impl_(std::make_unique<Impl>()) { impl_->openMemory(); }

Settings::Settings(std::filesystem::path path) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->open();
}

std::unique_ptr<Settings> Settings::inMemory() { return std::unique_ptr<Settings>(new Settings()); }

Settings::~Settings() = default;

bool Settings::recovered() const { return impl_->recovered; }
bool Settings::persistent() const { return impl_->persistent; }
const std::filesystem::path& Settings::path() const { return impl_->path; }

int Settings::getInt(std::string_view key, int def) const {
    Use use(impl_->get);
    if (!impl_->find(key) || !impl_->rowIs(kInt, SQLITE_INTEGER)) return def;
    sqlite3_int64 v = sqlite3_column_int64(impl_->get, 1);
    if (v < INT_MIN || v > INT_MAX) return def;  // not written by us
    return static_cast<int>(v);
}

float Settings::getFloat(std::string_view key, float def) const {
    Use use(impl_->get);
    if (!impl_->find(key) || columnText(impl_->get, 0) != kFloat) return def;
    switch (sqlite3_column_type(impl_->get, 1)) {
        case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(impl_->get, 1));
        case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
        default: return def;
    }
}

std::string Settings::getString(std::string_view key, std::string_view def) const {
    Use use(impl_->get);
    if (!impl_->find(key) || !impl_->rowIs(kString, SQLITE_TEXT)) return std::string(def);
    return std::string(columnText(impl_->get, 1));
}

void Settings::setInt(std::string_view key, int value) {
    impl_->write(key, kInt, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); }, std::to_string(value));
}

void Settings::setFloat(std::string_view key, float value) {
    impl_->write(key, kFloat, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); }, formatFloat(value));
}

void Settings::setString(std::string_view key, std::string_view value) {
    impl_->write(key, kString, [value](sqlite3_stmt* s) { bindText(s, 3, value); }, value);
}

bool Settings::hasKey(std::string_view key) const {
    auto* stmt = impl_->has;
    if (!stmt) return false;
    Use use(stmt);
    bindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->readFailed(key);
    return rc == SQLITE_ROW;
}

void Settings::deleteKey(std::string_view key) {
    auto* stmt = impl_->del;
    if (!stmt) return;
    Use use(stmt);
    bindText(stmt, 1, key);
    if (impl_->step(stmt, key)) events::emit("stored key deleted", key);
}

void Settings::deleteAll() {
    auto* stmt = impl_->clear;
    if (!stmt) return;
    Use use(stmt);
    if (impl_->step(stmt, "*")) events::emit("stored keys deleted");
}

void Settings::batch(const std::function<void()>& writes) {
    auto& d = *impl_;
    // IMMEDIATE: take the write lock now, so the commit cannot find another writer in the way.
    if (d.batchDepth++ == 0) d.exec("BEGIN IMMEDIATE");
    try {
        writes();
    } catch (...) {
        if (--d.batchDepth == 0) d.exec("ROLLBACK");
        throw;
    }
    if (--d.batchDepth == 0 && d.db && !sqlite3_get_autocommit(d.db)) {
        if (queryText(d.db, "COMMIT") != SQLITE_OK) {
            log::warning("settings: cannot store a group of keys: ", firstLine(sqlite3_errmsg(d.db)));
            d.exec("ROLLBACK");
        }
    }
}

bool Settings::getBool(std::string_view key) const { return getBool(key, false); }

bool Settings::getBool(std::string_view key, bool def) const {
    Use use(impl_->get);
    if (!impl_->find(key)) return def;
    return impl_->rowIs(kInt, SQLITE_INTEGER) && sqlite3_column_int64(impl_->get, 1) == 1;
}

void Settings::setBool(std::string_view key, bool value) { setInt(key, value ? 1 : 0); }

void Settings::flush() {
    auto& d = *impl_;
    if (!d.dirty || !d.wal || !d.db) return;
    d.dirty = false;
    // Syncs the WAL and copies it into the main file; a reader elsewhere may make it partial,
    // which is fine: the WAL was synced first.
    int rc = sqlite3_wal_checkpoint_v2(d.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) log::debug("settings: checkpoint did not finish: ", sqlite3_errmsg(d.db));
}

std::filesystem::path defaultSettingsPath() {
    namespace fs = std::filesystem;
    fs::path base;
    // Relative XDG values are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
        }
        if (home && *home) base = fs::path(home) / ".local" / "share";
    }
    return base / "refinery-run" / "settings.db";
}

}  // namespace rr
