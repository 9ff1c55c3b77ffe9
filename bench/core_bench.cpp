// Look-ups, tweens and delayed calls at the sizes the mission world can reach.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

struct BenchWaiter : rr::Behaviour {
    int calls = 0;
    void wait() { ++calls; }
};
RR_REGISTER(BenchWaiter, [](auto& c) { c.op("wait", &BenchWaiter::wait); });

void fillScene(rr::World& world, int count) {
    for (int i = 0; i < count; ++i) {
        auto* o = world.createObject("Object" + std::to_string(i));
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
    for (auto* o : objs)
        world.tweens().moveTo(*o, {.x = 100.f, .y = 5.f, .time = 1e6f, .loop = rr::LoopType::PingPong});
    for (auto _ : state) world.frame(1.f / 60.f);
}
BENCHMARK(BM_FrameWith1000Tweens);

void BM_FrameWith10000PendingDelayedCalls(benchmark::State& state) {
    rr::World world;
    auto* w = world.createObject("Waiter")->addComponent<BenchWaiter>();
    for (int i = 0; i < 10000; ++i) w->invoke("wait", 1e6f + i);
    for (auto _ : state) world.frame(1.f / 60.f);
}
BENCHMARK(BM_FrameWith10000PendingDelayedCalls);

void BM_Schedule10000DelayedCallsAndRunThem(benchmark::State& state) {
    for (auto _ : state) {
        rr::World world;
        auto* w = world.createObject("Waiter")->addComponent<BenchWaiter>();
        for (int i = 0; i < 10000; ++i) w->invoke("wait", 0.001f * (i % 100));
        world.frame(0.2f);
        benchmark::DoNotOptimize(w->calls);
    }
}
BENCHMARK(BM_Schedule10000DelayedCallsAndRunThem);

}  // namespace
