/*
 * Turns the argument list into an Options value, holds the help text, and works out the content
 * folder and the settings path from the result. parseOptions handles the plain switches itself and
 * looks up flags that take a value in a table of handlers, which check the text and store it. The
 * first bad argument ends the parse with a message, so the options are fit for use only when the
 * error is empty. The two path functions read the parsed options, where a folder named on the
 * command line goes before the defaults.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <map>

#include "app/script.h"
#include "platform/settings/settings.h"
#include "platform/time/clock.h"

#ifndef RR_CONTENT_DIR
// Used when the build defines no folder. It is a relative path, so it is then looked up from the
// working directory.
#define RR_CONTENT_DIR "content"
#endif

namespace rr::app {

namespace {

// Has to agree with kMissionCount in app/mission_cards.h and with the "1 to 17" written in
// usage(): a new mission changes all three.
constexpr int kLastLevel = 17;

// Reads the whole text as one number, or returns false. A fraction given for an int stops at the
// point and is refused, as is a number too large for T. `out` may already hold a value when false
// comes back, so callers must not use it then.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    // Unsigned types take no sign at all: "--seed +5" is refused while "--level +5" is read as 5.
    if constexpr (std::is_unsigned_v<T>)
        if (text.front() == '-' || text.front() == '+') return false;
    // std::from_chars does not accept a leading plus, so it is dropped first.
    if (text.front() == '+') text.remove_prefix(1);
    // from_chars stops at the first character that does not fit, so the end must be checked too:
    // "12x" reads 12 and stops before the x, which makes it a bad number.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // from_chars reads "inf" and "nan" as good floating-point values. A nan would also slip
    // through range tests such as s < 0, since comparisons with it are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return true;
}

// Each handler returns an error message, empty when the value is good.
using Handler = std::function<std::string(Options&, std::string_view)>;

// The table of flags that take a value. A new flag needs an entry here and a line in usage().
// std::less<> lets parseOptions search with a string_view without building a string, and the
// static map is built once, on the first call.
const std::map<std::string, Handler, std::less<>>& valueFlags() {
    static const std::map<std::string, Handler, std::less<>> flags = {
        {"--scene",
         [](Options& o, std::string_view v) -> std::string {
             // The number goes straight into the option before its range is tested, so "--scene
             // -1" leaves -1 there. The error returned with it makes runMain stop before it reads
             // the options.
             if (!parseNumber(v, o.scene) || o.scene < 0) return "a scene index 0 or above";
             return {};
         }},
        {"--level",
         [](Options& o, std::string_view v) -> std::string {
             // The order matters: the range is looked at only after the text has been read as a
             // number.
             if (!parseNumber(v, o.launch.level) || o.launch.level < 1 || o.launch.level > kLastLevel)
                 return "a mission from 1 to " + std::to_string(kLastLevel);
             return {};
         }},
        {"--mode",
         [](Options& o, std::string_view v) -> std::string {
             if (v == "mission") o.launch.mode = GameMode::Mission;
             else if (v == "free") o.launch.mode = GameMode::Free;
             else return "mission or free";
             return {};
         }},
        {"--script",
         [](Options& o, std::string_view v) -> std::string {
             if (v.empty()) return "a file name";
             o.script = std::string(v);
             return {};
         }},
        {"--seconds",
         [](Options& o, std::string_view v) -> std::string {
             // Read into a local first, because the option is a std::optional that must stay empty
             // unless a good value was given: empty means that the default length applies.
             double s = 0;
             if (!parseNumber(v, s) || s < 0 || s > kMaxRunSeconds) return "seconds from 0 to 1000000";
             o.seconds = s;
             return {};
         }},
        {"--frame-step",
         [](Options& o, std::string_view v) -> std::string {
             double dt = 0;
             // The clock cuts longer frames, so loop time and game time would part.
             if (!parseNumber(v, dt) || dt < kMinFrameStep || dt > Clock::kMaxFrameStep + 1e-6)
                 return "seconds from 0.0001 to 1/3";
             o.frameStep = dt;
             return {};
         }},
        {"--data-dir",
         [](Options& o, std::string_view v) -> std::string {
             if (v.empty()) return "a folder";
             o.dataDir = std::string(v);
             return {};
         }},
        {"--content-dir",
         [](Options& o, std::string_view v) -> std::string {
             if (v.empty()) return "a folder";
             o.contentDir = std::string(v);
             return {};
         }},
        {"--seed",
         [](Options& o, std::string_view v) -> std::string {
             // The range test is left to the unsigned type: parseNumber turns away a minus sign
             // and numbers beyond 64 bits.
             if (!parseNumber(v, o.seed)) return "a whole number 0 or above";
             return {};
         }},
        {"--screenshot",
         [](Options& o, std::string_view v) -> std::string {
             if (v.empty()) return "a file name";
             o.screenshot = std::string(v);
             return {};
         }},
        {"--render-cards",
         [](Options& o, std::string_view v) -> std::string {
             if (v.empty()) return "a folder";
             o.renderCards = std::string(v);
             return {};
         }},
        {"--frames",
         [](Options& o, std::string_view v) -> std::string {
             unsigned long long n = 0;
             // Zero is refused, so a frame count that is present is at least 1 and later code need
             // not handle a run of no frames.
             if (!parseNumber(v, n) || n == 0) return "a number of frames, 1 or more";
             o.frames = n;
             return {};
         }},
        {"--bench-frames",
         [](Options& o, std::string_view v) -> std::string {
             unsigned long long n = 0;
             if (!parseNumber(v, n) || n == 0) return "a number of frames, 1 or more";
             o.benchFrames = n;
             return {};
         }},
        {"--ads",
         [](Options& o, std::string_view v) -> std::string {
             // The lookup result is stored first and then tested: a name it does not know leaves
             // the optional empty, and the list of known names becomes the error text.
             o.adverts = ads::namedAdServiceConfig(v);
             if (!o.adverts) return ads::kAdServiceConfigNames;
             return {};
         }},
        {"--log-level",
         [](Options& o, std::string_view v) -> std::string {
             if (!log::parseLevel(v, o.logLevel)) return "debug, info, warning, error or off";
             return {};
         }},
        {"--record",
         [](Options& o, std::string_view v) -> std::string {
             if (v.empty()) return "a file name";
             o.record = std::string(v);
             return {};
         }},
    };
    // Returns a reference to the one static map, so iterators from separate calls belong to the
    // same container and can be compared, as parseOptions does with find() and end().
    return flags;
}

}  // namespace

// Walks the arguments from left to right, so a flag given twice keeps its last value: "--level 3
// --level 5" selects 5. The string_views below point into `args`, which outlives them.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // The parse goes on after --help, so a bad argument later on the line still gives an
        // error, and runMain reports that instead of the help.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        // The switches compare the whole argument. "--headless=1" therefore matches none of them
        // and ends below as an unknown option, since the table holds only flags with a value.
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        if (arg == "--no-presentation") {
            o.presentation = false;
            continue;
        }
        if (arg == "--autopilot") {
            o.autopilot = true;
            continue;
        }
        if (arg == "--side-content") {
            o.sideContent = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Splits at the first '=' only, so "--script=a=b" gives the value "a=b". With "--level="
        // the value is present but empty: the next argument is not taken for it, and the handler
        // refuses the empty text.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        auto flag = valueFlags().find(name);
        if (flag == valueFlags().end()) {
            // The message shows the argument as typed, with its '=' part. A leading dash decides
            // whether it is called an option or a stray argument.
            result.error = arg.starts_with("-") ? "unknown option " + std::string(arg)
                                                : "unexpected argument " + std::string(arg);
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = std::string(name) + " needs a value";
                return result;
            }
            // The next argument is taken as it stands, even with a leading dash, so "--seconds -1"
            // reaches its handler and gets the range message. Moving `i` on keeps the value from
            // being read again as an argument of its own.
            value = args[++i];
        }
        // Handlers return only what they expected, and the rest is added here: "--level 99" gives
        // "--level 99: expected a mission from 1 to 17".
        if (std::string wanted = flag->second(o, *value); !wanted.empty()) {
            result.error = std::string(name) + " " + std::string(*value) + ": expected " + wanted;
            return result;
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (o.sideContent && !o.autopilot) result.error = "--side-content needs --autopilot";
    return result;
}

// The limits and defaults in this text are typed by hand and must be changed together with the
// constants and handlers they describe. In this raw string a closing parenthesis followed directly
// by a double quote would end the text.
std::string usage() {
    return R"(Usage: refinery-run [options]

Runs the game in a 1280x720 window, or headless with --headless.

  --headless           run the frame loop without a window at a fixed frame step
  --scene N            scene to start in: 0 main menu, 1 selection screens, 2 mission world (default 0)
  --level N            the selected mission, 1 to 17 (default 1)
  --mode mission|free  the game mode (default mission)
  --script FILE        timed inputs, one a line (see below)
  --seconds S          stop after S seconds of loop time, at most 1000000 (default: 1 s after the
                       script's last input, or 60 s without a script)
  --frame-step DT      seconds per frame, from 0.0001 to 1/3 (default 1/60)
  --data-dir DIR       folder of the stored settings (default $XDG_DATA_HOME/refinery-run,
                       else ~/.local/share/refinery-run)
  --content-dir DIR    content folder (default $REFINERY_RUN_CONTENT, else the built-in one)
  --seed N             seed of the game's random source (default 1)
  --log-level LEVEL    debug, info, warning, error or off (default info); the log goes to stderr
  --ads fill|no-fill|fail-in-call|no-reward|slow
                       how the stand-in advert service behaves (default fill): loads that fail,
                       fail inside the load call, rewards never granted, or slow loads
  --screenshot FILE    (window) run --frames N frames, write a PNG of the last one and end; without
                       a display of its own the window is drawn offscreen on a virtual display
  --frames N           (window) end after N frames (at the fixed frame step, like headless runs)
  --bench-frames N     (window) draw N frames as fast as possible and print frames per second and
                       the median and 99th-percentile frame time
  --fullscreen         (window) start in full screen (F5 switches)
  --no-presentation    (window) the starting scene without its cameras' effects, ambient motion,
                       background traffic, interface effects and music, to measure what they cost
                       with --bench-frames
  --render-cards DIR   (window) draw each mission's card (its start place, 256x144) into
                       DIR/card<N>.png and end; the selection screens show content/sprites' cards
  --autopilot          play the selected mission through the player's controls: OK on the
                       briefing, then driving to where the guidance points; the run ends 2 s after
                       the outcome dialog (or at --seconds, default 900 s); steps at --frame-step
                       in the window too
  --side-content       (with --autopilot) first play the side content the mission holds (the
                       ramming arena until its gate opens, the sea battle until both ships sink)
  --record FILE        write every input of the run (the script's and the autopilot's) to FILE as
                       a script; run with --script FILE it replays the same run
  --help               this text

Script lines: "T COMMAND ..." where T is seconds of loop time (frames x frame step, whatever the
game clock's speed), at most 1000000. An input at T reaches the game at the start of the first frame k (from 0)
with k x DT >= T; inputs at the same time arrive in file order within that frame. Commands:
  T tap NAME               press and release the button NAME
  T press NAME             press the button NAME
  T release NAME           release the button NAME
  T key down|up KEY        a key: a, left, escape, space, return, f1, ...
  T type NAME TEXT...      type TEXT into the input field NAME
  T slider NAME VALUE      set the slider or scroll bar NAME
  T call NAME OP [ARG]     call operation OP on the active object NAME, with an optional number
                           or text argument (the rest of the line)
  T quit                   end the run
"#" at the start of a word begins a comment; blank lines are fine.

Headless output: one "event: KIND [DETAIL]" line per notable moment, then
"result: level=N outcome=won|time-over|game-over|level-over|none" (from the last dialog).
Exit status: 0 normal end, 1 internal error, 2 bad arguments or script, 3 bad content.
)";
}

std::filesystem::path contentDirFor(const Options& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    // A variable that is set but empty counts as not set, so it does not turn into an empty path.
    if (const char* env = std::getenv("REFINERY_RUN_CONTENT"); env && *env) return env;
    return RR_CONTENT_DIR;
}

std::filesystem::path settingsPathFor(const Options& options) {
    // Only the file name is added here; the folder is neither created nor checked.
    if (!options.dataDir.empty()) return options.dataDir / "settings.db";
    return defaultSettingsPath();
}

}  // namespace rr::app
