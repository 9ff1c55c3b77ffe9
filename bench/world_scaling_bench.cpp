// How a headless mission frame grows with the world: the world's vehicles, props and traffic (with
// its loops) copied so that there are ×1, ×4 and ×16 of them, each copy on flat free ground of its
// own below the map, every copied object standing as high over that ground as its original stands
// over the map's. The mission runs on the original world as a headless run plays it (its vehicle or
// machine worked); the copies are what the world holds besides: parked vehicles asleep on their
// wheels, traffic on its loops, props.
//
// Counters: frame_us per frame (one physics step), per_copy_us (what each copy beyond the first
// adds), bodies in the physics world. Linear growth shows as the same per_copy_us at ×4 and ×16.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "platform/core/log.h"
#include "platform/packages/vehicle/ai_driver.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kFreeGround = -3000;  // the top of the copies' ground, far below the map
constexpr float kCopySpacing = 2000;  // the map is about 1.6 km across
constexpr const char* kCopied[] = {"Vehicles", "Props", "Traffic"};

// How far the object's origin stands above the ground under it (0 when there is none).
float heightOverGround(rr::PhysicsSystem& physics, const rr::Object& o) {
    const rr::Vec3 at = o.transform().position();
    for (const rr::RaycastHit& hit : physics.raycastAll(at + rr::Vec3(0, 2, 0), {0, -1, 0}, 400, rr::kAllLayers, &o))
        if (!hit.collider->isTrigger()) return at.y - hit.point.y;
    return 0;
}

// Copy `k` (1-based) of the world's movable things, set down on the free ground at its place.
void placeCopy(rr::World& world, rr::PhysicsSystem& physics, int k) {
    const rr::Vec3 shift{float(k % 4) * kCopySpacing + kCopySpacing, 0, float(k / 4) * kCopySpacing};
    for (const char* name : kCopied) {
        rr::Object* group = world.find(name);
        if (!group) continue;
        std::vector<float> heights;
        for (rr::Object* child : group->children()) heights.push_back(heightOverGround(physics, *child));
        rr::Object* copy = world.instantiate(*group);
        // A copy takes its original's inputs too: the copies of the worked vehicle stand parked.
        for (rr::Object* child : copy->children())
            if (auto* car = child->getComponent<rr::VehicleController>(); car && !car->hasAiDriver()) car->clearInputs();
        copy->transform().setPosition(group->transform().position() + shift);
        size_t i = 0;
        for (rr::Object* child : copy->children()) {
            rr::Vec3 p = child->transform().position();
            // Traffic's loops lie on the road's surface: the group moves down as one, cars and
            // their waypoints together.
            if (std::string(name) == "Traffic") p.y += kFreeGround - 1.6f;
            else if (i < heights.size()) p.y = kFreeGround + heights[i];
            child->transform().setPosition(p);
            ++i;
        }
    }
}

// Arguments: the mission, and how many of the world's vehicles and props there are (1, 4, 16).
void BM_MissionFrameScaledWorld(benchmark::State& state) {
    const int mission = int(state.range(0));
    const int times = int(state.range(1));
    bench::RunningMission run = bench::startMission(state, mission);
    if (!run.engine) return;
    rr::World& world = run.engine->world();
    rr::PhysicsSystem& physics = *rr::PhysicsSystem::of(world);
    if (times > 1) {
        rr::Object* ground = world.createObject("Free Ground");
        float across = kCopySpacing * 6;
        ground->transform().setPosition({across / 2, kFreeGround - 1, across / 2});
        ground->addComponent<rr::BoxCollider>()->setSize({across, 2, across});
        for (int k = 1; k < times; ++k) placeCopy(world, physics, k);
        // The copies settle on their wheels and fall asleep; traffic takes to its loops.
        for (int i = 0; i * run.step < 3; ++i) world.frame(run.step);
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.frame(run.step);
        spent += Clock::now() - t0;
    }
    const double frameUs = std::chrono::duration<double, std::micro>(spent).count() / double(state.iterations());
    state.counters["frame_us"] = frameUs;
    state.counters["bodies"] = double(physics.bodyCount());
    state.counters["objects"] = double(world.objectCount());
    int riding = 0, traffic = 0;
    for (rr::Object* car : world.findAllWithTag("TrafficCar"))
        if (auto* driver = car->getComponent<rr::AiDriver>()) {
            ++traffic;
            riding += driver->followingLine();
        }
    state.counters["traffic"] = traffic;
    state.counters["riding"] = riding;
    // What each copy adds, against the world as it is (the ×1 run of the same mission).
    static double single[bench::kMissions + 1] = {};
    if (times == 1) single[mission] = frameUs;
    if (times > 1 && single[mission] > 0) state.counters["per_copy_us"] = (frameUs - single[mission]) / (times - 1);
}
BENCHMARK(BM_MissionFrameScaledWorld)
    ->ArgsProduct({{4, 6, 13}, {1, 4, 16}})
    ->ArgNames({"mission", "times"})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
