#include "app/windowed.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/engine_setup.h"
#include "app/headless.h"
#include "app/input_feed.h"
#include "app/launch_options.h"
#include "app/mission_cards.h"
#include "app/window_module.h"
#include "game/presentation/switch_off.h"
#include "platform/core/log.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/app_control.h"
#include "platform/render/frame_stats.h"
#include "platform/gamepad/gamepads.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

namespace rr::app {

std::vector<std::string> helpLines(const World& world) {
    // The same mapping stands in the README.
    std::vector<std::string> lines = {
        "Mouse: press the buttons, drag sliders and scroll bars",
        "Up or W: gas; Down or S: brake, then reverse",
        "Left/Right or A/D: steer (turns the on-screen wheel when it shows)",
        "Space: handbrake",
        "Typing: goes to the selected text field; Backspace deletes",
        "Escape: back",
        "F5: full screen on / off; F1: this help",
        "Pad: left stick steers; right trigger gas; left trigger brake, then reverse",
        "Pad: A handbrake, or presses the button in focus; Start or B: back (pauses a mission)",
        "Pad: D-pad moves the focus between buttons; LB / RB: previous / next button",
    };
    if (auto* ui = world.service<UiSystem>())
        for (const auto& [key, control] : ui->keyShortcuts())
            lines.push_back("Key " + key + ": " + control->object().name());
    return lines;
}

namespace {

// Linked into the binary or loaded as its module, the windowed game says it is there.
[[maybe_unused]] const bool registered = (registerWindowedRun(&runWindowed), true);

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

void reportContent(std::ostream& err, const std::vector<SceneError>& errors) {
    for (const auto& e : errors) err << "refinery-run: bad content: " << e.text() << '\n';
    if (errors.empty()) err << "refinery-run: bad content: the scene could not be loaded\n";
}

}  // namespace

bool displayForUnwatchedRun(std::unique_ptr<render::VirtualDisplay>& virtualDisplay, std::ostream& err) {
    if (hasDisplay()) return true;
    std::string why;
    virtualDisplay = render::VirtualDisplay::start(1280, 720, &why);
    if (!virtualDisplay) {
        err << "refinery-run: no display and no virtual display: " << why << '\n';
        return false;
    }
    setenv("DISPLAY", virtualDisplay->name().c_str(), 1);
    return true;
}

std::unique_ptr<render::Window> openWindow(const render::WindowOptions& options, std::ostream& err) {
    std::string why;
    auto window = render::Window::open(options, &why);
    if (!window) err << "refinery-run: the window could not be opened: " << why << '\n';
    return window;
}

int runWindowed(const Options& options, const Script& script, std::ostream& out, std::ostream& err) {
    // The cards are drawn by the same window, so they come with the window's module.
    if (!options.renderCards.empty()) return renderMissionCards(options, options.renderCards, out, err);
    // The autopilot plays like a script (at the fixed frame step, so that its record replays).
    const bool scripted = !options.screenshot.empty() || options.frames || options.benchFrames || options.autopilot;
    const bool bench = options.benchFrames.has_value();
    resetQuitRequest();

    // A screenshot or a bench needs no display of the user's: draw on a virtual one.
    std::unique_ptr<render::VirtualDisplay> virtualDisplay;
    if (!hasDisplay() && !scripted) {
        err << "refinery-run: no display to open the window on (DISPLAY is not set); "
               "run with --headless, or take a --screenshot\n";
        return static_cast<int>(ExitStatus::InternalError);
    }
    if (!displayForUnwatchedRun(virtualDisplay, err)) return static_cast<int>(ExitStatus::InternalError);

    EngineConfig config;
    config.contentDir = contentDirFor(options);
    config.settingsPath = settingsPathFor(options);
    config.headless = false;
    config.seed = options.seed;
    auto engine = std::make_unique<Engine>(config);
    World& world = engine->world();
    applyLaunchOptions(world, options.launch);

    // In the window an advert stays until the player closes it.
    ads::AdServiceConfig adverts = options.adverts.value_or(ads::AdServiceConfig{});
    adverts.shownSeconds = scripted ? 2 : -1;
    ads::AdService::instance().reset(adverts);

    // Scripted window runs print what happened, as headless runs do.
    std::optional<EventReport> report;
    if (scripted) report.emplace(out);

    std::vector<SceneError> errors;
    if (!engine->scenes().loadNow(options.scene, &errors)) {
        reportContent(err, errors);
        return static_cast<int>(ExitStatus::BadContent);
    }
    if (!options.presentation) game::switchOffPresentation(world);

    render::WindowOptions windowOptions;
    windowOptions.offscreen = virtualDisplay != nullptr;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.vsync = !bench;
    windowOptions.contentDir = config.contentDir;
    auto window = openWindow(windowOptions, err);
    if (!window) return static_cast<int>(ExitStatus::InternalError);
    window->setHelpLines(helpLines(world));
    // The driver's first-use work goes before the first frame of play (and of a bench's timing).
    window->warmUp(world);
    // Scripted runs play their script alone: a pad left on the desk must not change them.
    std::unique_ptr<Gamepads> pads;
    if (!scripted) pads = std::make_unique<Gamepads>();

    // Scripted runs step at the fixed frame step so a script does the same every time; play
    // follows the wall clock (the game clock cuts hitches itself).
    const unsigned long long limit = options.benchFrames ? *options.benchFrames : options.frames.value_or(0);
    InputFeed feed(world, options, script);
    render::FrameStats stats;
    // A frame drawn before the first one counted, without a step of the world: the driver
    // compiles the scene's shaders and takes its meshes and textures here.
    if (window->pumpInput(world)) window->draw(world);
    auto last = std::chrono::steady_clock::now();
    int status = static_cast<int>(ExitStatus::Ok);
    unsigned long long framesRun = 0;
    for (unsigned long long k = 0; limit == 0 || k < limit; ++k) {
        if (!window->pumpInput(world)) break;
        feed.beforeFrame(k, limit != 0 && k + 1 == limit);
        framesRun = k + 1;
        if (pads) pads->poll(world);
        auto now = std::chrono::steady_clock::now();
        float dt = scripted ? static_cast<float>(options.frameStep)
                            : std::chrono::duration<float>(now - last).count();
        last = now;
        stats.begin();
        world.frame(dt);
        if (window->helpShown()) window->setHelpLines(helpLines(world));
        window->draw(world);
        stats.end();
        if (engine->scenes().contentFailed()) {
            reportContent(err, engine->scenes().failedLoadErrors());
            status = static_cast<int>(ExitStatus::BadContent);
            break;
        }
        if (world.input().quitRequested() || quitRequested()) break;
    }

    if (!options.screenshot.empty()) {
        if (window->screenshot(options.screenshot.string())) {
            out << "screenshot: " << options.screenshot.string() << std::endl;
        } else {
            err << "refinery-run: could not write " << options.screenshot.string() << '\n';
            status = static_cast<int>(ExitStatus::InternalError);
        }
    }
    if (bench) out << stats.report() << std::endl;
    feed.endOfRun(framesRun);
    if (!feed.writeRecord(err) && status == static_cast<int>(ExitStatus::Ok))
        status = static_cast<int>(ExitStatus::InternalError);
    if (report) out << report->resultLine(gameStateLevel()) << std::endl;
    // The window goes before the world it mirrors, and both before the display they are drawn on.
    window.reset();
    report.reset();
    engine.reset();
    virtualDisplay.reset();
    return status;
}

}  // namespace rr::app
