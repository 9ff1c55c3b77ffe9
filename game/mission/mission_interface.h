#pragma once
// Pieces of the in-mission interface that several behaviours show and hide.
namespace rr {
class Object;
class World;
}

namespace rr::game {

// The countdown and the pause button: the renderers of "TimerText", "TimerBg" and "PauseBtn" and
// the "PauseBtn" button. They are hidden this way, never switched off, so look-ups still find them.
void showTimerAndPauseButton(World& world, bool shown);

// Whether the pause button is on show and takes presses (the countdown has started and no
// dialog hides it).
bool pauseButtonUsable(World& world);

// The one way the mission's on-screen control sets and the driving canvas come and go, so that a
// headless run can follow them: each change between hidden and shown prints
// "controls shown NAME" or "controls hidden NAME".
//
// A control set shown by scale (any scale but 0 shows it, 0 hides it).
void scaleControlSet(Object* set, float scale);
// A control set shown by switching its object on and off.
void setControlSetActive(Object* set, bool active);
// The driving canvas "VehicleCanvas": its Canvas on or off.
void showVehicleCanvas(World& world, bool shown);
bool vehicleCanvasShown(World& world);

}  // namespace rr::game

namespace rr::game {

// The pause button alone: its renderer and its button.
void showPauseButton(World& world, bool shown);

}  // namespace rr::game
