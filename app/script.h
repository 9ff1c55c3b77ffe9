#pragma once
// Scripts of timed inputs for headless runs, and their delivery into a World's input queue.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"

namespace rr::app {

// Loop time a run can use: script times and --seconds stay within it, and frame steps are at
// least kMinFrameStep, so a run's frame count always fits its counter (at most 10^10 frames).
inline constexpr double kMaxRunSeconds = 1e6;
inline constexpr double kMinFrameStep = 1e-4;

struct TimedInput {
    double time = 0;  // seconds of loop time
    int line = 0;     // where it was written
    InputEvent event;
};

struct ScriptError {
    std::string source;
    int line = 0;
    std::string message;
    std::string text() const;  // "source:line: message"
};

struct Script {
    std::string source;
    std::vector<TimedInput> inputs;  // by time; same-time inputs in file order
    // The time of the last input (0 for an empty script).
    double endTime() const;
};

struct ParsedScript {
    Script script;
    std::vector<ScriptError> errors;  // every bad line; the script is only usable when empty
    bool ok() const { return errors.empty(); }
};

// Lines are "T COMMAND ARGS"; see usage() for the commands. Lines need not be in time order. A
// word in double quotes may hold spaces and '#' ("Finish Line"); a quoted call argument is always
// text.
ParsedScript parseScript(std::string_view text, std::string source);
// A file that cannot be read is an error at line 0.
ParsedScript loadScript(const std::filesystem::path& file);

// The script's lines, one input a line in time order, that parseScript reads back to the same
// inputs at the same frames (times are written exactly; a name with spaces in quotes).
std::string scriptText(const Script& script);

// The frame whose start delivers an input at `time`: the first frame k (counting from 0) with
// k * frameStep >= time, allowing for rounding in the decimal times of a script.
unsigned long long deliveryFrame(double time, double frameStep);

// Feeds a script into a world frame by frame: call feed(input, k) just before frame k runs.
class ScriptPlayer {
public:
    ScriptPlayer(const Script& script, double frameStep);
    // Pushes every input due by the start of frame k that has not been pushed yet; with `fed`,
    // also appends them there.
    void feed(Input& input, unsigned long long frame, std::vector<TimedInput>* fed = nullptr);
    bool finished() const { return next_ >= script_.inputs.size(); }

private:
    Script script_;
    double frameStep_;
    size_t next_ = 0;
};

}  // namespace rr::app
