// The whole loop of the game through the real scenes, as a player would go: main menu, selection,
// mission 1 from its briefing to the time-over dialog, replay, and back to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// Keeps what follows "event: " on the lines that begin with it, in printed order. Events about a
// stored key being written are dropped, so the number and place of settings writes cannot affect
// the order check.
std::vector<std::string> eventLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("event: ", 0) == 0 && line.find("stored key written") == std::string::npos)
            lines.push_back(line.substr(7));
    return lines;
}

// True when `wanted` appear in `lines` in this order (others may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted, std::string* missing) {
    size_t at = 0;
    for (const auto& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        // `missing` gets the first entry not found after the previous match, which may still stand
        // earlier in the output. On success it is left untouched.
        if (at == lines.size()) {
            *missing = w;
            return false;
        }
        // Steps past the matched line, so an entry wanted twice needs two separate lines: one
        // "scene loaded 2" cannot serve for both the first start and the replay.
        ++at;
    }
    return true;
}

TEST(GameLoop, MenuSelectionMissionTimeOverReplayMenu) {
    ASSERT_TRUE(fs::exists(rrtest::gameBinary())) << "build the refinery-run target";
    fs::path dir = fs::temp_directory_path() / ("rr-flow-" + std::to_string(getpid()));
    // The process id keeps concurrent runs apart, but ids are reused: a leftover folder would hand
    // this run old saved data.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The inner scope closes the stream, so the whole script is on disk before the game
        // starts.
        std::ofstream script(dir / "loop.txt");
        script << "0.7 tap BtnPlay\n"
                  "2.0 tap play1\n"
                  "3.5 call GamePlay okbtn\n"
                  "185 tap TimeOverReplayBtn\n"
                  "187 call GamePlay okbtn\n"
                  "188 tap PauseBtn\n"
                  "189 tap PauseMenuBtn\n"
                  "191 quit\n";
    }
    auto run = rrtest::runGame({"--headless", "--script", (dir / "loop.txt").string(), "--data-dir",
                                (dir / "data").string(), "--log-level", "warning"},
                               dir);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string missing;
    EXPECT_TRUE(inOrder(eventLines(run.out),
                        {"scene loaded 0", "scene loaded 1", "mission chosen 1", "scene loaded 2",
                         "advert placement requested GamePlay", "dialog arrived TimeOverDialog",
                         "advert placement requested LevelFail", "scene loaded 2", "dialog arrived PauseDialog",
                         "advert placement requested Loading", "scene loaded 0", "app quit"},
                        &missing))
        << "missing or out of order: " << missing << "\n" << run.out;
    // Searched in the whole output, so its place among the events is not checked.
    EXPECT_NE(run.out.find("result: level=1 outcome=time-over"), std::string::npos) << run.out;
    fs::remove_all(dir);
}

}  // namespace
