// A headless frame of the mission world after the briefing: every behaviour, physics step, tween
// and delayed call of the running mission, nothing drawn; with and without what only presents it.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_engine.h"
#include "app/script.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"
#include "platform/packages/ads/ad_service.h"

namespace {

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
    for (auto _ : state) world.frame(1.f / 60);
    engine.reset();
    rr::ads::AdService::instance().reset({});
}
// presentation 0: without game/presentation's behaviours and scenery (bench::switchOffPresentation).
BENCHMARK(BM_MissionFrameHeadless)
    ->ArgsProduct({benchmark::CreateDenseRange(1, bench::kMissions, 1), {0, 1}})
    ->ArgNames({"level", "presentation"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
