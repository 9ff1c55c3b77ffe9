// One physics step of the crane's rope at its game size and at the size the rope must stay cheap
// at: a chain of links from a swinging anchor, a hook and a 2 t load hung under it, the rope
// paid out and reeled in all the while (Worked), or left standing with its load hanging still, as
// a crane waits for its player (Standing). The clock's step is the mission world's (0.03 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/world.h"
#include "platform/packages/rope/rope.h"
#include "platform/physics/physics.h"

namespace {

struct Crane {
    static constexpr float kStep = 0.03f;
    rr::World world;
    rr::PhysicsSystem& physics = rr::installPhysics(world);
    rr::Object* anchor = world.createObject("Trolley");
    rr::Rope* rope = nullptr;
    float t = 0;
    bool worked = true;

    Crane(int links, bool worked) : worked(worked) {
        world.clock().setFixedDeltaTime(kStep);
        rr::Object* ground = world.createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<rr::BoxCollider>()->setSize({80, 1, 80});
        anchor->transform().setPosition({0, 30, 0});
        rr::Object* hook = world.createObject("Hook");
        hook->transform().setPosition({0, 20, 0});
        hook->addComponent<rr::BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        auto* hookBody = hook->addComponent<rr::Rigidbody>();
        hookBody->setMass(200);
        rr::Object* load = world.createObject("Load");
        load->transform().setPosition({0, 17, 0});
        load->addComponent<rr::BoxCollider>()->setSize({7, 2.4f, 2.4f});
        auto* loadBody = load->addComponent<rr::Rigidbody>();
        loadBody->setMass(2000);
        rr::Object* logic = world.createObject("Logic");
        rope = logic->addComponent<rr::Rope>();
        rope->anchor = anchor;
        rope->end = hookBody;
        rope->links = links;
        rope->length = 2;
        rope->extensibleLength = 20;
        rope->setExtension(8);
        for (int i = 0; i < 5; ++i) frame();
        rope->attach(*loadBody, {0, 1.2f, 0}, {0, -0.4f, 0});
        for (int i = 0; i < 100; ++i) frame();
        if (!worked)  // long enough for the swing to die down
            for (int i = 0; i < 400; ++i) frame();
    }

    void frame() {
        t += kStep;
        if (worked) {
            anchor->transform().setPosition({8 * std::sin(0.3f * t), 30, 8 * std::cos(0.3f * t)});
            rope->setExtension(8 + 6 * std::sin(0.5f * t));
        }
        world.frame(kStep);
    }
};

// Arguments: links, 1 worked or 0 standing.
void BM_RopeStep(benchmark::State& state) {
    auto crane = std::make_unique<Crane>(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) crane->frame();
    state.counters["links"] = double(state.range(0));
}

}  // namespace

BENCHMARK(BM_RopeStep)
    ->ArgsProduct({{20, 30, 40}, {1, 0}})
    ->ArgNames({"links", "worked"})
    ->Unit(benchmark::kMicrosecond);
