#pragma once
// The game's engine as a benchmark runs it: a fresh game-state record, the stand-in advert service
// showing its adverts for 2 s, the shipped content, the default launch options.
#include <memory>

#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "game/state/GameManager.h"
#include "platform/packages/ads/ad_service.h"

namespace bench {

inline std::unique_ptr<rr::app::Engine> startEngine() {
    rr::game::GameManager::recreateForTesting();
    rr::ads::AdServiceConfig adverts;
    adverts.shownSeconds = 2;
    rr::ads::AdService::instance().reset(adverts);
    rr::app::EngineConfig config;
    config.contentDir = RR_CONTENT_DIR;
    auto engine = std::make_unique<rr::app::Engine>(config);
    rr::app::applyLaunchOptions(engine->world(), {});
    return engine;
}

}  // namespace bench
