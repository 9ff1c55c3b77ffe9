#pragma once
// The headless run: the frame loop at a fixed frame step, fed by a script, printing one line per
// notable event and a result line at the end.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/engine_setup.h"
#include "app/options.h"
#include "app/script.h"

namespace rr::app {

enum class ExitStatus : int { Ok = 0, InternalError = 1, BadArguments = 2, BadContent = 3 };

enum class Outcome { None, Won, TimeOver, GameOver, LevelOver };
std::string_view outcomeName(Outcome outcome);  // "none", "won", "time-over", ...
// The outcome after a dialog with that object name arrived; dialogs that end no mission (the
// pause dialog, any other) leave `current`.
Outcome outcomeAfterDialog(Outcome current, std::string_view dialogName);

// While it lives, prints every event as "event: KIND[ DETAIL]" and follows the outcome from the
// "dialog arrived" events.
class EventReport {
public:
    explicit EventReport(std::ostream& out);
    ~EventReport();
    EventReport(const EventReport&) = delete;
    EventReport& operator=(const EventReport&) = delete;

    Outcome outcome() const { return outcome_; }
    // "result: level=N outcome=OUTCOME"
    std::string resultLine(int level) const;

private:
    std::ostream& out_;
    Outcome outcome_ = Outcome::None;
    int sink_ = 0;
};

struct HeadlessHooks {
    // The selected mission at the end of the run; empty: the game-state record's.
    std::function<int()> currentLevel;
    // Called once the engine is made and the launch options are in place, before the start scene
    // loads (tests add their own systems or objects here).
    std::function<void(Engine&)> setUp;
};

struct HeadlessResult {
    ExitStatus status = ExitStatus::Ok;
    Outcome outcome = Outcome::None;
    int level = 0;
    unsigned long long frames = 0;  // frames run
};

// Runs until the script quits, the game asks to quit (the input's or the app's quit request), or
// the loop time reaches --seconds (default: the script's end plus kAfterScriptSeconds, else
// kNoScriptSeconds). A scene that fails to load ends the run with BadContent. Event and result
// lines go to `out`, errors to `err`; the result line is printed whenever the engine was made.
HeadlessResult runHeadless(const Options& options, const Script& script, std::ostream& out, std::ostream& err,
                           const HeadlessHooks& hooks = {});

// The loop time a run lasts when nothing ends it earlier.
double runSeconds(const Options& options, const Script& script);

}  // namespace rr::app
