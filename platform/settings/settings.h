#pragma once
// The game's persistent key-value store: string keys, each holding one int, float or string.
// Every write is committed before the call returns, so a killed process keeps it; flush() at the
// end of a frame also makes the frame's writes safe against power loss.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rr {

class Settings {
public:
    // Opens (or creates) the store at `path`; parent folders are created. A store that cannot be
    // read, or a database of another program, is moved aside as "<path>.corrupt-<unix time>" and a
    // fresh one is started (recovered() is then true). A store that cannot be written (a read-only
    // file or folder), or one that another copy of the game has open, is read into memory and
    // this run's writes stay there; if no file can be kept at `path` at all, the store starts
    // empty in memory. Either way persistent() is false and the log says so once. Never throws
    // for a bad file or location.
    explicit Settings(std::filesystem::path path);
    static std::unique_ptr<Settings> inMemory();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool recovered() const;
    bool persistent() const;
    const std::filesystem::path& path() const;

    // A key read as another kind than it holds gives the default, as does an absent key.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Keys that belong together: the writes made by `writes` are committed as one, so a process
    // killed meanwhile leaves either all of them or none. Batches may nest (the outermost commits);
    // an exception out of `writes` drops them all and goes on.
    void batch(const std::function<void()>& writes);

    // Booleans are the integers 1 and 0; only a stored 1 reads true.
    bool getBool(std::string_view key) const;
    bool getBool(std::string_view key, bool def) const;
    void setBool(std::string_view key, bool value);

    void flush();

private:
    struct Impl;
    Settings();
    std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/refinery-run/settings.db, else ~/.local/share/refinery-run/settings.db.
std::filesystem::path defaultSettingsPath();

}  // namespace rr
