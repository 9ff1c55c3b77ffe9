#pragma once
// The one debug log of the game. The game's own soft failures ("a missing object yields nothing
// and the game goes on") go out at debug level; headless runs show info and above by default.
#include <sstream>
#include <string>
#include <string_view>

namespace rr {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace log {
void setLevel(LogLevel level);
LogLevel level();
bool enabled(LogLevel level);
// Parses "debug", "info", "warning", "error", "off"; false on an unknown word.
bool parseLevel(std::string_view text, LogLevel& out);
void write(LogLevel level, std::string_view message);

template <class... Args>
void emit(LogLevel level, const Args&... args) {
    if (!enabled(level)) return;
    std::ostringstream out;
    (out << ... << args);
    write(level, out.str());
}
template <class... Args> void debug(const Args&... args) { emit(LogLevel::Debug, args...); }
template <class... Args> void info(const Args&... args) { emit(LogLevel::Info, args...); }
template <class... Args> void warning(const Args&... args) { emit(LogLevel::Warning, args...); }
template <class... Args> void error(const Args&... args) { emit(LogLevel::Error, args...); }
}  // namespace log

}  // namespace rr
