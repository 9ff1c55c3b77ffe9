// The autopilot headless: how many times faster than real time it plays (mission 4's truck
// driven from the briefing to a goal 560 m away by the factory, 60 s of play), and the build of
// the whole navigation mesh of the truck and of the walker over the mission world (routes build
// only the tiles they reach).
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/engine_setup.h"
#include "app/options.h"
#include "app/run.h"
#include "platform/core/log.h"
#include "platform/packages/navigation/nav_mesh.h"
#include "tests/support/goal_post.h"

namespace {

// Argument 0: the truck's mesh, 1: the walker's.
void BM_WholeMeshOfTheMissionWorld(benchmark::State& state) {
    const rr::NavAgentKind& kind = state.range(0) == 0 ? rr::NavAgentKind::truck() : rr::NavAgentKind::walker();
    rr::log::setLevel(rr::LogLevel::Warning);
    rr::app::EngineConfig config;
    config.contentDir = rr::app::contentDirFor({});
    rr::app::Engine engine(config);
    if (!engine.scenes().loadNow(2)) {
        state.SkipWithError("scene 2 did not load");
        return;
    }
    rr::Navigation& navigation = rr::Navigation::of(engine.world());
    int polygons = 0;
    for (auto _ : state) {
        navigation.rebuild();
        const rr::NavMesh& mesh = navigation.mesh(kind);
        mesh.buildAll();
        polygons = mesh.stats().polygons;
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_WholeMeshOfTheMissionWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AutopilotDrivesMissionFour(benchmark::State& state) {
    constexpr double kPlaySeconds = 60;
    rr::app::HeadlessHooks hooks = rrtest::goalPostHooks({-330, 0, -330});
    for (auto _ : state) {
        rr::game::GameManager::recreateForTesting();
        rrtest::TestGoalPost::resetNotes();
        std::ostringstream out, err;
        rr::app::runMain({"--headless", "--scene", "2", "--level", "4", "--autopilot", "--seconds",
                          std::to_string(kPlaySeconds), "--log-level", "warning", "--data-dir", "/tmp/rr-autopilot-bench"},
                         out, err, hooks);
        if (rrtest::TestGoalPost::secondsToGoal < 0) state.SkipWithError("the truck did not reach the goal");
    }
    // Seconds of play per second of the machine's time: how much faster than real time.
    state.counters["timesRealTime"] = benchmark::Counter(kPlaySeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotDrivesMissionFour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
