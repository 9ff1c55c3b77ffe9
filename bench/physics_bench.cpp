// One physics step of a busy world: 500 dynamic bodies piled in a walled yard with 50 trigger
// volumes among them, each trigger with a behaviour that hears its events. "Awake" keeps every
// body simulated (nothing may sleep); "Settling" lets resting bodies sleep as they normally do.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace {

struct Counter : rr::Behaviour {
    long events = 0;
    void onTriggerEnter(rr::Collider&) override { ++events; }
    void onTriggerStay(rr::Collider&) override { ++events; }
    void onTriggerExit(rr::Collider&) override { ++events; }
};

struct Yard {
    rr::World world;
    rr::PhysicsSystem& physics = rr::installPhysics(world);

    void wall(rr::Vec3 pos, rr::Vec3 size) {
        rr::Object* o = world.createObject("Wall");
        o->transform().setPosition(pos);
        o->addComponent<rr::BoxCollider>()->setSize(size);
    }

    explicit Yard(bool neverSleep) {
        wall({0, -0.5f, 0}, {40, 1, 40});
        wall({-20, 2, 0}, {1, 6, 40});
        wall({20, 2, 0}, {1, 6, 40});
        wall({0, 2, -20}, {40, 6, 1});
        wall({0, 2, 20}, {40, 6, 1});
        for (int i = 0; i < 500; ++i) {
            rr::Object* o = world.createObject("Body");
            float x = -15.f + float(i % 20) * 1.5f;
            float z = -15.f + float((i / 20) % 25) * 1.25f;
            o->transform().setPosition({x, 1.f + float(i % 7) * 0.6f, z});
            if (i % 2) o->addComponent<rr::BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
            else o->addComponent<rr::SphereCollider>()->setRadius(0.45f);
            auto* rb = o->addComponent<rr::Rigidbody>();
            if (neverSleep) rb->setSleepThreshold(0);
        }
        for (int i = 0; i < 50; ++i) {
            rr::Object* o = world.createObject("Trigger");
            o->transform().setPosition({-15.f + float(i % 10) * 3.3f, 1.f, -15.f + float(i / 10) * 6.5f});
            auto* c = o->addComponent<rr::BoxCollider>();
            c->setSize({2, 2, 2});
            c->setTrigger(true);
            o->addComponent<Counter>();
        }
        // Starts the behaviours and lets the pile form.
        for (int i = 0; i < 150; ++i) world.frame(0.02f);
    }
};

void physicsStep(benchmark::State& state, bool neverSleep) {
    auto yard = std::make_unique<Yard>(neverSleep);
    for (auto _ : state) yard->physics.physicsStep(yard->world, 0.02f);
    state.counters["bodies"] = double(yard->physics.bodyCount());
    state.counters["colliders"] = double(yard->physics.colliderCount());
}

void BM_PhysicsStep_Awake(benchmark::State& state) { physicsStep(state, true); }
void BM_PhysicsStep_Settling(benchmark::State& state) { physicsStep(state, false); }

}  // namespace

BENCHMARK(BM_PhysicsStep_Awake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_Settling)->Unit(benchmark::kMicrosecond);
