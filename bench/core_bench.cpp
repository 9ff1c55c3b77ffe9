// Look-ups, tweens and delayed calls at the sizes the mission world can reach.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

// Times look-ups, frames and object shutdown in a World at large object counts. Where a pass
// leaves the world fit for the next one, it is built once ahead of the timed loop; where a pass
// uses the world up, each pass builds its own. The two small behaviours supply the load: one
// counts delayed calls, the other keeps a routine waiting. Frames advance by a fixed step passed
// in, so game time does not depend on the machine's speed.
struct BenchWaiter : rr::Behaviour {
    int calls = 0;
    void wait() { ++calls; }
};
// Binds the string "wait" to the method, the name that the invoke calls below pass.
RR_REGISTER(BenchWaiter, [](auto& c) { c.op("wait", &BenchWaiter::wait); });

void fillScene(rr::World& world, int count) {
    for (int i = 0; i < count; ++i) {
        auto* o = world.createObject("Object" + std::to_string(i));
        // With 10000 objects this gives 100 Markers (0, 100, ... 9900) among 9900 Props.
        o->setTag(i % 100 == 0 ? "Marker" : "Prop");
    }
}

void BM_FindByNameIn10000(benchmark::State& state) {
    rr::World world;
    fillScene(world, 10000);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.find("Object" + std::to_string((i++ * 7919) % 10000)));
    }
}
BENCHMARK(BM_FindByNameIn10000);

void BM_FindByTagIn10000(benchmark::State& state) {
    rr::World world;
    fillScene(world, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(world.findWithTag("Marker"));
}
BENCHMARK(BM_FindByTagIn10000);

void BM_FrameWith1000Tweens(benchmark::State& state) {
    rr::World world;
    std::vector<rr::Object*> objs;
    for (int i = 0; i < 1000; ++i) objs.push_back(world.createObject("T" + std::to_string(i)));
    // One leg lasts 1e6 s, about 60 million frames of 1/60 s, and then loops back, so the tweens
    // stay in motion while frames are timed.
    for (auto* o : objs)
        world.tweens().moveTo(*o, {.x = 100.f, .y = 5.f, .time = 1e6f, .loop = rr::LoopType::PingPong});
    for (auto _ : state) world.frame(1.f / 60.f);
}
BENCHMARK(BM_FrameWith1000Tweens);

void BM_FrameWith10000PendingDelayedCalls(benchmark::State& state) {
    rr::World world;
    auto* w = world.createObject("Waiter")->addComponent<BenchWaiter>();
    // Delays start at 1e6 s, far beyond the time the loop plays, so the frames measure calls that
    // wait, not calls that run.
    for (int i = 0; i < 10000; ++i) w->invoke("wait", 1e6f + i);
    for (auto _ : state) world.frame(1.f / 60.f);
}
BENCHMARK(BM_FrameWith10000PendingDelayedCalls);

void BM_Schedule10000DelayedCallsAndRunThem(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the timed pass, so its construction and destruction count in the result
        // too.
        rr::World world;
        auto* w = world.createObject("Waiter")->addComponent<BenchWaiter>();
        // Delays run from 0 to 0.099 s, with 100 calls sharing each; the single 0.2 s frame is
        // longer than the longest.
        for (int i = 0; i < 10000; ++i) w->invoke("wait", 0.001f * (i % 100));
        world.frame(0.2f);
        benchmark::DoNotOptimize(w->calls);
    }
}
BENCHMARK(BM_Schedule10000DelayedCallsAndRunThem);

}  // namespace

// ---- switching objects off ----

struct BenchLooper : rr::Behaviour {
    void start() override { startRoutine(loop()); }
    rr::Routine loop() {
        // Never returns by itself, so there is still a routine to stop when the object goes.
        for (;;) co_await rr::waitSeconds(1.f);
    }
};
RR_REGISTER(BenchLooper, [](auto&) {});

// Switching off N objects that each run a routine: linear in N (compare the per-object figure).
void BM_SwitchOffObjectsWithRoutines(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<rr::World>();
        std::vector<rr::Object*> objs;
        objs.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            objs.push_back(world->createObject("Looper"));
            objs.back()->addComponent<BenchLooper>();
        }
        // Runs before timing resumes so that the routines are under way; 1/60 s is shorter than
        // their 1 s wait.
        world->frame(1.f / 60.f);
        state.ResumeTiming();
        for (auto* o : objs) o->setActive(false);
        state.PauseTiming();
        benchmark::DoNotOptimize(world->scheduler().runningRoutines());
        // Destroyed while the clock is paused, which leaves only the setActive loop in the figure.
        world.reset();
        state.ResumeTiming();
    }
    // Gives Complexity() the N of this run, to fit growth over 1000, 4000 and 16000 objects.
    state.SetComplexityN(count);
}
BENCHMARK(BM_SwitchOffObjectsWithRoutines)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->Complexity();

// Unloading a scene of N objects that each run a routine: linear in N as well.
void BM_UnloadObjectsWithRoutines(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<rr::World>();
        for (int i = 0; i < count; ++i) world->createObject("Looper")->addComponent<BenchLooper>();
        world->frame(1.f / 60.f);
        state.ResumeTiming();
        world->unloadSceneObjects();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_UnloadObjectsWithRoutines)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->Complexity();

// A frame of a world whose 10 000 behaviours are all switched off.
void BM_FrameWith10000SwitchedOffBehaviours(benchmark::State& state) {
    rr::World world;
    for (int i = 0; i < 10000; ++i) world.createObject("Idle" + std::to_string(i))->addComponent<BenchWaiter>();
    world.frame(1.f / 60.f);
    for (rr::Object* r : world.roots()) r->setActive(false);
    // Takes the first frame after the switch-off out of the measurement.
    world.frame(1.f / 60.f);
    for (auto _ : state) world.frame(1.f / 60.f);
}
BENCHMARK(BM_FrameWith10000SwitchedOffBehaviours);
