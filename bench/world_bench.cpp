// The mission world without a window: how long scene 2 takes to load, and what one frame of a
// mission costs after its briefing (physics, vehicles, traffic, the mission's behaviours).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace {

std::unique_ptr<rr::app::Engine> missionEngine(int level) {
    rr::log::setLevel(rr::LogLevel::Error);
    rr::game::GameManager::recreateForTesting();
    rr::app::EngineConfig config;
    config.contentDir = RR_CONTENT_DIR;
    auto engine = std::make_unique<rr::app::Engine>(config);
    rr::app::LaunchOptions options;
    options.level = level;
    rr::app::applyLaunchOptions(engine->world(), options);
    return engine;
}

// Scene 2 loaded headless into a fresh engine (the figure: 150 ms or less).
void BM_MissionWorldLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = missionEngine(4);
        state.ResumeTiming();
        if (!engine->scenes().loadNow(2)) state.SkipWithError("scene 2 did not load");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MissionWorldLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 1/60 s frame of the mission, its vehicle driving with the gas held.
void BM_MissionFrame(benchmark::State& state) {
    auto engine = missionEngine(static_cast<int>(state.range(0)));
    rr::World& world = engine->world();
    if (!engine->scenes().loadNow(2)) {
        state.SkipWithError("scene 2 did not load");
        return;
    }
    for (int k = 0; k < 30; ++k) world.frame(1.f / 60);
    world.input().tap("OkBtn");
    for (int k = 0; k < 60; ++k) world.frame(1.f / 60);
    world.input().pressButton("GasPedal");
    for (auto _ : state) world.frame(1.f / 60);
}
BENCHMARK(BM_MissionFrame)->Arg(4)->Arg(8)->ArgName("mission")->Unit(benchmark::kMicrosecond);

}  // namespace
