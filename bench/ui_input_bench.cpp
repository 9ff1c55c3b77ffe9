// What the interface costs per input in the shipped scenes: the hit test of a press at a point
// (the topmost control under it; a point on the backdrop reaches none, so every element is
// looked at), a press by a name no button has (every control looked at), and the frame's list of
// what is drawn.
// Headless: the scenes run their opening first, then the interface stands still.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_engine.h"
#include "app/script.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace {

struct Opening {
    int scene;
    int frames;
    const char* script;
};

// The main menu with its prompts answered; mission selection; the mission's HUD after the briefing.
const Opening kOpenings[] = {
    {0, 200, "0.2 tap BtnConsentDecline\n0.4 tap BtnPrivacyAccept\n"},
    {1, 60, ""},
    {2, 120, "0.5 call GamePlay okbtn\n"},
};

struct Opened {
    std::unique_ptr<rr::app::Engine> engine;
    rr::UiSystem* ui = nullptr;
};

Opened open(const Opening& o, benchmark::State& state) {
    rr::log::setLevel(rr::LogLevel::Error);
    Opened out;
    out.engine = bench::startEngine();
    rr::World& world = out.engine->world();
    if (!out.engine->scenes().loadNow(o.scene)) {
        state.SkipWithError("the scene did not load");
        return out;
    }
    rr::app::ScriptPlayer player(rr::app::parseScript(o.script, "bench").script, 1.0 / 60);
    for (int k = 0; k < o.frames; ++k) {
        player.feed(world.input(), static_cast<unsigned long long>(k));
        world.frame(1.f / 60);
    }
    out.ui = world.service<rr::UiSystem>();
    if (!out.ui) state.SkipWithError("the scene has no interface");
    return out;
}

void BM_UiPressAtPoint(benchmark::State& state) {
    Opened o = open(kOpenings[state.range(0)], state);
    if (!o.ui) return;
    // Near a corner, away from every button: the whole list is looked at.
    rr::Vec2 point{3, 3};
    for (auto _ : state) benchmark::DoNotOptimize(o.ui->buttonAt(point));
    state.counters["drawn"] = static_cast<double>(o.ui->drawList().size());
}
BENCHMARK(BM_UiPressAtPoint)->Arg(0)->Arg(1)->Arg(2)->ArgName("scene")->Unit(benchmark::kMicrosecond);

void BM_UiPressByName(benchmark::State& state) {
    Opened o = open(kOpenings[state.range(0)], state);
    if (!o.ui) return;
    rr::World& world = o.engine->world();
    // A name no button has: every control is looked at, and no binding runs in the loop.
    rr::InputEvent press{rr::InputEvent::Kind::PressButton, "NoSuchButton"};
    for (auto _ : state) benchmark::DoNotOptimize(o.ui->handleInput(world, press));
}
BENCHMARK(BM_UiPressByName)->Arg(0)->Arg(1)->Arg(2)->ArgName("scene")->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    Opened o = open(kOpenings[state.range(0)], state);
    if (!o.ui) return;
    for (auto _ : state) benchmark::DoNotOptimize(o.ui->drawList());
}
BENCHMARK(BM_UiDrawList)->Arg(0)->Arg(1)->Arg(2)->ArgName("scene")->Unit(benchmark::kMicrosecond);

}  // namespace
