/*
 * Plays a run without a window: builds the engine, loads the start scene and steps the world by a
 * fixed frame time. An event listener lives through the whole run and takes the outcome from the
 * dialogs that arrive. Inputs go in before each frame, while failed loads and quit requests are
 * looked at after it. A failed load and a normal end share one finishing step, which writes the
 * record and prints the result line.
 */
#include "app/headless.h"

#include "app/launch_options.h"
#include "app/input_feed.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"

namespace rr::app {

std::string_view outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won: return "won";
        case Outcome::TimeOver: return "time-over";
        case Outcome::GameOver: return "game-over";
        case Outcome::LevelOver: return "level-over";
        case Outcome::None: break;
    }
    return "none";
}

Outcome outcomeAfterDialog(Outcome current, std::string_view dialog) {
    if (dialog == "LevelCompleteDialog" || dialog == "GameCompleteDialog") return Outcome::Won;
    if (dialog == "TimeOverDialog") return Outcome::TimeOver;
    if (dialog == "GameOverDialog") return Outcome::GameOver;
    if (dialog == "LevelOverDialog") return Outcome::LevelOver;
    // A dialog that ends no mission keeps what was reached: Won followed by a pause dialog stays
    // Won.
    return current;
}

EventReport::EventReport(std::ostream& out) : out_(out) {
    sink_ = events::addSink([this](std::string_view kind, std::string_view detail) {
        out_ << "event: " << kind;
        if (!detail.empty()) out_ << ' ' << detail;
        out_ << std::endl;  // a run that dies later still shows what happened
        if (kind == "dialog arrived") outcome_ = outcomeAfterDialog(outcome_, detail);
    });
}

// The sink captured this object's address, so it has to go before the object does.
EventReport::~EventReport() { events::removeSink(sink_); }

std::string EventReport::resultLine(int level) const {
    return "result: level=" + std::to_string(level) + " outcome=" + std::string(outcomeName(outcome_));
}

double runSeconds(const Options& options, const Script& script) {
    if (options.seconds) return *options.seconds;
    if (options.autopilot) return kAutopilotSeconds;
    // A named script file counts even when it holds no inputs, and inputs handed over without a
    // file count too.
    if (!options.script.empty() || !script.inputs.empty()) return script.endTime() + kAfterScriptSeconds;
    return kNoScriptSeconds;
}

namespace {
void reportContent(std::ostream& err, const std::vector<SceneError>& errors) {
    for (const auto& e : errors) err << "refinery-run: bad content: " << e.text() << '\n';
    // With no errors listed, one general line still explains the BadContent status.
    if (errors.empty()) err << "refinery-run: bad content: the scene could not be loaded\n";
}
}  // namespace

HeadlessResult runHeadless(const Options& options, const Script& script, std::ostream& out, std::ostream& err,
                           const HeadlessHooks& hooks) {
    HeadlessResult result;
    // Made before the engine, and so destroyed after it: events sent while the engine is built or
    // torn down are still printed.
    EventReport report(out);
    resetQuitRequest();  // a request belongs to one run (tests make several in one process)

    EngineConfig config;
    config.contentDir = contentDirFor(options);
    config.settingsPath = settingsPathFor(options);
    config.headless = true;
    config.seed = options.seed;
    Engine engine(config);
    World& world = engine.world();
    applyLaunchOptions(world, options.launch);
    if (options.adverts) ads::AdService::instance().reset(*options.adverts);
    if (hooks.setUp) hooks.setUp(engine);

    InputFeed feed(world, options, script);
    auto finish = [&](ExitStatus status) {
        // A record that can't be written turns Ok into InternalError, but doesn't hide an earlier
        // BadContent.
        if (!feed.writeRecord(err) && status == ExitStatus::Ok) status = ExitStatus::InternalError;
        result.status = status;
        result.outcome = report.outcome();
        result.level = hooks.currentLevel ? hooks.currentLevel() : gameStateLevel();
        out << report.resultLine(result.level) << std::endl;
        return result;
    };

    std::vector<SceneError> errors;
    if (!engine.scenes().loadNow(options.scene, &errors)) {
        reportContent(err, errors);
        return finish(ExitStatus::BadContent);
    }

    const float step = static_cast<float>(options.frameStep);
    // The length is fixed as a frame count up front, so that the loop can tell the feed which
    // frame is the last.
    const unsigned long long frames = deliveryFrame(runSeconds(options, script), options.frameStep);
    log::info("headless run: scene ", options.scene, ", ", frames, " frames of ", options.frameStep, " s");
    for (unsigned long long k = 0; k < frames; ++k) {
        // With 3 frames, k = 2 is the last. With 0 frames the loop is skipped and the run still
        // finishes as Ok.
        feed.beforeFrame(k, k + 1 == frames);
        world.frame(step);
        ++result.frames;
        if (engine.scenes().contentFailed()) {
            reportContent(err, engine.scenes().failedLoadErrors());
            return finish(ExitStatus::BadContent);
        }
        // Checked after the frame, so the frame that took the quit is run and counted: a quit in
        // frame 4 gives 5 frames.
        if (world.input().quitRequested() || quitRequested()) break;
    }
    return finish(ExitStatus::Ok);
}

}  // namespace rr::app
