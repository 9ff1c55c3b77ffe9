#pragma once
// What the command line chose for the game itself: the mission and the game mode. The run
// provides it as a World service and copies it into the game-state record before the first frame.
namespace rr {
class World;
}

namespace rr::app {

// The numbers are the game-state record's values for i_GameMode.
enum class GameMode { Mission = 1, Free = 2 };

struct LaunchOptions {
    int level = 1;
    GameMode mode = GameMode::Mission;
};

// Provides the options as world.service<LaunchOptions>() and writes them into the game-state
// record (i_CurrentLevel, i_GameMode).
void applyLaunchOptions(World& world, const LaunchOptions& options);

// The selected mission as the game keeps it now (the game-state record's i_CurrentLevel).
int gameStateLevel();

}  // namespace rr::app
