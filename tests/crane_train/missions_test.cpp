// The train and crane missions played by the real refinery-run from scripts of the player's
// inputs: 1, 9, 2 and 3 are won inside their countdowns (at the default frame step, at 0.02 s and with
// another seed) and store the next mission's unlock; a train too fast at the station runs past
// it into the buffer stop and the game is over; an empty hook set down on the trailer wins
// nothing; 1 and 9 end through the filling gauge; 7's lifts are played up to the hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(RR_TEST_SOURCE_DIR) / "crane_train" / "scripts";

std::vector<std::string> eventsOf(const std::string& out) {
    std::vector<std::string> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("event: ", 0) == 0) events.push_back(line.substr(7));
    return events;
}

// The wanted events appear in this order (others may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted) {
    size_t k = 0;
    for (const std::string& e : events)
        if (k < wanted.size() && e == wanted[k]) ++k;
    if (k == wanted.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing or out of order: \"" << wanted[k] << "\"";
}

struct Play {
    rrtest::BinaryRun run;
    std::vector<std::string> events;
};

Play play(int level, const std::string& script, double seconds, std::vector<std::string> extra = {}) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path dir = fs::temp_directory_path() / ("rr-crane-train-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<std::string> args{"--headless", "--scene", "2", "--level", std::to_string(level), "--script",
                                  (kScripts / script).string(), "--seconds", std::to_string(seconds),
                                  "--data-dir", (dir / "data").string(), "--log-level", "warning"};
    args.insert(args.end(), extra.begin(), extra.end());
    Play p;
    p.run = rrtest::runGame(args, dir);
    p.events = eventsOf(p.run.out);
    fs::remove_all(dir);
    return p;
}

std::string result(int level, const char* outcome) {
    return "result: level=" + std::to_string(level) + " outcome=" + outcome;
}

struct WinCase {
    int level;
    const char* script;
    double seconds;  // inside the countdown (started by the briefing's OK at 1 s)
    std::vector<std::string> extra;
    std::vector<std::string> story;
};

class Won : public ::testing::TestWithParam<WinCase> {};

TEST_P(Won, ThePlayersInputsWinTheMissionInsideItsCountdown) {
    const WinCase& c = GetParam();
    Play p = play(c.level, c.script, c.seconds, c.extra);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    std::vector<std::string> story = c.story;
    story.push_back("stored key written LEVEL_" + std::to_string(c.level + 1) + "_LOCKED=0");
    story.push_back("dialog arrived LevelCompleteDialog");
    EXPECT_TRUE(inOrder(p.events, story)) << p.run.out;
    EXPECT_NE(p.run.out.find(result(c.level, "won")), std::string::npos) << p.run.out;
}

const std::vector<std::string> kTrainStory{"train arrived"};
const std::vector<std::string> kFillingStory{"train coupled", "train arrived", "train station button",
                                             "tank full Fuel Gauge"};
const std::vector<std::string> kCraneStory{"crane hooked level=3", "crane dropped level=3"};

INSTANTIATE_TEST_SUITE_P(
    TrainAndCrane, Won,
    ::testing::Values(WinCase{1, "mission1_to_station.txt", 125, {}, kFillingStory},
                      WinCase{9, "mission1_to_station.txt", 125, {"--frame-step", "0.02"}, kFillingStory},
                      WinCase{2, "mission2.txt", 125, {}, kTrainStory},
                      WinCase{2, "mission2.txt", 125, {"--frame-step", "0.02"}, kTrainStory},
                      WinCase{2, "mission2.txt", 125, {"--seed", "7"}, kTrainStory},
                      WinCase{3, "mission3.txt", 125, {}, kCraneStory},
                      WinCase{3, "mission3.txt", 125, {"--frame-step", "0.02"}, kCraneStory},
                      WinCase{3, "mission3.txt", 125, {"--seed", "7"}, kCraneStory}));

TEST(TrainTooFast, PassesTheStationAndTheBufferStopEndsTheGame) {
    Play p = play(2, "mission2_too_fast.txt", 60);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_TRUE(inOrder(p.events, {"train crashed", "dialog arrived GameOverDialog"})) << p.run.out;
    EXPECT_FALSE(inOrder(p.events, {"train arrived"}));
    EXPECT_NE(p.run.out.find(result(2, "game-over")), std::string::npos) << p.run.out;
}

TEST(EmptyHook, SetDownOnTheTrailerWinsNothing) {
    Play p = play(3, "mission3_empty_hook.txt", 40);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_FALSE(inOrder(p.events, {"crane dropped level=3"})) << p.run.out;
    EXPECT_NE(p.run.out.find(result(3, "none")), std::string::npos) << p.run.out;
}

// Mission 7's lifts, played as far as the hand-over of the loaded truck.
struct StageCase {
    int level;
    const char* script;
    double seconds;
    std::vector<std::string> story;
};

class Staged : public ::testing::TestWithParam<StageCase> {};

TEST_P(Staged, TheMachinesStagesArePlayedThrough) {
    const StageCase& c = GetParam();
    Play p = play(c.level, c.script, c.seconds);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_TRUE(inOrder(p.events, c.story)) << p.run.out;
    EXPECT_EQ(p.run.out.find("dialog arrived"), std::string::npos) << "no outcome yet\n" << p.run.out;
}

INSTANTIATE_TEST_SUITE_P(
    UpToTheHandOver, Staged,
    ::testing::Values(StageCase{7, "mission7_lifts.txt", 85,
                                {"crane hooked level=7 load=1", "crane dropped level=7 load=1",
                                 "crane hooked level=7 load=2", "crane dropped level=7 load=2"}}));

}  // namespace
