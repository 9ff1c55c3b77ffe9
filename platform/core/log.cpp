/*
 * Keeps the process-wide level that emit checks before it formats anything, and writes finished
 * messages to stderr. The level is atomic and the writes share a mutex, so threads may log while
 * another changes the level.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace rr::log {
namespace {
std::atomic<int> currentLevel{static_cast<int>(LogLevel::Warning)};
std::mutex writeMutex;  // the web request and scene loader threads may log too
const char* label(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
}  // namespace

void setLevel(LogLevel level) { currentLevel = static_cast<int>(level); }
LogLevel level() { return static_cast<LogLevel>(currentLevel.load()); }
// Off is a threshold, not a message level: with the level at Off (4) even Error (3) fails the
// comparison, and a message marked Off is refused outright.
bool enabled(LogLevel l) { return l != LogLevel::Off && static_cast<int>(l) >= currentLevel.load(); }

bool parseLevel(std::string_view text, LogLevel& out) {
    if (text == "debug") out = LogLevel::Debug;
    else if (text == "info") out = LogLevel::Info;
    else if (text == "warning") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else if (text == "off") out = LogLevel::Off;
    else return false;
    return true;
}

void write(LogLevel l, std::string_view message) {
    std::lock_guard lock(writeMutex);
    // A string_view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", label(l), static_cast<int>(message.size()), message.data());
}

}  // namespace rr::log
