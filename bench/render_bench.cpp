// Drawing the shipped scenes in a 1280x720 off-screen window: the scene mirrored, culled and drawn,
// the game's own frame left out of the timing. Needs an X display; without one it starts an Xvfb of
// its own, and skips when it can have neither. LIBGL_ALWAYS_SOFTWARE=1 gives Mesa's software
// renderer, the figure the mission world must keep at 60 frames per second or more.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_engine.h"
#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "app/script.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"

namespace {

// One window for every benchmark; it goes before the display, and both before OSG's own statics.
struct Screen {
    std::unique_ptr<rr::render::VirtualDisplay> display;
    std::unique_ptr<rr::render::Window> window;
    std::string why;

    Screen() {
        rr::log::setLevel(rr::LogLevel::Error);
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) {
            display = rr::render::VirtualDisplay::start(1280, 720, &why);
            if (!display) return;
            setenv("DISPLAY", display->name().c_str(), 1);
        }
        rr::render::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        options.contentDir = RR_CONTENT_DIR;
        window = rr::render::Window::open(options, &why);
    }
    ~Screen() {
        window.reset();
        display.reset();
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

struct SceneRun {
    int scene;
    int warmFrames;      // the scene's opening, before the timing starts
    const char* script;  // inputs during the opening
    int level = 1;       // the selected mission, for the mission world
};

// Main menu with the first-start prompts answered; mission selection; the mission after the
// briefing; mission 4 in the follow camera behind its tanker truck, with the minimap and the tanker
// camera on (the world's figure: 144 frames per second or more); the main menu at its first start,
// under the consent question and the privacy notice; the briefing of mission 1.
const SceneRun kRuns[] = {
    {0, 200, "0.2 tap BtnConsentDecline\n0.4 tap BtnPrivacyAccept\n"},
    {1, 60, ""},
    {2, 120, "0.5 call GamePlay okbtn\n"},
    {2, 120, "0.5 call GamePlay okbtn\n", 4},
    {0, 60, ""},
    {2, 60, ""},
};

void BM_DrawScene(benchmark::State& state) {
    const SceneRun& run = kRuns[state.range(0)];
    rr::render::Window* window = screen().window.get();
    if (!window) {
        state.SkipWithError(("no window: " + screen().why).c_str());
        return;
    }
    auto engine = bench::startEngine();
    rr::World& world = engine->world();
    rr::app::LaunchOptions options;
    options.level = run.level;
    rr::app::applyLaunchOptions(world, options);
    if (!engine->scenes().loadNow(run.scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    if (state.range(1) == 0) state.counters["switched off"] = bench::switchOffPresentation(world);
    rr::app::ScriptPlayer player(rr::app::parseScript(run.script, "bench").script, 1.0 / 60);
    for (int k = 0; k < run.warmFrames; ++k) {
        window->pumpInput(world);
        player.feed(world.input(), static_cast<unsigned long long>(k));
        world.frame(1.f / 60);
        window->draw(world);
    }
    for (auto _ : state) {
        state.PauseTiming();
        window->pumpInput(world);
        world.frame(1.f / 60);
        state.ResumeTiming();
        window->draw(world);
    }
    // The interface's shapes, in screens' worth of pixels (what the software renderer shades).
    const rr::Vec2 size = window->size();
    state.counters["interface screens"] = window->interfaceFigures().shapePixels / (double(size.x) * size.y);
    engine.reset();
    rr::ads::AdService::instance().reset({});
}
// presentation 0: without game/presentation's behaviours and scenery (bench::switchOffPresentation).
BENCHMARK(BM_DrawScene)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}})
    ->ArgsProduct({{2, 3}, {0}})
    ->ArgNames({"run", "presentation"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
