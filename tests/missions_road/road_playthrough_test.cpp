// Missions 4, 6, 8 and 10 played by the real game, headless, from scripts of the player's own
// inputs: the briefing's OK, the pedals and steering buttons, and the truck's FILL TANK button.
// The steering times are for today's flat ground between the places; when the map's roads land
// they are re-recorded (the autopilot's --record writes such scripts).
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
};

class RoadMission : public ::testing::TestWithParam<Playthrough> {
protected:
    fs::path dir = fs::path(::testing::TempDir()) / ("road_" + std::string(GetParam().name));

    rrtest::BinaryRun play(const Playthrough& p) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path script = dir / "script.txt";
        std::ofstream(script) << p.script;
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
    // Oil rail straight ahead; fill the tanker; right to the south fuel station; on to the factory.
    {"Mission4Won", 4,
     "0.5 tap OkBtn\n1 press GasPedal\n16 tap FillBtn\n28 press RightBtn\n30.1 release RightBtn\n"
     "49 press RightBtn\n49.15 release RightBtn\n",
     80, "won", "event: stored key written LEVEL_5_LOCKED=0", "TimeOverDialog"},
    // Along the highway, a touch left at its end into the mechanic shop.
    {"Mission6Won", 6, "0.5 tap OkBtn\n1 press GasPedal\n22 press LeftBtn\n22.1 release LeftBtn\n", 60, "won",
     "event: stored key written LEVEL_7_LOCKED=0"},
    // The highway fuel station, then from the dry port to the airport; the game-complete dialog.
    {"Mission10Won", 10,
     "0.5 tap OkBtn\n1 press GasPedal\n12 press LeftBtn\n12.15 release LeftBtn\n27 press LeftBtn\n"
     "28.7 release LeftBtn\n",
     70, "won", "event: dialog arrived GameCompleteDialog", "LEVEL_11_LOCKED"},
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
