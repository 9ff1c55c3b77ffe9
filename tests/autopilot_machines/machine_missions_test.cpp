// The train and crane missions played by the autopilot in the real refinery-run, through the
// player's own controls: each is won inside its countdown (the run lasts no longer) with the next
// mission unlocked, at another frame step and seed too; what it did, recorded, replays without it
// to the same outcome; a train driven too fast passes the station into the buffer stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_runs.h"

namespace {

namespace fs = std::filesystem;

class MachineMissions : public rrtest::GameRunTest {
protected:
    rrtest::BinaryRun play(int level, float seconds, const std::string& tag, std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--scene", "2", "--level", std::to_string(level),
                                      "--seconds", std::to_string(seconds), "--data-dir",
                                      (dir / ("data-" + tag)).string(), "--log-level", "warning"};
        args.insert(args.end(), extra.begin(), extra.end());
        return rrtest::runGame(args, dir / ("run-" + tag));
    }
    static std::string won(int level) { return "result: level=" + std::to_string(level) + " outcome=won"; }
    static std::string unlocked(int next) { return "LEVEL_" + std::to_string(next) + "_LOCKED=0"; }
};

TEST_F(MachineMissions, TheAutopilotWinsEachInsideItsCountdown) {
    struct Case {
        int level;
        float countdown;
        std::vector<std::string> story;  // events its machines print on the way
    };
    const std::vector<std::string> filling{"event: train coupled", "event: train arrived", "event: tank full"};
    const std::vector<std::string> lift{"event: crane hooked level=3", "event: crane dropped level=3"};
    for (const Case& c : {Case{1, 180, filling}, Case{9, 160, filling}, Case{2, 130, {"event: train arrived"}},
                          Case{3, 130, lift}}) {
        for (auto& [tag, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"default", {}}, {"coarse", {"--frame-step", "0.02"}}, {"seed", {"--seed", "7"}}}) {
            SCOPED_TRACE("mission " + std::to_string(c.level) + ", " + tag);
            std::vector<std::string> args = extra;
            args.push_back("--autopilot");
            rrtest::BinaryRun run = play(c.level, c.countdown, std::to_string(c.level) + tag, args);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find(won(c.level)), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(unlocked(c.level + 1)), std::string::npos);
            for (const std::string& e : c.story) EXPECT_EQ(count(run.out, e), 1) << e;
            EXPECT_EQ(count(run.out, "event: dialog arrived"), 1);
        }
    }
}

TEST_F(MachineMissions, WhatTheAutopilotDidReplaysWithoutItToTheSameOutcome) {
    for (int level : {1, 3}) {
        SCOPED_TRACE("mission " + std::to_string(level));
        const fs::path record = dir / ("record" + std::to_string(level) + ".txt");
        rrtest::BinaryRun played =
            play(level, 130, "played" + std::to_string(level), {"--autopilot", "--record", record.string()});
        ASSERT_NE(played.out.find(won(level)), std::string::npos) << played.out;
        ASSERT_TRUE(fs::exists(record));
        rrtest::BinaryRun replayed = play(level, 130, "replayed" + std::to_string(level), {"--script", record.string()});
        EXPECT_NE(replayed.out.find(won(level)), std::string::npos) << replayed.out;
        EXPECT_NE(replayed.out.find(unlocked(level + 1)), std::string::npos);
        // The same story: every event but the quit at the end of the autopilot's run.
        auto events = [](const std::string& out) {
            std::string kept;
            std::istringstream in(out);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("event: ", 0) == 0 && line != "event: app quit") kept += line + "\n";
            return kept;
        };
        EXPECT_EQ(events(replayed.out), events(played.out));
    }
}

TEST_F(MachineMissions, ATrainTooFastPassesTheStationAndCrashesIntoTheBufferStop) {
    // Coupled, then up through band 3 (shown about 40) and never braked: the arrival wants 15.
    std::string script = "1 call GamePlay okbtn\n2 slider TrainThrottle 1.0\n";
    for (int k = 0; k < 24; ++k)
        script += std::to_string(8.5 + 0.5 * k) + " slider TrainThrottle " + std::to_string(0.51 + 0.01 * k) + "\n";
    const fs::path file = dir / "too_fast.txt";
    std::ofstream(file) << script;
    rrtest::BinaryRun run = play(1, 120, "too-fast", {"--script", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(run.out, "event: train arrived"), 0) << run.out;
    EXPECT_EQ(count(run.out, "event: train crashed"), 1) << run.out;
    EXPECT_NE(run.out.find("event: dialog arrived GameOverDialog"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("result: level=1 outcome=game-over"), std::string::npos);
    EXPECT_EQ(run.out.find(unlocked(2)), std::string::npos);
}

}  // namespace
