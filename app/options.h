#pragma once
// The command line of refinery-run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_options.h"
#include "platform/core/log.h"
#include "platform/packages/ads/ad_service.h"

namespace rr::app {

struct Options {
    bool help = false;
    bool headless = false;
    int scene = 0;
    LaunchOptions launch;
    std::filesystem::path script;          // empty: no script
    std::optional<double> seconds;         // empty: see defaultSeconds()
    double frameStep = 1.0 / 60.0;
    std::filesystem::path dataDir;         // empty: the user's data folder
    std::filesystem::path contentDir;      // empty: $REFINERY_RUN_CONTENT, else the built-in folder
    std::uint64_t seed = 1;
    LogLevel logLevel = LogLevel::Info;
    // The autopilot plays the mission; --record writes the run's inputs as a script.
    bool autopilot = false;
    // With the autopilot: also play the side content the mission holds before finishing it.
    bool sideContent = false;
    std::filesystem::path record;          // empty: none
    // The window: a screenshot after a number of frames, and frame-time figures.
    std::filesystem::path screenshot;      // empty: none
    std::optional<unsigned long long> frames;
    std::optional<unsigned long long> benchFrames;
    bool fullscreen = false;
    // --no-presentation: the starting scene without what only presents it (to measure its cost).
    bool presentation = true;
    // --render-cards DIR: draw every mission's card into DIR and end.
    std::filesystem::path renderCards;
    // --ads: how the advert service behaves; empty leaves it as it is (adverts fill).
    std::optional<ads::AdServiceConfig> adverts;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// `args` are the arguments after the program name. Flags take their value as the next argument
// or after '=' ("--level 3", "--level=3").
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

// Without --seconds: the script's last input plus this, or kNoScriptSeconds without a script.
inline constexpr double kAfterScriptSeconds = 1.0;
inline constexpr double kNoScriptSeconds = 60.0;
// With the autopilot and without --seconds: the longest a run lasts (it ends itself after the outcome).
inline constexpr double kAutopilotSeconds = 900.0;

// --content-dir, else $REFINERY_RUN_CONTENT, else the source tree's content/ folder.
std::filesystem::path contentDirFor(const Options& options);
// <data-dir>/settings.db, else the user's data folder.
std::filesystem::path settingsPathFor(const Options& options);

}  // namespace rr::app
