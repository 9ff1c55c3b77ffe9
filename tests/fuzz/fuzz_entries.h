#pragma once
// What each fuzz target feeds its input to. The libFuzzer programs (tests/fuzz/CMakeLists.txt)
// and the regression test call the same functions, so a saved finding replays exactly.
#include <string_view>

namespace rr::fuzz {

// JSON text to a scene loaded into a fresh world.
void loadScene(std::string_view text);
// A script's text through the parser, and its inputs through a player.
void parseScript(std::string_view text);
// A settings store: the bytes of its file when they start as an SQLite file does, else rows of
// "key kind value" written as they stand; then every kind of read of every key.
void readSettings(std::string_view bytes);

struct Target {
    const char* name;  // also the folder of its seeds and regressions
    void (*run)(std::string_view);
};
inline constexpr Target kTargets[] = {{"scene", loadScene}, {"script", parseScript}, {"settings", readSettings}};

}  // namespace rr::fuzz
