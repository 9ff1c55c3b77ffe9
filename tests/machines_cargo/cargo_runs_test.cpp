// The cargo runs of missions 14 to 17 played by the real game from a script of the player's
// inputs: the briefing's OK, then the gas pedal held along the lane. Each is won inside its
// countdown with the next mission unlocked, at another frame step and seed too; without input the
// countdown ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../support/run_binary.h"

namespace {

namespace fs = std::filesystem;

class CargoRuns : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("rr-cargo-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    rrtest::BinaryRun play(int level, const std::string& script, const std::string& tag,
                           std::vector<std::string> extra = {}) {
        fs::path file = dir / (tag + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{"--headless", "--scene", "2", "--level", std::to_string(level),
                                      "--script", file.string(), "--data-dir", (dir / ("data-" + tag)).string(),
                                      "--content-dir", std::string(RR_TEST_SOURCE_DIR) + "/../content"};
        args.insert(args.end(), extra.begin(), extra.end());
        return rrtest::runGame(args, dir / ("run-" + tag));
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

constexpr const char* kDriveTheLane = "0.5 tap OkBtn\n1 press GasPedal\n";

TEST_F(CargoRuns, EachCargoRunIsWonFromThePlayersInputs) {
    struct Case {
        int level, deliveries;
        float countdown;
    };
    for (Case c : {Case{14, 3, 130}, Case{15, 2, 50}, Case{16, 2, 55}, Case{17, 2, 60}}) {
        for (auto& [tag, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"default", {}}, {"coarse", {"--frame-step", "0.02", "--seed", "7"}}}) {
            SCOPED_TRACE("mission " + std::to_string(c.level) + ", " + tag);
            std::vector<std::string> args = extra;
            args.insert(args.end(), {"--seconds", std::to_string(c.countdown)});
            rrtest::BinaryRun run = play(c.level, kDriveTheLane, std::to_string(c.level) + tag, args);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find("result: level=" + std::to_string(c.level) + " outcome=won"), std::string::npos)
                << run.out;
            EXPECT_EQ(count(run.out, "event: cargo picked up"), c.deliveries);
            EXPECT_EQ(count(run.out, "event: cargo delivered"), c.deliveries);
            EXPECT_NE(run.out.find("LEVEL_" + std::to_string(c.level + 1) + "_LOCKED=0"), std::string::npos);
            EXPECT_EQ(count(run.out, "event: dialog arrived"), 1);
        }
    }
}

// Mission 13: five crates along the yard, then, behind the fade, five buckets from the pit onto
// the heap with the excavator's buttons: dig (the bucket lowered into the site), lift, turn the
// cab right over the tipping zone, lift once more to tip, and turn back.
std::string digPhaseScript() {
    std::string script = "0.5 tap OkBtn\n1 press GasPedal\n26.5 release GasPedal\n26.5 press BrakePedal\n"
                         "29 release BrakePedal\n";
    const std::pair<float, const char*> cycle[] = {
        {0, "press ExcavatorDigBtn"},    {2.8f, "release ExcavatorDigBtn"},  {3, "press ExcavatorLiftBtn"},
        {5.6f, "release ExcavatorLiftBtn"}, {5.8f, "press ExcavatorRightBtn"}, {9, "release ExcavatorRightBtn"},
        {9.2f, "press ExcavatorLiftBtn"},  {9.6f, "release ExcavatorLiftBtn"}, {9.8f, "press ExcavatorLeftBtn"},
        {13, "release ExcavatorLeftBtn"}};
    for (int k = 0; k < 5; ++k)
        for (auto [at, input] : cycle) script += std::to_string(30 + 13.5f * k + at) + " " + input + "\n";
    return script;
}

TEST_F(CargoRuns, MissionThirteenIsWonByTheExcavatorAfterTheFiveCrates) {
    for (auto& [tag, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"default", {"--seconds", "110"}}, {"coarse", {"--seconds", "110", "--frame-step", "0.02", "--seed", "3"}}}) {
        SCOPED_TRACE(tag);
        rrtest::BinaryRun run = play(13, digPhaseScript(), "13" + tag, extra);
        EXPECT_NE(run.out.find("result: level=13 outcome=won"), std::string::npos) << run.out;
        EXPECT_EQ(count(run.out, "event: cargo delivered"), 5);
        EXPECT_EQ(count(run.out, "event: lift phase 13"), 1);
        EXPECT_EQ(count(run.out, "event: bucket filled"), 5);
        EXPECT_EQ(count(run.out, "event: bucket tipped"), 5);
        EXPECT_NE(run.out.find("LEVEL_14_LOCKED=0"), std::string::npos);
        EXPECT_EQ(count(run.out, "event: dialog arrived"), 1);
    }
    // The crates alone do not finish it: the countdown (320 s) ends it.
    rrtest::BinaryRun run = play(13, "0.5 tap OkBtn\n1 press GasPedal\n26.5 release GasPedal\n", "13short",
                                 {"--seconds", "325"});
    EXPECT_NE(run.out.find("outcome=time-over"), std::string::npos) << run.out;
}

// Missions 11 and 12 start their dumper's unloading, and switch on its camera, when the countdown
// starts; missions 2 and 3, which share their groups, leave both alone.
TEST_F(CargoRuns, TheDumpersUnloadAtTheStartOfElevenAndTwelveOnly) {
    struct Case {
        int level;
        int handovers;  // 11 fades twice, as each of its two scalings starts a fade
    };
    for (Case c : {Case{11, 2}, Case{12, 1}, Case{2, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.level);
        rrtest::BinaryRun run = play(c.level, "0.5 tap OkBtn\n", std::to_string(c.level), {"--seconds", "20"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(count(run.out, "event: unloading started"), c.handovers ? 1 : 0) << run.out;
        EXPECT_EQ(count(run.out, "event: unloading done"), c.handovers);
        EXPECT_EQ(count(run.out, "event: audio resumed"), c.handovers ? 1 : 0);
        EXPECT_EQ(count(run.out, "event: scene event show Dumper Camera"), c.handovers ? 1 : 0);
    }
}

TEST_F(CargoRuns, WithoutDrivingTheCountdownEndsIt) {
    // Missions 11 and 12 too: their finish waits for the objectives' trigger on the truck.
    for (auto [level, countdown] : {std::pair{14, 130}, std::pair{15, 50}, std::pair{16, 55}, std::pair{17, 60},
                                    std::pair{11, 260}, std::pair{12, 155}}) {
        SCOPED_TRACE(level);
        rrtest::BinaryRun run = play(level, "0.5 tap OkBtn\n", std::to_string(level),
                                     {"--seconds", std::to_string(countdown + 4)});
        EXPECT_NE(run.out.find("result: level=" + std::to_string(level) + " outcome=time-over"), std::string::npos)
            << run.out;
        EXPECT_EQ(count(run.out, "event: cargo delivered"), 0);
    }
}

// A driver who stops short of the last drop zone loses on time.
TEST_F(CargoRuns, StoppingBeforeTheLastDropZoneLosesOnTime) {
    rrtest::BinaryRun run = play(15, "0.5 tap OkBtn\n1 press GasPedal\n7 release GasPedal\n7 press BrakePedal\n",
                                 "short", {"--seconds", "56"});
    EXPECT_NE(run.out.find("outcome=time-over"), std::string::npos) << run.out;
    EXPECT_LT(count(run.out, "event: cargo delivered"), 2);
}

}  // namespace
