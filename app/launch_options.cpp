/*
 * Hands the launch choices to the game as a world service and as values in the game-state record,
 * from which the level is read back.
 */
#include "app/launch_options.h"

#include <memory>

#include "game/state/GameManager.h"
#include "platform/core/world.h"

namespace rr::app {

void applyLaunchOptions(World& world, const LaunchOptions& options) {
    world.provide<LaunchOptions>(std::make_shared<LaunchOptions>(options));
    auto& state = game::GameManager::Instance();
    state.i_CurrentLevel = options.level;
    state.i_GameMode = static_cast<int>(options.mode);
}

int gameStateLevel() { return game::GameManager::Instance().i_CurrentLevel; }

}  // namespace rr::app
