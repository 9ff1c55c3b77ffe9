#pragma once
// Pieces of the in-mission interface that several behaviours show and hide.
namespace rr {
class World;
}

namespace rr::game {

// The countdown and the pause button: the renderers of "TimerText", "TimerBg" and "PauseBtn" and
// the "PauseBtn" button. They are hidden this way, never switched off, so look-ups still find them.
void showTimerAndPauseButton(World& world, bool shown);

}  // namespace rr::game

namespace rr::game {

// The pause button alone: its renderer and its button.
void showPauseButton(World& world, bool shown);

}  // namespace rr::game
