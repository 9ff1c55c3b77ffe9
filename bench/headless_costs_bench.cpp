// The costs a headless mission frame pays outside the physics: world poses read through a
// hierarchy, the interface's number formats, and a parked (sleeping) vehicle's frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/format.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"

namespace {

// A chain of `depth` objects, each turned and moved a little from its parent.
rr::Object* chain(rr::World& world, int depth) {
    rr::Object* o = nullptr;
    for (int i = 0; i < depth; ++i) {
        o = world.createObject("Link", o);
        o->transform().setLocalPosition({0.5f, 1, 0});
        o->transform().setLocalEulerAngles({0, 10, 5});
    }
    return o;
}

// Argument: the depth. Reads the leaf's position, rotation and a point, as behaviours do several
// times a frame, with nothing moved between reads.
void BM_WorldPoseReadsAtDepth(benchmark::State& state) {
    rr::World world;
    rr::Object* leaf = chain(world, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf->transform().position());
        benchmark::DoNotOptimize(leaf->transform().rotation());
        benchmark::DoNotOptimize(leaf->transform().transformPoint({1, 0, 0}));
    }
}
BENCHMARK(BM_WorldPoseReadsAtDepth)->Arg(1)->Arg(4)->Arg(8);

// The root moved each time, then the leaf read: the reads after a change.
void BM_WorldPoseAfterRootMoveAtDepth(benchmark::State& state) {
    rr::World world;
    rr::Object* leaf = chain(world, int(state.range(0)));
    rr::Object* root = leaf;
    while (root->parent()) root = root->parent();
    float x = 0;
    for (auto _ : state) {
        root->transform().setLocalPosition({x += 0.01f, 0, 0});
        benchmark::DoNotOptimize(leaf->transform().position());
        benchmark::DoNotOptimize(leaf->transform().rotation());
    }
}
BENCHMARK(BM_WorldPoseAfterRootMoveAtDepth)->Arg(1)->Arg(4)->Arg(8);

// The countdown's "03:07" and a distance label's "1,234m".
void BM_FormatTimerText(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        t += 0.03;
        benchmark::DoNotOptimize(rr::format::twoDigits(t / 60) + ":" + rr::format::twoDigits(t));
    }
}
BENCHMARK(BM_FormatTimerText);

void BM_FormatDistanceLabel(benchmark::State& state) {
    double d = 0;
    for (auto _ : state) {
        d += 0.7;
        benchmark::DoNotOptimize(rr::format::groupedWhole(d));
    }
}
BENCHMARK(BM_FormatDistanceLabel);

// A frame of a world with 20 parked four-wheeled vehicles that have gone to sleep on the ground.
void BM_FrameWithParkedVehicles(benchmark::State& state) {
    rr::World world;
    rr::installPhysics(world);
    world.clock().setFixedDeltaTime(0.03f);
    rr::Object* ground = world.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<rr::BoxCollider>()->setSize({400, 1, 400});
    for (int v = 0; v < 20; ++v) {
        rr::Object* car = world.createObject("Car");
        car->transform().setPosition({float(v) * 6 - 60, 1.2f, 0});
        car->addComponent<rr::BoxCollider>()->setSize({2, 1, 4});
        car->addComponent<rr::Rigidbody>()->setMass(1200);
        auto* controller = car->addComponent<rr::VehicleController>();
        for (int w = 0; w < 4; ++w) {
            rr::Object* wheel = world.createObject("Wheel", car);
            wheel->transform().setLocalPosition({w % 2 ? 1.f : -1.f, -0.4f, w < 2 ? 1.4f : -1.4f});
            rr::VehicleWheel info;
            info.wheel = wheel;
            info.front = w < 2;
            controller->wheels.push_back(info);
        }
    }
    for (int i = 0; i < 600; ++i) world.frame(0.03f);  // they settle and sleep
    for (auto _ : state) world.frame(0.03f);
}
BENCHMARK(BM_FrameWithParkedVehicles)->Unit(benchmark::kMicrosecond);

}  // namespace
