// Loading a scene of 5 000 objects (100 groups of 49 children), each with a behaviour whose fields
// take a number, a vector and a reference to a sibling: parsing alone, parsing and building, and a
// whole scene switch through the manager (unload of the previous copy included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_build.h"
#include "platform/scene/scene_manager.h"

namespace {

struct SceneBenchMover : rr::Behaviour {
    float speed = 0;
    rr::Vec3 offset;
    rr::Ref<rr::Object> next;
};
RR_REGISTER(SceneBenchMover, [](auto& c) {
    c.field("speed", &SceneBenchMover::speed);
    c.field("offset", &SceneBenchMover::offset);
    c.field("next", &SceneBenchMover::next);
});

constexpr int kGroups = 100;
constexpr int kChildren = 49;  // with the group objects: 5 000

const std::string& sceneText() {
    static const std::string text = [] {
        std::string s = R"({"scene": 2, "name": "bench", "objects": [)";
        for (int g = 0; g < kGroups; ++g) {
            std::string group = "Group" + std::to_string(g);
            s += (g ? ",\n" : "\n") + std::string(R"({"name": ")") + group + R"(", "position": [)" +
                 std::to_string(g) + R"(, 0, 0], "children": [)";
            for (int c = 0; c < kChildren; ++c) {
                std::string next = group + "/Item" + std::to_string((c + 1) % kChildren);
                s += (c ? ", " : "") + std::string(R"({"name": "Item)") + std::to_string(c) +
                     R"(", "tag": "Item", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [)" +
                     R"({"type": "SceneBenchMover", "speed": 2.5, "offset": [0, 1, 0], "next": {"ref": ")" + next +
                     R"("}}]})";
            }
            s += "]}";
        }
        return s + "]}";
    }();
    return text;
}

void BM_SceneParse5000(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = rr::scene_detail::parseText(sceneText(), "bench.json");
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = static_cast<double>(sceneText().size());
}
BENCHMARK(BM_SceneParse5000)->Unit(benchmark::kMillisecond);

void BM_SceneLoad5000(benchmark::State& state) {
    rr::log::setLevel(rr::LogLevel::Error);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<rr::World>();
        state.ResumeTiming();
        auto result = rr::SceneLoader::loadText(*world, sceneText(), "bench.json");
        if (!result.ok || world->objectCount() != kGroups * (kChildren + 1)) state.SkipWithError("load failed");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kGroups * (kChildren + 1);
}
BENCHMARK(BM_SceneLoad5000)->Unit(benchmark::kMillisecond);

// The file read, parsed, built and switched to, replacing the same scene each time.
void BM_SceneSwitch5000(benchmark::State& state) {
    rr::log::setLevel(rr::LogLevel::Error);
    auto dir = std::filesystem::temp_directory_path() / ("rr-scene-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "scene2.json") << sceneText();
    {
        rr::World world;
        auto manager = rr::installSceneManager(world, dir);
        for (auto _ : state) {
            if (!manager->loadNow(2)) state.SkipWithError("load failed");
            world.frame(1.f / 60);  // frees the previous copy
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneSwitch5000)->Unit(benchmark::kMillisecond);

}  // namespace
