// The machine missions played by the real game, headless, by the autopilot through the player's
// own inputs: each ends won inside its countdown with the next mission unlocked, also at another
// frame step and seed; what the autopilot did replays from its record to the same result; and
// with no input after the briefing the countdown ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// One mission and its time limit. The tests run the game for the countdown plus 10 seconds, so a
// mission that isn't won in time still reaches its time-over end within the run.
struct MachineMission {
    int level;
    int countdown;  // seconds
};

// Has to match the game's printed line to the letter, as the tests search the output for it: level
// 5 and "won" give "result: level=5 outcome=won".
std::string resultLine(int level, const char* outcome) {
    return "result: level=" + std::to_string(level) + " outcome=" + outcome;
}

// The event for opening the following mission, so level 5 gives LEVEL_6_LOCKED=0.
std::string unlockOf(int level) {
    return "event: stored key written LEVEL_" + std::to_string(level + 1) + "_LOCKED=0";
}

// Runs the game once in a directory named after the run and emptied first, so no unlock stored by
// an earlier run can carry over. Names must therefore differ between runs whose files are still
// needed. The extra options go after the common ones.
rrtest::BinaryRun play(const std::string& name, int level, std::vector<std::string> extra, int seconds) {
    fs::path dir = rrtest::processTempDir() / ("machines_" + name);
    fs::remove_all(dir);
    std::vector<std::string> args{"--headless", "--scene", "2", "--level", std::to_string(level), "--seconds",
                                  std::to_string(seconds), "--data-dir", (dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return rrtest::runGame(args, dir);
}

class MachineMissionByAutopilot : public ::testing::TestWithParam<MachineMission> {};

TEST_P(MachineMissionByAutopilot, IsWonInsideItsCountdownAndUnlocksTheNext) {
    const MachineMission m = GetParam();
    rrtest::BinaryRun run = play("won" + std::to_string(m.level), m.level, {"--autopilot"}, m.countdown + 10);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(resultLine(m.level, "won")), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(unlockOf(m.level)), std::string::npos) << run.out;
    // A win alone could hide a countdown that also ran out, so the time-over dialog must not
    // appear anywhere in the output.
    EXPECT_EQ(run.out.find("TimeOverDialog"), std::string::npos) << run.out;
}

// Shared by the autopilot suite and the idle suite, so a mission added here must be winnable by
// the autopilot and must also run out when left alone.
const MachineMission kMissions[] = {
    {5, 210}, {11, 260}, {12, 155}, {13, 320}, {14, 130}, {15, 50}, {16, 55}, {17, 60},
};

INSTANTIATE_TEST_SUITE_P(Missions, MachineMissionByAutopilot, ::testing::ValuesIn(kMissions),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

// The name serves both as the test's name and as part of the run's directory, so it has to be
// unique and made of letters and digits only.
struct Variant {
    const char* name;
    int level;
    int countdown;
    std::vector<std::string> options;
};

class MachineMissionVariant : public ::testing::TestWithParam<Variant> {};

// Checks the win only; the unlock is left to the suite above.
TEST_P(MachineMissionVariant, IsWonAsWell) {
    const Variant& v = GetParam();
    std::vector<std::string> options{"--autopilot"};
    options.insert(options.end(), v.options.begin(), v.options.end());
    rrtest::BinaryRun run = play(v.name, v.level, options, v.countdown + 10);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(resultLine(v.level, "won")), std::string::npos) << run.out;
}

const Variant kVariants[] = {
    {"Mission5CoarseStep", 5, 210, {"--frame-step", "0.02"}},
    {"Mission5OtherSeed", 5, 210, {"--seed", "11"}},
    {"Mission12CoarseStep", 12, 155, {"--frame-step", "0.02"}},
    {"Mission15OtherSeed", 15, 50, {"--seed", "5"}},
    {"Mission15CoarseStep", 15, 50, {"--frame-step", "0.02", "--seed", "3"}},
    {"Mission13CoarseStep", 13, 320, {"--frame-step", "0.02"}},
};

INSTANTIATE_TEST_SUITE_P(Variants, MachineMissionVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// Here seconds is the whole length of both runs, with the margin already in it: mission 5 has 210
// seconds to win and runs for 220.
struct Replay {
    int level;
    int seconds;
    const char* lastMoment;  // what the replay must pass as the autopilot did
};

class MachineMissionRecord : public ::testing::TestWithParam<Replay> {};

TEST_P(MachineMissionRecord, ReplaysWithoutTheAutopilotToTheSameResult) {
    const Replay r = GetParam();
    const std::string level = std::to_string(r.level);
    // Kept beside the run directories rather than inside one, because play() empties its directory
    // before the game starts and this file has to pass from the first run to the second.
    fs::path record = rrtest::processTempDir() / ("machines_record" + level + ".txt");
    rrtest::BinaryRun played = play("record" + level, r.level, {"--autopilot", "--record", record.string()}, r.seconds);
    ASSERT_EQ(played.status, 0) << played.err;
    // A recording that didn't win proves nothing about the replay, so the test stops here.
    ASSERT_NE(played.out.find(resultLine(r.level, "won")), std::string::npos) << played.out;
    // The recorded inputs take the place of the autopilot; level and length stay the same as in
    // the recorded run.
    rrtest::BinaryRun replayed = play("replay" + level, r.level, {"--script", record.string()}, r.seconds);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.out.find(resultLine(r.level, "won")), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find(r.lastMoment), std::string::npos) << replayed.out;
}

// The walker's mission and the excavator's.
const Replay kReplays[] = {{5, 220, "event: checkpoint Collider5"}, {13, 330, "event: bucket tipped 5"}};

INSTANTIATE_TEST_SUITE_P(Missions, MachineMissionRecord, ::testing::ValuesIn(kReplays),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

class MachineMissionIdle : public ::testing::TestWithParam<MachineMission> {};

TEST_P(MachineMissionIdle, EndsInTimeOverWithoutInput) {
    const MachineMission m = GetParam();
    fs::path script = rrtest::processTempDir() / ("machines_ok_only" + std::to_string(m.level) + ".txt");
    // The only input is the OK that closes the briefing. The temporary stream closes at the end of
    // this statement, so the script is fully written before the game reads it. It lies outside the
    // run's directory, which play() would wipe along with it.
    std::ofstream(script) << "0.5 tap OkBtn\n";
    rrtest::BinaryRun run = play("idle" + std::to_string(m.level), m.level, {"--script", script.string()},
                                 m.countdown + 10);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(resultLine(m.level, "time-over")), std::string::npos) << run.out;
    // Running out of time must not open the next mission.
    EXPECT_EQ(run.out.find(unlockOf(m.level)), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Missions, MachineMissionIdle, ::testing::ValuesIn(kMissions),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.level); });

}  // namespace
