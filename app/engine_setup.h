#pragma once
// Makes a World and installs the engine systems a run needs, the same for the window and headless.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/settings.h"

namespace rr::app {

struct EngineConfig {
    std::filesystem::path contentDir;
    std::filesystem::path settingsPath;  // empty: the store lives in memory
    bool headless = true;                // headless: silent audio device
    std::uint64_t seed = 1;
};

// The platform's own installers are used as they are (installPhysics, installUi,
// installSceneManager); these add what a run decides.

// The stored settings at `path` (in memory when empty), as world.service<Settings>(), flushed at
// the end of every frame.
std::shared_ptr<Settings> installStoredSettings(World& world, const std::filesystem::path& path);
// The audio system with clips from <contentDir>/sounds; headless it plays on the silent device.
void installSound(World& world, const std::filesystem::path& contentDir, bool headless);
// Advances the advert service by the unscaled frame time at the end of every frame.
void installAdvertClock(World& world);

// A world with physics, interface, audio, scenes over <contentDir>/scenes, the advert clock and
// the stored settings, each also reachable as a world service; the stored options are in force.
class Engine {
public:
    explicit Engine(const EngineConfig& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    Settings& settings() { return *settings_; }

private:
    std::unique_ptr<World> world_;
    std::shared_ptr<SceneManager> scenes_;
    std::shared_ptr<Settings> settings_;
};

}  // namespace rr::app
