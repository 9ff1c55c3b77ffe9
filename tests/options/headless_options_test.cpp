// The real refinery-run, headless: the player opens the options from the main menu, turns the music
// down with its slider and closes the panel with Escape; the next start has the stored volume.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_binary.h"

namespace {

namespace fs = std::filesystem;

TEST(HeadlessOptions, PressingOptionsAndASliderStoresTheVolumeForTheNextStart) {
    ASSERT_TRUE(fs::exists(rrtest::gameBinary())) << rrtest::gameBinary() << " is missing";
    fs::path dir = fs::temp_directory_path() / ("rr-options-headless-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path script = dir / "options.txt";
    // A first start: the consent question and the privacy notice come first.
    std::ofstream(script) << "0.3 tap BtnConsentAccept\n"
                             "0.4 tap BtnPrivacyAccept\n"
                             "0.7 tap BtnOptions\n"
                             "0.9 slider MusicVolume 0\n"
                             "1.0 tap BtnShadows\n"
                             "1.2 key down escape\n"
                             "1.3 key up escape\n"
                             "1.5 tap BtnOptions\n";
    std::string data = (dir / "data").string();
    rrtest::BinaryRun first = rrtest::runGame({"--headless", "--script", script.string(), "--data-dir", data}, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    size_t opened = first.out.find("event: options opened");
    ASSERT_NE(opened, std::string::npos) << first.out;
    size_t music = first.out.find("event: stored key written OptionMusicVolume=0", opened);
    EXPECT_NE(music, std::string::npos) << first.out;
    EXPECT_NE(first.out.find("event: stored key written OptionShadows=0", opened), std::string::npos) << first.out;
    size_t closed = first.out.find("event: options closed", opened);
    EXPECT_NE(closed, std::string::npos) << first.out;
    EXPECT_NE(first.out.find("event: options opened", closed), std::string::npos) << "opens again\n" << first.out;

    // The second start shows the stored values on the panel: the slider does not move, so nothing
    // is written for it again, and pressing the switch turns shadows back on.
    std::ofstream(script) << "0.7 tap BtnOptions\n0.9 tap BtnShadows\n";
    rrtest::BinaryRun second = rrtest::runGame({"--headless", "--script", script.string(), "--data-dir", data}, dir);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("event: options opened"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("event: stored key written OptionShadows=1"), std::string::npos) << second.out;
    fs::remove_all(dir);
}

}  // namespace
