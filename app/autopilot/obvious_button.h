#pragma once
// The one button a stage waits for: the briefing's OK, a stage's unload button. A player sees it
// as the only thing on the screen to press besides the buttons that are always there.
#include <string>

namespace rr {
class Object;
class World;
}

namespace rr::app::autopilot {

// The name of the one button (2D toolkit or canvas) that takes a tap now, seen where a tap would
// reach it, leaving out the standing buttons of play (pause, reset, horn, lights) and the driving
// controls; empty when there is none or more than one.
std::string obviousButton(World& world);

// Whether the button of that name (2D toolkit or canvas) takes a tap now where a tap would reach it.
bool buttonTappable(World& world, const std::string& name);

}  // namespace rr::app::autopilot

namespace rr::app::autopilot {

// Whether the active control (slider, button) of that name is on the screen and takes input now.
bool controlTakesInput(World& world, const std::string& name);
// The named machine (active) while the control that works it takes input; else null.
Object* machineAtHand(World& world, const std::string& machine, const std::string& control);

}  // namespace rr::app::autopilot
