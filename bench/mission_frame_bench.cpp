// A headless frame of the mission world after the briefing: every behaviour, physics step, tween
// and delayed call of the running mission, nothing drawn; with and without what only presents it.
// Each mission twice: standing after the briefing's OK (Headless), and with its vehicle or machine
// worked as a headless run starts it (Worked, one physics step a frame). Every run is the same
// 3600 frames, so that with and without presentation the same moments of the mission are measured
// (a run as long as the timer likes would measure a later mission state the faster it goes).
// RR_BENCH_FRAMES sets another count: instruction counts of two lengths under a profiler
// (scripts/presentation_cost.sh) take their difference, leaving out the first frames' one-off work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_engine.h"
#include "app/script.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"
#include "platform/tween/tween.h"
#include "platform/packages/ads/ad_service.h"

namespace {

// A minute of game time at 60 frames a second, more at a physics step.
int frames() {
    const char* set = std::getenv("RR_BENCH_FRAMES");
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : 3600;
}

void BM_MissionFrameHeadless(benchmark::State& state) {
    rr::log::setLevel(rr::LogLevel::Error);
    auto engine = bench::startEngine();
    rr::game::GameManager::Instance().i_CurrentLevel = static_cast<int>(state.range(0));
    rr::World& world = engine->world();
    if (!engine->scenes().loadNow(2)) {
        state.SkipWithError("the mission world did not load");
        return;
    }
    if (state.range(1) == 0) state.counters["switched off"] = bench::switchOffPresentation(world);
    rr::app::ScriptPlayer player(rr::app::parseScript("0.5 call GamePlay okbtn\n", "bench").script, 1.0 / 60);
    for (int k = 0; k < 120; ++k) {
        player.feed(world.input(), static_cast<unsigned long long>(k));
        world.frame(1.f / 60);
    }
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["clock"] = world.clock().timeScale();
    state.counters["tweens"] = static_cast<double>(world.tweens().count());
    for (auto _ : state) world.frame(1.f / 60);
    engine.reset();
    rr::ads::AdService::instance().reset({});
}

void BM_MissionFrameWorked(benchmark::State& state) {
    bench::RunningMission run = bench::startMission(state, static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!run.engine) return;
    rr::World& world = run.engine->world();
    state.counters["tweens"] = static_cast<double>(world.tweens().count());
    for (auto _ : state) world.frame(run.step);
    run.engine.reset();
    rr::ads::AdService::instance().reset({});
}

// presentation 0: without game/presentation's behaviours and scenery (bench::switchOffPresentation).
BENCHMARK(BM_MissionFrameHeadless)
    ->ArgsProduct({benchmark::CreateDenseRange(1, bench::kMissions, 1), {0, 1}})
    ->ArgNames({"level", "presentation"})
    ->Iterations(frames())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MissionFrameWorked)
    ->ArgsProduct({benchmark::CreateDenseRange(1, bench::kMissions, 1), {0, 1}})
    ->ArgNames({"level", "presentation"})
    ->Iterations(frames())
    ->Unit(benchmark::kMicrosecond);

}  // namespace
