/*
 * Supplies behaviours that record how the engine treats them, plus helpers for content files and
 * events. Scene text fills the public fields of a probe, its callbacks copy some of them and count
 * the calls, and a test reads the results afterwards. The singleton keeps its state in statics, so
 * tests that use it have to call reset first.
 */
#pragma once
// Behaviours and helpers shared by the scene tests.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/behaviour.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

namespace scenetest {

struct SceneTestPartner : rr::Behaviour {
    int value = 0;
    void wave() { ++waves; }
    int waves = 0;
};

// Records what its fields held when the engine first called it.
struct SceneTestProbe : rr::Behaviour {
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    rr::Vec3 offset;
    rr::Color tint;
    std::vector<int> numbers;
    // The small underlying type gives the loader a narrow range to enforce, 0 to 255.
    enum class Size : unsigned char { Small, Large };
    Size size = Size::Small;
    unsigned short small = 0;
    rr::Ref<rr::Object> target;
    std::vector<rr::Ref<rr::Object>> targets;
    rr::Ref<SceneTestPartner> partner;

    int awakes = 0, enables = 0, starts = 0;
    // -1 means that awake has not run, which a count of 0 could not show.
    int countAtAwake = -1;
    bool targetAtAwake = false;
    int partnerValueAtAwake = -1;
    int partnerValueAtEnable = -1;

    void awake() override {
        ++awakes;
        countAtAwake = count;
        targetAtAwake = static_cast<bool>(target);
        // Skipped when the reference is empty, so the recorded value stays at -1.
        if (partner) partnerValueAtAwake = partner->value;
    }
    void onEnable() override {
        ++enables;
        if (partner) partnerValueAtEnable = partner->value;
    }
    void start() override { ++starts; }
    void ping() {}
};

// Exists once and survives loads; a later copy removes itself as soon as it is made.
struct SceneTestSingleton : rr::Behaviour {
    static inline rr::Ref<SceneTestSingleton> instance;
    static inline int awakes = 0, starts = 0, destroyedCopies = 0;
    void awake() override {
        ++awakes;
        // The first copy finds no instance and takes the place. A later one asks for the removal
        // of its object and returns, so the instance still points to the first.
        if (instance && instance.get() != this) {
            ++destroyedCopies;
            world().destroy(&object());
            return;
        }
        instance = this;
        world().markSurvivor(&object());
    }
    void start() override { ++starts; }
    // Forgets the instance as well as the counters; otherwise a new world's first copy could take
    // itself for a duplicate.
    static void reset() {
        instance.reset();
        awakes = starts = destroyedCopies = 0;
    }
};

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A content folder of its own for each test, removed afterwards.
struct TempContent {
    std::filesystem::path dir;
    TempContent() {
        // Needs a running test, so a TempContent must be made inside a test or its fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would turn one folder into several
        // nested ones.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("rr-scene-" + std::to_string(getpid()) + "-" + name);
        // Clears leftovers of a run that ended before its destructor; the folder itself is made by
        // the first scene written.
        std::filesystem::remove_all(dir);
    }
    ~TempContent() { std::filesystem::remove_all(dir); }
    void scene(int index, const std::string& text) const {
        writeFile(dir / "scenes" / ("scene" + std::to_string(index) + ".json"), text);
    }
};

struct EventLog {
    std::vector<std::pair<std::string, std::string>> seen;
    int id;
    EventLog() {
        // The sink holds this, so the log must stay at its address until the destructor removes
        // the sink.
        id = rr::events::addSink([this](std::string_view k, std::string_view d) { seen.emplace_back(k, d); });
    }
    ~EventLog() { rr::events::removeSink(id); }
};

}  // namespace scenetest
