// --ads: the stand-in advert service told from the command line how to behave, so that its
// failure paths can be tried on the real binary.
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "app/options.h"
#include "app_test_support.h"
#include "tests/support/run_binary.h"

namespace {

using rr::app::parseOptions;

TEST(AdsFlag, NamesTheServicesBehaviour) {
    EXPECT_FALSE(parseOptions({}).options.adverts) << "without the flag the service is left as it is";
    struct Case {
        const char* name;
        bool loads, inCall, reward, slow;
    };
    for (const Case& c : {Case{"fill", true, false, true, false}, Case{"no-fill", false, false, true, false},
                          Case{"fail-in-call", false, true, true, false}, Case{"no-reward", true, false, false, false},
                          Case{"slow", true, false, true, true}}) {
        SCOPED_TRACE(c.name);
        auto parsed = parseOptions({"--ads", c.name});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        const auto& config = *parsed.options.adverts;
        EXPECT_EQ(config.loadsSucceed, c.loads);
        EXPECT_EQ(config.reportFailuresInLoadCall, c.inCall);
        EXPECT_EQ(config.rewardGranted, c.reward);
        EXPECT_EQ(config.loadSeconds > 0 && config.initializationSeconds > 0, c.slow);
    }
    auto bad = parseOptions({"--ads=sometimes"});
    EXPECT_EQ(bad.error, "--ads sometimes: expected fill|no-fill|fail-in-call|no-reward|slow");
    EXPECT_NE(rr::app::usage().find("--ads fill|no-fill|fail-in-call|no-reward|slow"), std::string::npos);
}

// Menu, selection, a mission run out of time, and back to the menu, with adverts that never load:
// the game goes on, and each failed load is retried later and later, never at once.
TEST(AdsFlag, FailingAdvertsRetryWithTheBackoffWhileTheGameGoesOn) {
    apptest::TempDir tmp;
    auto script = tmp.file("loop.txt",
                           "0.5 tap BtnConsentAccept\n1 tap BtnPlay\n3 tap play1\n8 tap OkBtn\n"
                           "192 tap TimeOverMenuBtn\n");
    for (const char* behaviour : {"no-fill", "fail-in-call"}) {
        SCOPED_TRACE(behaviour);
        rrtest::BinaryRun r = rrtest::runGame(
            {"--headless", "--ads", behaviour, "--script", script.string(), "--seconds", "195", "--frame-step",
             "0.1", "--data-dir", (tmp.data() / behaviour).string(), "--log-level", "debug"},
            tmp.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t timeOver = r.out.find("event: dialog arrived TimeOverDialog");
        ASSERT_NE(timeOver, std::string::npos) << r.out;
        EXPECT_NE(r.out.find("event: scene loaded 0", timeOver), std::string::npos) << "back at the menu";
        EXPECT_NE(r.out.find("result: level=1 outcome=time-over"), std::string::npos);

        // The interstitial's retries: each waits at least as long as the one before, up to a cap.
        std::regex retry("interstitial retry in ([0-9.]+) s");
        std::vector<double> delays;
        for (std::sregex_iterator it(r.err.begin(), r.err.end(), retry), end; it != end; ++it)
            delays.push_back(std::stod((*it)[1]));
        ASSERT_GE(delays.size(), 5u) << r.err;
        EXPECT_LT(delays.size(), 20u) << "a retry a frame would be thousands";
        EXPECT_EQ(delays.front(), 1);
        for (size_t k = 1; k < delays.size(); ++k) EXPECT_GE(delays[k], delays[k - 1]);
    }
}

}  // namespace
