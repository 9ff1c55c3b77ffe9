#include "app/engine_setup.h"

#include "game/menus/OptionsPanel.h"
#include "platform/audio/audio_system.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/physics/physics_system.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/ui_system.h"

namespace rr::app {

namespace {
class AdvertClock : public EngineSystem {
public:
    void endFrame(World& world) override { ads::AdService::instance().update(world.clock().unscaledDeltaTime()); }
};
}  // namespace

std::shared_ptr<Settings> installStoredSettings(World& world, const std::filesystem::path& path) {
    std::shared_ptr<Settings> settings = path.empty() ? std::shared_ptr<Settings>(Settings::inMemory())
                                                      : std::make_shared<Settings>(path);
    installSettings(world, settings);
    return settings;
}

void installSound(World& world, const std::filesystem::path& contentDir, bool headless) {
    installAudio(world, makeAudioDevice(!headless), contentDir / "sounds");
}

void installAdvertClock(World& world) {
    if (world.service<AdvertClock>()) return;
    auto clock = std::make_shared<AdvertClock>();
    world.addSystem(clock.get());
    world.provide<AdvertClock>(clock);
}

Engine::Engine(const EngineConfig& config) : world_(std::make_unique<World>()) {
    World& w = *world_;
    w.random().seed(config.seed);
    // Systems run in the order they are added. At the end of a frame the scene switch comes before
    // the settings flush, so the writes of a new scene's creation calls are flushed with it.
    installPhysics(w);
    installUi(w);
    installSound(w, config.contentDir, config.headless);
    scenes_ = installSceneManager(w, config.contentDir);
    // A quarter of a second of frames at the default step: long enough for a loading bar to move.
    if (config.headless) scenes_->setFixedAsyncLoadFrames(15);
    installAdvertClock(w);
    settings_ = installStoredSettings(w, config.settingsPath);
    // The player's options hold from the first frame, whichever scene the run starts in.
    game::installStoredOptions(w);
}

Engine::~Engine() = default;

}  // namespace rr::app
