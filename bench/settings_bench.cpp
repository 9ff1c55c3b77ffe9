// Cost of the stored settings in a frame: a burst of writes (each committed on its own), the
// end-of-frame flush, and reads. The in-memory store is the baseline for the ratio.
#include "platform/settings/settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Store {
    fs::path dir;
    std::unique_ptr<rr::Settings> settings;
    explicit Store(bool onDisk) {
        if (onDisk) {
            dir = fs::temp_directory_path() / ("rr-settings-bench-" + std::to_string(getpid()));
            fs::remove_all(dir);
            settings = std::make_unique<rr::Settings>(dir / "settings.db");
        } else {
            settings = rr::Settings::inMemory();
        }
    }
    ~Store() {
        settings.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
};

const std::string& key(int i) {
    static const auto keys = [] {
        std::vector<std::string> k;
        for (int n = 0; n < 50; ++n) k.push_back("LEVEL_" + std::to_string(n) + "_LOCKED");
        return k;
    }();
    return keys[static_cast<size_t>(i)];
}

// One frame: 50 writes, then the flush the engine calls at the frame's end. Arg: 1 = on disk.
void BM_SettingsFrameOf50Writes(benchmark::State& state) {
    Store store(state.range(0) == 1);
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) store.settings->setInt(key(i), ++value);
        store.settings->flush();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_SettingsFrameOf50Writes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same 50 writes without the flush, to separate commit cost from checkpoint cost.
void BM_Settings50WritesNoFlush(benchmark::State& state) {
    Store store(state.range(0) == 1);
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) store.settings->setInt(key(i), ++value);
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Settings50WritesNoFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SettingsRead(benchmark::State& state) {
    Store store(state.range(0) == 1);
    for (int i = 0; i < 50; ++i) store.settings->setBool(key(i), true);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.settings->getBool(key(i), false));
        i = (i + 1) % 50;
    }
}
BENCHMARK(BM_SettingsRead)->Arg(0)->Arg(1);

// An empty frame: flush with nothing written must cost next to nothing.
void BM_SettingsIdleFlush(benchmark::State& state) {
    Store store(true);
    store.settings->setInt("x", 1);
    store.settings->flush();
    for (auto _ : state) store.settings->flush();
}
BENCHMARK(BM_SettingsIdleFlush);

}  // namespace
