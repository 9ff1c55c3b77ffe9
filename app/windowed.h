#pragma once
// The windowed game: the same frame loop as headless runs, drawn in a window and fed by the mouse
// and keyboard. Returns the process exit status.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "platform/render/window.h"

namespace rr {
class World;
}
namespace rr::render {
class VirtualDisplay;
}

namespace rr::app {

int runWindowed(const Options& options, const Script& script, std::ostream& out, std::ostream& err);

// A run that draws without the user watching (a screenshot, a bench, the mission cards) needs no
// display of the user's: without one (DISPLAY unset) this starts a virtual one and points DISPLAY
// at it, to be kept as long as the run draws. False, with the reason on `err`, when none starts.
bool displayForUnwatchedRun(std::unique_ptr<render::VirtualDisplay>& virtualDisplay, std::ostream& err);
// The game's window; null, with the reason on `err`, when it cannot open.
std::unique_ptr<render::Window> openWindow(const render::WindowOptions& options, std::ostream& err);

// What the help overlay (F1) lists: the window's keys, the driving keys and the keys of the
// machine buttons on screen now.
std::vector<std::string> helpLines(const World& world);

}  // namespace rr::app
