// Missions 4, 6, 8 and 10 played by the real game, headless, from scripts of the player's own
// inputs: the briefing's OK, the pedals and steering keys, and the truck's FILL TANK button. The
// winning scripts in scripts/ are the autopilot's recorded drives over the map's roads
// (`--autopilot --record`): replayed without it, each must end the same way. When the map or a
// mission's places change, record them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/run_binary.h"

namespace {

namespace fs = std::filesystem;

struct Playthrough {
    const char* name;
    int level;
    const char* script;
    int seconds;
    const char* outcome;      // the result line's outcome
    const char* lastEvent;    // a moment the run must have passed
    const char* never = nullptr;  // and one it must not have
    const char* file = nullptr;   // the script in scripts/ instead of `script`
};

class RoadMission : public ::testing::TestWithParam<Playthrough> {
protected:
    fs::path dir = rrtest::processTempDir() / ("road_" + std::string(GetParam().name));

    rrtest::BinaryRun play(const Playthrough& p) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path script = dir / "script.txt";
        if (p.file) fs::copy_file(fs::path(RR_TEST_SOURCE_DIR) / "missions_road" / "scripts" / p.file, script);
        else std::ofstream(script) << p.script;
        return rrtest::runGame({"--headless", "--scene", "2", "--level", std::to_string(p.level), "--script",
                                script.string(), "--seconds", std::to_string(p.seconds), "--data-dir",
                                (dir / "data").string()},
                               dir);
    }
};

TEST_P(RoadMission, EndsAsItsInputsDecide) {
    const Playthrough p = GetParam();
    rrtest::BinaryRun run = play(p);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("result: level=") + std::to_string(p.level) + " outcome=" + p.outcome),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(p.lastEvent), std::string::npos) << run.out;
    if (p.never) {
        EXPECT_EQ(run.out.find(p.never), std::string::npos) << run.out;
    }
}

constexpr const char* kOkOnly = "0.5 tap OkBtn\n";

const Playthrough kRuns[] = {
    // Oil rail, fill the tanker, the south fuel station, the factory.
    {"Mission4Won", 4, "", 120, "won", "event: stored key written LEVEL_5_LOCKED=0", "TimeOverDialog",
     "mission4_won.txt"},
    // Along the highway to the mechanic shop, clear of the verge, the fire and the jump pad.
    {"Mission6Won", 6, "", 120, "won", "event: stored key written LEVEL_7_LOCKED=0", "GameOverDialog",
     "mission6_won.txt"},
    // Down the terrace road to the city warehouse.
    {"Mission8Won", 8, "", 200, "won", "event: stored key written LEVEL_9_LOCKED=0", "TimeOverDialog",
     "mission8_won.txt"},
    // The highway fuel station, then from the dry port to the airport; the game-complete dialog.
    {"Mission10Won", 10, "", 150, "won", "event: dialog arrived GameCompleteDialog", "LEVEL_11_LOCKED",
     "mission10_won.txt"},
    // Off the highway onto the verge: the game-over dialog.
    {"Mission6OffTheRoad", 6, "0.5 tap OkBtn\n1 press GasPedal\n6 press RightBtn\n6.3 release RightBtn\n", 30,
     "game-over", "event: dialog arrived GameOverDialog", "LEVEL_7_LOCKED"},
    // No input after the briefing: each countdown runs out.
    {"Mission4TimeOver", 4, kOkOnly, 945, "time-over", "event: dialog arrived TimeOverDialog"},
    {"Mission6TimeOver", 6, kOkOnly, 185, "time-over", "event: dialog arrived TimeOverDialog"},
    {"Mission8TimeOver", 8, kOkOnly, 605, "time-over", "event: dialog arrived TimeOverDialog"},
    {"Mission10TimeOver", 10, kOkOnly, 305, "time-over", "event: dialog arrived TimeOverDialog"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, RoadMission, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct AutopilotRun {
    int level;
    std::vector<std::string> extra;
    const char* unlock;  // the event of the stored unlock, or of the game-complete dialog
};

class RoadAutopilot : public ::testing::TestWithParam<AutopilotRun> {};

// The autopilot plays each road mission from its briefing through the player's own inputs and
// wins it inside its countdown, also at another frame step and seed.
TEST_P(RoadAutopilot, WinsTheMissionInsideItsCountdown) {
    const AutopilotRun& r = GetParam();
    fs::path dir = rrtest::processTempDir() / ("road_autopilot_" + std::to_string(r.level) +
                                                    std::to_string(r.extra.size()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> args = {"--headless", "--scene", "2", "--level", std::to_string(r.level), "--autopilot",
                                     "--data-dir", (dir / "data").string()};
    args.insert(args.end(), r.extra.begin(), r.extra.end());
    rrtest::BinaryRun run = rrtest::runGame(args, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("result: level=" + std::to_string(r.level) + " outcome=won"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(r.unlock), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("TimeOverDialog"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, RoadAutopilot,
    ::testing::Values(AutopilotRun{4, {}, "LEVEL_5_LOCKED=0"}, AutopilotRun{6, {}, "LEVEL_7_LOCKED=0"},
                      AutopilotRun{8, {}, "LEVEL_9_LOCKED=0"}, AutopilotRun{10, {}, "dialog arrived GameCompleteDialog"},
                      AutopilotRun{6, {"--frame-step", "0.02", "--seed", "7"}, "LEVEL_7_LOCKED=0"},
                      // Mission 7: the crane's two lifts, then the truck's drive on the terrace.
                      AutopilotRun{7, {}, "LEVEL_8_LOCKED=0"},
                      AutopilotRun{7, {"--frame-step", "0.02", "--seed", "5"}, "LEVEL_8_LOCKED=0"},
                      AutopilotRun{10, {"--frame-step", "0.02", "--seed", "3"}, "dialog arrived GameCompleteDialog"}),
    [](const auto& info) {
        return "Mission" + std::to_string(info.param.level) + (info.param.extra.empty() ? "" : "OtherStepAndSeed");
    });

}  // namespace
